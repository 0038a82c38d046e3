// The asthma consultation the advice screens start: the plan-doctor check, the status request and
// the advice screen that leaves the stack afterwards; and the plan task's contact-doctor reading.
#include "support/ScreenFixture.h"

#include "core/session/NimbUser.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "support/UiHelpers.h"
#include "ui/alerts/HealthAlertViewController.h"

#include <QJsonObject>

namespace {

// Puts an advice screen over an opener in a navigation stack, so that each test can tell by
// pointer whether the advice was removed or stayed.
class AsthmaInquiryTest : public ScreenTest {
protected:
    // An opener with an advice screen on top, as the entry screens leave it.
    platform::NavigationController* adviceOnTop() {
        opener = new platform::ViewController();
        platform::NavigationController* nav = test::openInNavigation(opener);
        advice = new HealthAlertViewController();
        // Pushed without animation, then waited for, so that the helper under test finds the
        // advice on top.
        nav->pushViewController(advice, false);
        waitUntil([&] { return nav->topViewController() == advice; });
        return nav;
    }
    // Both pointers are set by adviceOnTop() and are null before it; the navigation stack holds
    // the screens.
    platform::ViewController* opener = nullptr;
    HealthAlertViewController* advice = nullptr;
};

TEST_F(AsthmaInquiryTest, WithoutAPlanDoctorOffersThePlanAndAsksNothing) {
    // The missing plan doctor in the session is what leads to the offer instead of a status
    // request.
    NimbUser::sharedInstance().setHealthPlanDoctorId(QString());
    platform::NavigationController* nav = adviceOnTop();
    KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId("form-1", "", "", "", "s-1", "", "", nullptr, nullptr, false,
                                                               nullptr, nav);
    const auto alert = test::currentAlertTexts();
    ASSERT_TRUE(alert.shown);
    EXPECT_TRUE(alert.message.startsWith("由于您没有私人医生"));
    EXPECT_EQ(alert.buttons.size(), 3);
    test::tapAlertButton("取消");
    // Even cancelling takes the advice off the stack and leaves only the opener.
    KS_TRY_VERIFY(nav->viewControllers() == QList<platform::ViewController*>{opener});
    EXPECT_TRUE(server().received("GET /ks-api/recovery/contact_doctor/status").empty());
}

TEST_F(AsthmaInquiryTest, StatusRequestCarriesTheRecordIdsAndTheAdviceLeavesWhateverTheStatus) {
    NimbUser::sharedInstance().setHealthPlanDoctorId("doc-1");
    platform::NavigationController* nav = adviceOnTop();
    server().script("GET /ks-api/recovery/contact_doctor/status", sandbox::Reply::ok(QJsonObject{{"status", 3}}));
    // The helper is given the button's address and enables it again when the reply arrives, so the
    // button must outlive the request.
    platform::Button button;
    KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId("form-1", "doc-1", "王医生", "", "s-1", "", "event-9", nullptr,
                                                               nullptr, false, &button, nav);
    EXPECT_FALSE(button.isEnabled()) << "one tap, one request";
    // The removal follows the reply, so it is waited for; the button's state is checked after
    // that.
    KS_TRY_VERIFY(nav->viewControllers() == QList<platform::ViewController*>{opener});
    EXPECT_TRUE(button.isEnabled());
    const auto sent = server().received("GET /ks-api/recovery/contact_doctor/status");
    ASSERT_EQ(sent.size(), 1u);
    // The value "s-1" goes out as emergencyId, and the doctor's name is left out as well.
    EXPECT_EQ(sent.back().json(), (QJsonObject{{"recoveryPlanStreamFormId", "form-1"}, {"doctorId", "doc-1"}, {"emergencyId", "s-1"}}))
        << "absent ids and the event id are not sent";

    // A failed request leaves the advice where it is and the button usable.
    advice = new HealthAlertViewController();
    nav->pushViewController(advice, false);
    server().script("GET /ks-api/recovery/contact_doctor/status", sandbox::Reply::fail("-500", "busy"));
    KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId("form-1", "doc-1", "王医生", "", "", "p-2", "", nullptr,
                                                               nullptr, false, &button, nav);
    // Both conditions are needed: the count reaches 2 while the reply is still pending, and only
    // the enabled button shows that the failure was handled.
    KS_TRY_VERIFY(server().received("GET /ks-api/recovery/contact_doctor/status").size() == 2u && button.isEnabled());
    EXPECT_EQ(nav->topViewController(), advice);
}

TEST_F(AsthmaInquiryTest, PlanContactDoctorReadsTheStatusThePlansWay) {
    server().script("GET /ks-api/recovery/contact_doctor/status", sandbox::Reply::ok(QJsonObject{{"status", 4}}));
    platform::Button button;
    int succeeded = 0;
    // Counts calls of the success callback, which must stay at 0 for status 4.
    KQInquiryHelper::healthPlanContactDoctor("form-1", "act-2", "", [&] { ++succeeded; }, nullptr, &button, nullptr);
    EXPECT_FALSE(button.isEnabled());
    KS_TRY_VERIFY(button.isEnabled());
    // The button may be enabled before a callback runs, so the loop turns a little longer before
    // the count is checked.
    runEventLoop(20);
    EXPECT_EQ(succeeded, 0) << "an unknown status opens nothing";
    // The second argument, "act-2", is sent as userActionId, and the empty third one is omitted.
    EXPECT_EQ(server().received("GET /ks-api/recovery/contact_doctor/status").back().json(),
              (QJsonObject{{"recoveryPlanStreamFormId", "form-1"}, {"userActionId", "act-2"}}));
}

} // namespace
