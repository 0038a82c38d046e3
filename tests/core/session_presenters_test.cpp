// The other presenters, the update alert and the message bar.
#include "request_fixture.h"
#include "session_screens.h"

#include "platform/services/UrlOpener.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/MessageBar.h"
#include "core/session/KQPresenters.h"

#include <QPushButton>

#include <kestova/BuildConfig.h>

namespace {

class PresentersTest : public CoreRequestTest {
protected:
    // Registers the screens but installs no root, because one of the tests has to start without
    // one. The others call installRootTabBar() themselves.
    void SetUp() override {
        CoreRequestTest::SetUp();
        registerStandInScreens();
    }
    // The current message bar is shared state outside the fixture, so it is reset here or the next
    // test could find it.
    void TearDown() override {
        platform::MessageBar::resetForTests();
        CoreRequestTest::TearDown();
    }
};

TEST_F(PresentersTest, EachPresenterPutsItsScreenInANavigationStackOverTheRoot) {
    installRootTabBar();
    // The presenters take no arguments and need no object, so plain function pointers can hold
    // them.
    struct Case { void (*present)(); const char* screen; };
    const std::vector<Case> cases = {
        {KQUtils::showLoginViewController, "LoginViewController"},
        {KQUtils::showRegisteViewController, "RegiestViewController"},
        {KQUtils::showInitBaseInfoViewController, "AthsmaHistoryViewController"},
        {KQUtils::showInitPefViewController, "InitializePEFViewController"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Clears the screen of the round before. It goes without animation, so that the root is
        // free again when the next presenter runs.
        platform::Window::shared()->rootViewController()->dismissViewControllerAnimated(false);
        c.present();
        EXPECT_EQ(presentedScreenName(), QLatin1String(c.screen));
        // The name above is that of the screen inside the stack; this looks at the controller that
        // was actually presented, which has to be the navigation stack around it.
        EXPECT_TRUE(qobject_cast<platform::NavigationController*>(
            platform::Window::shared()->rootViewController()->presentedViewController()));
    }
}

TEST_F(PresentersTest, NothingHappensWithoutARootOrWithoutTheScreen) {
    // Has to come before installRootTabBar(): it covers the time during launch when a reply may
    // arrive before there is a window content.
    KQUtils::showLoginViewController();   // no root yet: nothing, no crash
    installRootTabBar();
    EXPECT_FALSE(kqpresent::presentModally({}));   // an entry no feature installed
    // The factory is there but yields no screen, which must count as "not presented", just like
    // the empty function above.
    EXPECT_FALSE(kqpresent::presentModally([]() -> platform::ViewController* { return nullptr; }));
    EXPECT_EQ(presentedScreenName(), QString());
}

TEST_F(PresentersTest, UpdateAlertOpensTheStorePageOnlyForItsSecondButton) {
    installRootTabBar();
    KQUtils::showUpdateAlertView();
    platform::AlertController* alert = platform::AlertController::current();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), QStringLiteral("当前版本过低，暂不支持该功能，请前往AppStore下载最新版本"));
    EXPECT_EQ(alert->buttonTitles(), (QStringList{QStringLiteral("取消"), QStringLiteral("去更新")}));
    alert->buttonAt(0)->click();
    // Gives a wrongly opened page time to be recorded before the list is checked for being empty.
    runEventLoop(50);
    EXPECT_TRUE(platform::UrlOpener::shared().opened().isEmpty());
    KQUtils::showUpdateAlertView();
    ASSERT_TRUE(waitUntil([] { return platform::AlertController::current() != nullptr; }));
    platform::AlertController::current()->buttonAt(1)->click();
    // Comparing the whole list shows that the page was opened once and that nothing was added by
    // the first button.
    EXPECT_TRUE(waitUntil([] { return platform::UrlOpener::shared().opened() == QStringList{QString::fromUtf8(buildconfig::kStorePageUrl)}; }));
}

TEST_F(PresentersTest, MessageBarShowsTheSuccessStyleForTwoSeconds) {
    installRootTabBar();
    // The 3 in this call is not the bar's time in seconds: the duration checked below is 2.0.
    KQUtils::showTSMessageWithTitle(QStringLiteral("签到奖励"), QStringLiteral("获得 5 金币"), 3);
    platform::MessageBar* bar = platform::MessageBar::current();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->title(), QStringLiteral("签到奖励"));
    EXPECT_EQ(bar->subtitle(), QStringLiteral("获得 5 金币"));
    EXPECT_EQ(bar->type(), platform::MessageBar::Type::Success);
    EXPECT_EQ(bar->duration(), 2.0);
}

} // namespace
