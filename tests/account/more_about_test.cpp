// What the Me tab opens: the personal details, the More screen and the About screen.
#include "account_fixture.h"

#include "account/MoreViewController.h"
#include "account/AboutUsViewController.h"
#include "core/endpoints/KQWebHost.h"
#include "account/MyInfoDetailViewController.h"
#include "account/MyInfoViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/UrlOpener.h"


namespace {

// Follows the taps that lead from the Me tab to the details, More and About screens, and checks
// what each one shows. Opening a screen either pushes it, so it becomes the top of nav, or
// presents it over the stack, as the login screen is; the tests tell the two apart. Links go
// through the shared UrlOpener, whose handler is replaced here and which keeps a list of the
// addresses asked for. The helpers read me and nav, so openMe has to run before itemButton or
// presentedRoot.
class MeTabScreens : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        // Answers true for each address, so links count as opened without leaving the test. A test
        // that needs a failure installs its own handler later.
        platform::UrlOpener::shared().setHandler([](const QString&) { return true; });
    }
    MyInfoViewController* openMe() {
        me = new MyInfoViewController();
        nav = test::openInNavigation(me);
        return me;
    }
    // The button that covers an item of the grid.
    platform::Button* itemButton(int i) { return me->itemViewArray()[i]->findChild<platform::Button*>(); }
    // Gives an empty string while nothing is presented, or when what is presented is not a
    // navigation controller, so it can be polled inside waitUntil.
    QString presentedRoot() {
        auto* shown = qobject_cast<platform::NavigationController*>(nav->presentedViewController());
        return shown && shown->rootViewController() ? shown->rootViewController()->className() : QString();
    }
    MyInfoViewController* me = nullptr;
    platform::NavigationController* nav = nullptr;
};

TEST_F(MeTabScreens, LoggedOutOnlyMoreOpensWithoutALogin) {
    openMe();
    ASSERT_TRUE(test::tap(itemButton(8)));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<MoreViewController*>(nav->topViewController()) != nullptr; }));
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
    // The grid has to be on top again before the next item can be tapped.
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == me; }));

    ASSERT_TRUE(test::tap(itemButton(0)));
    ASSERT_TRUE(waitUntil([&] { return presentedRoot() == QStringLiteral("LoginViewController"); }));
    // The login screen is presented, not pushed, so the Me tab stays the top of its own stack.
    EXPECT_EQ(nav->topViewController(), me);
}

TEST_F(MeTabScreens, HeaderOpensTheDetailsWithLogout) {
    const DemoUser u = demoUser();
    // The session has to exist before the tab opens, because a tap that needs a login would lead
    // to the login screen instead.
    NimbUser::sharedInstance().setUserId(u.userId);
    NimbUser::sharedInstance().setAccessToken(u.accessToken);
    openMe();
    ASSERT_TRUE(test::tap(test::findWidget(me->view(), QStringLiteral("userInfoButton"))));
    MyInfoDetailViewController* details = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (details = qobject_cast<MyInfoDetailViewController*>(nav->topViewController())); }));
    EXPECT_TRUE(details->showLogout());
    EXPECT_TRUE(details->hidesBottomBarWhenPushed());
    ASSERT_TRUE(waitUntil([&] { return details->logoutCell() != nullptr; }));
    // The details fill in from the server's answer.
    ASSERT_TRUE(waitUntil([&] { return details->nameCell()->valueLabel()->text() == QStringLiteral("演示用户"); }));
    // Read without another wait, so it relies on name and gender being filled in by the same
    // update.
    EXPECT_EQ(details->genderCell()->valueLabel()->text(), QStringLiteral("男"));
}

TEST_F(MeTabScreens, MoreRowsRateTheAppAndOpenAbout) {
    auto* more = new MoreViewController();
    nav = test::openInNavigation(more);
    EXPECT_EQ(more->title(), QStringLiteral("更多"));
    ASSERT_EQ(more->itemArray().size(), 2);
    EXPECT_EQ(more->itemArray()[0].itemTitle, QStringLiteral("鼓励一下"));
    EXPECT_EQ(more->itemArray()[1].itemImageName, QStringLiteral("myInfo_more_aboutus"));
    // Lays the table out first, so that the cell can be fetched right away. In these index paths
    // the row comes first: {1, 0} is the second entry of itemArray, the About row.
    more->tableView()->layoutIfNeeded();
    auto* row = qobject_cast<MyInfoTableViewCell*>(more->tableView()->cellForRowAtIndexPath({1, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cellName()->text(), QStringLiteral("关于我们"));
    EXPECT_FALSE(row->cellImageView()->image().isNull());   // the image resource exists

    // Cleared so that the empty history checked below speaks for this tap alone.
    KQUtils::clearHudHistory();
    more->didSelectRow(*more->tableView(), {0, 0});
    EXPECT_EQ(platform::UrlOpener::shared().opened().size(), 1);
    EXPECT_TRUE(KQUtils::hudHistory().isEmpty());
    // Nothing on the machine opens the store page: the user is told so.
    platform::UrlOpener::shared().setHandler([](const QString&) { return false; });
    more->didSelectRow(*more->tableView(), {0, 0});
    // The list counts attempts: the refused address is recorded as well, which makes two.
    EXPECT_EQ(platform::UrlOpener::shared().opened().size(), 2);
    // Joining the history lets one search find the text inside any message, whatever prefix stands
    // before it.
    EXPECT_TRUE(KQUtils::hudHistory().join(u'|').contains(QStringLiteral("无法打开应用商店页面")));
    more->didSelectRow(*more->tableView(), {1, 0});
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<AboutUsViewController*>(nav->topViewController()) != nullptr; }));
}

TEST_F(MeTabScreens, AboutShowsTheBuildNumberOnlyInHouseAndDialsOnEachTap) {
    struct Case { const char* bundle; bool buildLabel; };
    for (const Case c : {Case{"com.kestova.patient.inhouse", true}, Case{"com.kestova.patient", false}}) {
        test::resetUi();
        // Set before the controller is created, so the screen is built with this identifier in
        // force. The two cases differ only in the inhouse ending, and the build label must exist
        // for that one alone.
        platform::bundle::setIdentifier(QString::fromLatin1(c.bundle));
        auto* about = new AboutUsViewController();
        test::openInNavigation(about);
        EXPECT_EQ(about->title(), QStringLiteral("关于我们"));
        auto* version = test::findWidget<platform::Label>(about->view(), QStringLiteral("versionLabel"));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->text(), QStringLiteral("iPhone %1版本").arg(platform::bundle::shortVersion()));
        EXPECT_EQ(test::findWidget(about->view(), QStringLiteral("buildLabel")) != nullptr, c.buildLabel) << c.bundle;
    }
    // The identifier from the last case, the one without inhouse, is still set here.
    auto* about = new AboutUsViewController();
    test::openInNavigation(about);
    platform::UrlOpener::shared().clear();
    ASSERT_TRUE(test::tap(test::findWidget(about->view(), QStringLiteral("telephoneLabelTap"))));
    ASSERT_TRUE(test::tap(test::findWidget(about->view(), QStringLiteral("telephoneLabelTap"))));
    // Two taps must give two entries, so a second tap that is ignored would fail. The list was
    // emptied after the screen opened, so it holds nothing else.
    EXPECT_EQ(platform::UrlOpener::shared().opened(),
              (QStringList{"tel:" + AboutUsViewController::telephoneDial(), "tel:" + AboutUsViewController::telephoneDial()}));
    EXPECT_EQ(test::findWidget(about->view(), QStringLiteral("wechatLabelTap")), nullptr);   // not tappable
    EXPECT_EQ(AboutUsViewController::agreementUrl(), KQWebHost::getMainUrl() + "/m-protocol.html");
}

} // namespace
