#include "inquiry/KQInquiryHelper.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"

#include <QVariant>

void KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(const QString& recoveryPlanStreamFormId,
                                                                const QString& doctorId, const QString& doctorName,
                                                                const QString& extraMedicineId, const QString& emergencyId,
                                                                const QString& pefId, const QString& eventId, Block,
                                                                Block, bool fromDoctorDetail, platform::Button*,
                                                                platform::NavigationController* nav) {
    if (!nav) return;
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(QStringLiteral("AsthmaInquiryViewController"));
    if (!screen) return;
    screen->setProperty("recoveryPlanStreamFormId", recoveryPlanStreamFormId);
    screen->setProperty("doctorId", doctorId);
    screen->setProperty("doctorName", doctorName);
    screen->setProperty("extraMedicineId", extraMedicineId);
    screen->setProperty("emergencyId", emergencyId);
    screen->setProperty("pefId", pefId);
    screen->setProperty("eventId", eventId);
    screen->setProperty("fromDoctorDetail", fromDoctorDetail);
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}
