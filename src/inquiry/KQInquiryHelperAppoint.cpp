/*
 * Asks for the member's remaining add-on numbers and opens the booking screen with the answer
 * reduced to a yes or no. A logged-out user gets the login and no request is sent. The button is
 * disabled before the request, so both reply lambdas have to enable it again.
 */
#include "inquiry/KQInquiryHelperAppoint.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQViewHelpers.h"
#include "doctor/Doctor.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"

#include <QJsonObject>
#include <QPointer>

namespace KQInquiryHelperAppoint {

long long remainingPlacesOf(const QJsonValue& data) {
    qint64 n = 0;
    const QJsonValue v = data.isObject() ? data.toObject().value(QStringLiteral("remainingNumber")) : data;
    return model::int64FromJson(v, n) ? n : 0;
}

void appointPlusWithDoctor(const Doctor& doctor, platform::Button* button) {
    if (NimbUser::sharedInstance().userId().isEmpty()) {
        KQUtils::showLoginViewController();
        return;
    }
    // The reply comes later, when the page with the button may be gone; the QPointer then reads
    // null.
    QPointer<platform::Button> tapped(button);
    if (tapped) tapped->setEnabled(false);
    auto api = KQNetWorkApi::create(QJsonObject{{QStringLiteral("doctorId"), doctor.doctorId}}, KQWebHost::baseUrl(),
                                    QStringLiteral("QueryMemberPlusRemainingNumber"));
    api->setRequestMethod(QRNRequestMethodPost);
    // Copied because the reply lambda can outlive the referenced doctor.
    const QString doctorId = doctor.doctorId, doctorName = doctor.doctorName;
    api->requestWithSuccessBlock(
        [tapped, doctorId, doctorName](const QJsonValue& data) {
            if (tapped) tapped->setEnabled(true);
            // Looked up when the reply arrives, so the screen goes on the stack displayed at that
            // moment.
            platform::NavigationController* nav = KQUtils::displayedNavigationController();
            if (!nav) return;
            platform::ViewController* screen = platform::ScreenRegistry::shared().create(QStringLiteral("AppointPlusViewController"));
            if (!screen) return;
            screen->setProperty("doctorId", doctorId);
            screen->setProperty("doctorName", doctorName);
            // A reply of {"remainingNumber": 2} gives true; 0 or an unreadable value gives false,
            // and the screen opens either way.
            screen->setProperty("hasVipRight", remainingPlacesOf(data) > 0);
            screen->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(screen, true);
        },
        [tapped](const QJsonValue&) {
            if (tapped) tapped->setEnabled(true);
        });
}

} // namespace KQInquiryHelperAppoint
