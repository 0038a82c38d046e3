#include "followup/FollowupFeature.h"

#include "followup/ApplyConsultationViewController.h"
#include "followup/AppointPlusViewController.h"
#include "followup/ConsultationAcceptViewController.h"
#include "followup/FollowUpHistoryViewController.h"
#include "followup/FollowupHooks.h"
#include "followup/FollowupRoutes.h"
#include "followup/OfflineConsultConfirmViewController.h"
#include "followup/OfflineConsultDetailViewController.h"
#include "followup/SelectSubsequentVisitViewController.h"
#include "followup/ServiceDetailViewController.h"
#include "followup/SetSubsequentVisitFormViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerFollowupFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AcceptOfflineConsultViewController>(QStringLiteral("AcceptOfflineConsultViewController"));
    screens.add<ApplyConsultationViewController>(QStringLiteral("ApplyConsultationViewController"));
    screens.add<AppointPlusVerificationViewController>(QStringLiteral("AppointPlusVerificationViewController"));
    screens.add<AppointPlusViewController>(QStringLiteral("AppointPlusViewController"));
    screens.add<FollowupHistoryViewController>(QStringLiteral("FollowupHistoryViewController"));
    screens.add<OfflineConsultConfirmViewController>(QStringLiteral("OfflineConsultConfirmViewController"));
    screens.add<OfflineConsultDetailViewController>(QStringLiteral("OfflineConsultDetailViewController"));
    screens.add<SelectSubsequentVisitViewController>(QStringLiteral("SelectSubsequentVisitViewController"));
    screens.add<ServiceDetailViewController>(QStringLiteral("ServiceDetailViewController"));
    screens.add<SetSubsequentVisitFormViewController>(QStringLiteral("SetSubsequentVisitFormViewController"));
    screens.add<UseReadViewController>(QStringLiteral("UseReadViewController"));
    installFollowupHooks();
    registerFollowupRoutes();
}
