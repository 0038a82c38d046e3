/*
 * Launches the application shell against a local sandbox server and checks what follows: the
 * start-up steps, the tab bar and first-launch guide, launch advertisements, links, shortcuts,
 * notifications, script patches and requests handed over by a second process. The shell's objects
 * are process-wide singletons, so the ShellApp fixture resets them after each test, and a test
 * that needs a second launch does the same resets halfway through. Most tests launch first, act
 * through AppDelegate or a helper, then look at the window, the displayed navigation stack, the
 * store, or the requests the server received. Effects that arrive through the event loop are
 * awaited with the KS_TRY macros. An effect that must not happen is checked after running the loop
 * for a short fixed time, so shortening those waits weakens the check.
 */
#include "platform/services/ServiceNotifications.h"
#include "chat/ChatStore.h"
#include "doctor/DoctorDetailedViewController.h"
#include "support/AppFixture.h"

#include "core/model/KQEventModel.h"
#include "core/model/KQMessage.h"
#include "core/files/KQFileHelper.h"
#include "core/session/KQUtilsUser.h"
#include "core/tracking/KQTracking.h"
#include "core/model/Store.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Dispatch.h"
#include "chat/ChatNotifications.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Notify.h"
#include "ui/app/KQSessionObservers.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/AddressBook.h"
#include "platform/services/SearchIndex.h"
#include "platform/services/UrlOpener.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "core/storage/KQImageLoader.h"
#include "account/KQSocialLogin.h"
#include "core/route/InquiryRoutes.h"
#include "shell/app/KQInstanceChannel.h"
#include "sandbox/RecordKinds.h"
#include "support/HttpClient.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/KQApplicationConfiguration.h"
#include "ui/app/KQScreenHooks.h"
#include "shell/contact/KQAddressBookHelper.h"
#include "shell/launch/GuidanceView.h"
#include "shell/launch/LaunchAdView.h"
#include "ui/web/CommonWebViewController.h"
#include "shell/patch/KQPatchCryptor.h"
#include "shell/patch/KQPatchHelper.h"
#include "ui/route/KQSchemeRoute.h"
#include "shell/tabbar/MainTabBarViewController.h"

#include <QImage>
#include <QPushButton>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <sys/stat.h>

// A screen that takes part in the login notifications.
class HookTestScreen : public platform::ViewController, public KQLoginObserver, public KQLogoutObserver {
    Q_OBJECT
public:
    // Counters rather than flags, so a notification delivered twice to one screen shows up as 2
    // and fails the test.
    int logins = 0, logouts = 0;
    void loginSuccess() override { ++logins; }
    void logoutSuccess() override { ++logouts; }
};

// Implements just one of the two observer interfaces, so it shows that a logout reaches a screen
// that has no login handler, and that a login posted beforehand does it no harm.
class LogoutOnlyScreen : public platform::ViewController, public KQLogoutObserver {
    Q_OBJECT
public:
    int logouts = 0;
    void logoutSuccess() override { ++logouts; }
};

// Stands in for the doctor page under that page's registered class name. The id is a Qt property,
// so a route can set it by name without knowing this type; a link with id=12 must leave "12" here.
class RouteTestDoctorScreen : public platform::ViewController {
    Q_OBJECT
    Q_PROPERTY(QString doctorId MEMBER doctorId)
public:
    QString doctorId;
};

namespace {

// Gives each test a server it can query, a patch runner that records instead of executing, and an
// empty address book. It does not launch the app: settings, stored rows and scripted replies that
// a launch reads must be in place first, so each test launches when it is ready.
class ShellApp : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        auto& d = platform::UserDefaults::standard();
        // Both address settings must point at the sandbox before a launch, because the tests wait
        // on server().received() to see the requests the launch makes.
        d.setValue("kIpSelectHttp", server().baseUrl());
        d.setValue("kIpSelectHttps", server().baseUrl());
        KQPatchHelper::resetForTesting();
        // Records the script source and reports success, so the tests can compare exactly what
        // would have run. It is installed after the reset; tests that reset the patch helper
        // midway install it again for the same reason.
        KQPatchHelper::setScriptRunner([this](const QString& s) { scripts << s; return true; });
        platform::AddressBook::shared().resetForTesting();
    }
    void TearDown() override {
        // Guides and advertisements are children of the window's widget rather than screens on a
        // stack, so they are removed separately. findChildren returns a list of its own, which is
        // why deleting widgets inside the loop does not disturb the iteration.
        for (QWidget* w : platform::Window::shared()->widget()->findChildren<GuidanceView*>())
            delete w;
        for (QWidget* w : platform::Window::shared()->widget()->findChildren<LaunchAdView*>())
            delete w;
        platform::PushClient::shared().clearCalls();
        MainTabBarViewController::resetSharedInstanceForTesting();
        platform::Window::shared()->reset();
        AppDelegate::resetForTesting();
        KQApplicationConfiguration::resetForTesting();
        KQPatchHelper::resetForTesting();
        // Some tests stand a screen in for the doctor's page: the program's tests after them get it back.
        platform::ScreenRegistry::shared().add<DoctorDetailedViewController>();
        // logIn changes the process-wide user object, which outlives the test, so it is read again
        // from storage before the base class tears down.
        NimbUser::sharedInstance().reloadFromStorage();
        AppTest::TearDown();
    }
    // Sets a user id without creating a session. That is enough for code that only asks whether
    // somebody is logged in; tests that need a session the sandbox accepts use
    // testsupport::logInOnSession instead.
    void logIn(const QString& id) {
        NimbUser::sharedInstance().setUserId(id);
    }
    // Searches the window anew on each call, so a list taken earlier may hold pointers to guides
    // that have since been deleted. Call it again after a skip instead of keeping the result.
    QList<GuidanceView*> guides() const {
        return platform::Window::shared()->widget()->findChildren<GuidanceView*>();
    }
    // Sources passed to the runner, in the order they ran. It keeps growing within a test, so a
    // test that starts the patch helper twice clears it in between.
    QStringList scripts;
};

// Follows a visitor through two launches in one process. The first must do the one-time work and
// build the tabs lazily; the second must show the guide again but leave the one-time work alone.
TEST_F(ShellApp, StartsInOrderAndShowsTheGuideToAVisitor) {
    // Removed beforehand so that finding the file later proves this launch copied it.
    QFile::remove(KQFileHelper::hospitalCachePath());
    AppDelegate& app = AppDelegate::sharedInstance();
    ASSERT_TRUE(app.applicationDidFinishLaunchingWithOptions({}));
    // Compares the whole list, so a step added, dropped or moved fails here. It has to run
    // straight after the launch, before the event loop gets a turn, because "contactCard" is
    // appended later and would make the list longer.
    EXPECT_EQ(KQApplicationConfiguration::sharedInstance().steps(),
              (QStringList{"database", "patch", "session", "network", "indexes", "tracking", "push", "analytics",
                           "crashReporter", "observers", "appearance", "cities", "share"}));
    // The contact card (its JPEG photo loads the image plugins) waits for the first screen to
    // settle, then is written; so does the patch query (its RSA exchange loads the crypto library).
    const QString cardName = QString::fromUtf8(KQAddressBookHelper::kCardName);
    EXPECT_TRUE(platform::AddressBook::shared().contactsMatchingName(cardName).isEmpty());
    KS_TRY_VERIFY(KQApplicationConfiguration::sharedInstance().steps().contains("contactCard"));
    EXPECT_EQ(KQApplicationConfiguration::sharedInstance().steps().last(), "contactCard");
    const auto cards = platform::AddressBook::shared().contactsMatchingName(cardName);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_FALSE(cards.first().imageData.isEmpty());
    EXPECT_TRUE(QImage::fromData(cards.first().imageData, "JPEG").size().isValid());
    // So does the query for a newer script patch.
    KS_TRY_VERIFY(!server().received("GET /ks-api/as/sp").empty());
    // The configuration made the message table's indexes (and so the table), the first-launch work
    // copied the hospital list.
    KS_TRY_VERIFY([] {
        // The count is 2 only when both the table and its index exist: one row matches each half
        // of the condition. The lambda starts again from 0 on each attempt, so a try made before
        // the indexes exist is simply repeated.
        qint64 n = 0;
        model::Store::queue().inDatabase([&](db::Database& d) {
            auto rs = d.executeQuery(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE (type='table' AND name='KQMessageTable')"
                                                    " OR (type='index' AND name='message_recordId_userId_index')"));
            if (rs.next()) n = rs.statement().columnInt64(0);
        });
        return n == 2;
    }());
    KS_TRY_VERIFY(QFile::exists(KQFileHelper::hospitalCachePath()));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("firstInApp"), "firstInApp");

    // The tab bar is the root with four stacks; tabs whose screens are not built show a titled screen.
    MainTabBarViewController* tabs = MainTabBarViewController::sharedInstance();
    EXPECT_EQ(platform::Window::shared()->rootViewController(), tabs);
    ASSERT_EQ(tabs->viewControllers().size(), 4);
    const QStringList titles{"首页", "问医", "发现", "我的"};
    // Titles, stacks and kTabs are matched by position, so reordering the tabs means changing the
    // table and the expected titles together.
    for (int i = 0; i < 4; ++i) {
        auto* nav = qobject_cast<platform::NavigationController*>(tabs->viewControllers().at(i));
        ASSERT_TRUE(nav);
        EXPECT_EQ(nav->tabBarItem()->title(), titles.at(i));
        EXPECT_EQ(nav->rootViewController()->className(), QString::fromLatin1(MainTabBarViewController::kTabs[i].rootClass));
    }
    EXPECT_EQ(guides().size(), 1);
    // A visitor without a recovery plan gets three shortcuts. The fourth appears in
    // LoggedInUserGetsNoGuideAndTheShortcutsFollowThePlan, where a user and a plan id are set
    // before the launch.
    EXPECT_EQ(app.shortcutItems().size(), 3);
    // Only the selected tab's screens are built, and only once the guide that covers them goes;
    // another tab's are built when it is first shown, white behind them.
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // This has to come before skipAction, which is what causes the selected tab's view to be
    // built; after it the lazy state can no longer be seen.
    EXPECT_FALSE(tabs->viewControllers().at(0)->isViewLoaded());
    guides().first()->skipAction();
    EXPECT_TRUE(tabs->viewControllers().at(0)->isViewLoaded());
    EXPECT_TRUE(tabs->viewControllers().at(0)->view()->isVisible());
    for (int i = 1; i < 4; ++i) {
        auto* nav = qobject_cast<platform::NavigationController*>(tabs->viewControllers().at(i));
        EXPECT_FALSE(nav->isViewLoaded()) << i;
        EXPECT_FALSE(nav->rootViewController()->isViewLoaded()) << i;
    }
    tabs->setSelectedIndex(3);
    auto* me = qobject_cast<platform::NavigationController*>(tabs->viewControllers().at(3));
    ASSERT_TRUE(me->isViewLoaded());
    EXPECT_TRUE(me->rootViewController()->isViewLoaded());
    EXPECT_TRUE(me->view()->autoFillBackground());
    EXPECT_EQ(me->view()->palette().color(QPalette::Window), QColor(Qt::white));
    tabs->setSelectedIndex(0);

    // The push client was set up; with nobody logged in its registration id is not kept.
    EXPECT_EQ(platform::PushClient::shared().count("setupWithOption"), 1);
    // Gives a registration id that arrives through the event loop time to be handled, so that its
    // absence from the settings means something.
    runEventLoop(20);
    EXPECT_FALSE(platform::UserDefaults::standard().contains("pushDeviceToken"));
    // The version check went to the server.
    KS_TRY_VERIFY(!server().received("GET /ks-api/app_version/latest_version").empty());

    // A second launch, still logged out: the guide again, the first-launch work not again.
    MainTabBarViewController::resetSharedInstanceForTesting();
    // Only objects in memory are dropped here. UserDefaults stays as the first launch left it,
    // including the "firstInApp" mark, which is what makes the next launch a second one and not
    // another first.
    platform::Window::shared()->reset();
    for (GuidanceView* g : guides())
        delete g;
    AppDelegate::resetForTesting();
    KQApplicationConfiguration::resetForTesting();
    // Asserted, because the check below proves nothing unless the file was there and is now gone.
    ASSERT_TRUE(QFile::remove(KQFileHelper::hospitalCachePath()));
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    // The copy may run in the background, so that work must finish before its absence can be
    // checked; otherwise the test could pass merely by looking too early.
    platform::dispatch::waitForBackground();
    EXPECT_FALSE(QFile::exists(KQFileHelper::hospitalCachePath()));   // the list is not copied again
    EXPECT_EQ(guides().size(), 1);
}

// The launch starts all three tracking summaries: screen loads, request timings and button taps.
TEST_F(ShellApp, LaunchStartsTheThreeTrackingUploads) {
    // Sets the upload delays to 0 so the test need not wait for them. The destructor puts 5 and 8
    // back, also when a failed ASSERT returns from the test early; without that, later tests would
    // run with the shortened delays.
    struct Delays {
        Delays() { KQTracking::setFlushDelaysForTesting(0, 0); }
        ~Delays() { KQTracking::setFlushDelaysForTesting(5, 8); }
    } delays;
    auto& d = platform::UserDefaults::standard();
    const QStringList keys{"kPreviousTrackingDateKey", "kPreviousRequestTrackingDateKey", "kPreviousActionTrackingDateKey"};
    // Earlier launches in the same process may have left dates, so they are cleared: a value above
    // 0 can then come only from this launch.
    for (const QString& k : keys) d.remove(k);
    ASSERT_TRUE(AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({}));
    for (const QString& k : keys) {
        // The queues are drained inside the retried condition, not once before it, because an
        // upload may be queued only after an earlier attempt has already found them empty.
        KS_TRY_VERIFY([&] { KQTracking::waitForTrackingQueues(); return d.doubleForKey(k) > 0; }()) << k.toStdString();
    }
}

// A notification tapped while the app was behind is the push client's: the app opens nothing for it.
// In front only the message centre's offer is made (a medication reminder's banner).
TEST_F(ShellApp, ATappedNotificationInTheBackgroundOpensNothing) {
    // Undoes the forced foreground state and removes the banner on any way out of the test. Both
    // are process-wide, and the reminder's banner is still showing when the test ends.
    struct Front {
        ~Front() {
            AppDelegate::setApplicationFrontForTesting(std::nullopt);
            platform::MessageBar::resetForTests();
        }
    } front;
    AppDelegate& app = AppDelegate::sharedInstance();
    app.applicationDidFinishLaunchingWithOptions({});
    logIn("U1");
    MainTabBarViewController* tabs = MainTabBarViewController::sharedInstance();
    tabs->setSelectedIndex(3);
    auto* nav = MainTabBarViewController::displayedNavigationController();
    ASSERT_TRUE(nav);
    // The depth is recorded rather than assumed, so the later checks mean "nothing was pushed"
    // whatever the stack held at the start.
    const qsizetype depth = nav->viewControllers().size();
    // Builds a payload whose "type" is itself a string of JSON, for example
    // {"type":"IM","sessionId":"1"} in compact form. The first payload in the list below carries
    // the bare word "nightTask" instead, so both shapes are covered.
    const auto typed = [](const char* type) {
        return QVariantMap{{"aps", QVariantMap{{"alert", "x"}}},
                           {"type", QString::fromUtf8(QJsonDocument(QJsonObject{{"type", type}, {"sessionId", "1"}}).toJson(QJsonDocument::Compact))}};
    };
    const QList<QVariantMap> payloads{{{"aps", QVariantMap{}}, {"type", "nightTask"}}, typed("nightTask"), typed("system"),
                                      typed("IM"), typed("tokenMedicine")};
    AppDelegate::setApplicationFrontForTesting(false);
    // Clears calls recorded during the launch, so the count below can equal the number of payloads
    // exactly: five sent, five handed on.
    platform::PushClient::shared().clearCalls();
    for (const QVariantMap& p : payloads) app.didReceiveRemoteNotification(p);
    runEventLoop(100);
    EXPECT_EQ(tabs->selectedIndex(), 3);
    EXPECT_EQ(MainTabBarViewController::displayedNavigationController(), nav);
    EXPECT_EQ(nav->viewControllers().size(), depth);
    EXPECT_EQ(platform::PushClient::shared().count("handleRemoteNotification"), payloads.size());
    EXPECT_EQ(platform::MessageBar::current(), nullptr);

    // In front: a night task opens nothing either; a reminder offers its banner and stays there.
    AppDelegate::setApplicationFrontForTesting(true);
    // Index 1 is the night task in its JSON form; the same payload was sent while the app was
    // behind, so only the foreground state differs.
    app.didReceiveRemoteNotification(payloads.at(1));
    runEventLoop(50);
    EXPECT_EQ(tabs->selectedIndex(), 3);
    app.didReceiveRemoteNotification(typed("tokenMedicine"));
    KS_TRY_VERIFY(platform::MessageBar::current() != nullptr);
    EXPECT_EQ(tabs->selectedIndex(), 3);
    EXPECT_EQ(nav->viewControllers().size(), depth);
}

// Six items stand behind four pages, so the item index runs one ahead of the page: page 0 is item
// 1 and page 3 is item 4. Turning on from page 3 must come back to page 0.
TEST_F(ShellApp, GuideButtonsLeaveAndTheCarouselWraps) {
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    ASSERT_EQ(guides().size(), 1);
    GuidanceView* guide = guides().first();
    EXPECT_EQ(guide->titles().size(), 6);
    EXPECT_EQ(guide->titles().first(), "权威专家力荐");
    EXPECT_EQ(guide->titles().last(), "专属私人医生");
    QList<int> pages;
    // The page is read before each turn, so five rounds record the starting page and the result of
    // four turns. The fifth turn shows only in itemIndex: five turns over four pages end on page
    // 1, which is item 2.
    for (int i = 0; i < 5; ++i) {
        pages << guide->currentPage();
        guide->turn();
    }
    EXPECT_EQ(pages, (QList<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(guide->itemIndex(), 2);
    guide->skipAction();
    runEventLoop();
    EXPECT_TRUE(guides().isEmpty());
}

TEST_F(ShellApp, LoggedInUserGetsNoGuideAndTheShortcutsFollowThePlan) {
    logIn("U1");
    // Stored before the launch, together with the login, so the shortcut list can include the plan
    // entry. It comes last, at index 3, after the three that a visitor also gets.
    platform::UserDefaults::standard().setValue("recoveryPlanStreamFormId", "F1");
    AppDelegate& app = AppDelegate::sharedInstance();
    app.applicationDidFinishLaunchingWithOptions({});
    EXPECT_TRUE(guides().isEmpty());
    ASSERT_EQ(app.shortcutItems().size(), 4);
    EXPECT_EQ(app.shortcutItems().at(3).type, "shortcuts.plandata");
    KS_TRY_VERIFY(!server().received("GET /ks-api/splash/details").empty());
}

// Sends links, a payment return and a system search through AppDelegate and watches the displayed
// stack. Its depth tells the outcomes apart: 1 is the root alone, 2 is the root with the doctor
// page on it.
TEST_F(ShellApp, WaysInGoToTheirOwners) {
    AppDelegate& app = AppDelegate::sharedInstance();
    app.applicationDidFinishLaunchingWithOptions({});
    // The registry is shared by the whole process, so this replaces the real doctor page until
    // TearDown registers it again.
    platform::ScreenRegistry::shared().registerScreen("DoctorDetailedViewController", [] { return new RouteTestDoctorScreen; });
    auto* nav = MainTabBarViewController::displayedNavigationController();
    ASSERT_TRUE(nav);

    EXPECT_TRUE(app.openURL("ksqxnimb://open?scene=doctor&action=doctordetail&id=12"));
    KS_TRY_COMPARE(nav->viewControllers().size(), 2);
    auto* doctor = qobject_cast<RouteTestDoctorScreen*>(nav->topViewController());
    ASSERT_TRUE(doctor);
    EXPECT_EQ(doctor->doctorId, "12");
    EXPECT_TRUE(doctor->hidesBottomBarWhenPushed());

    // Without an id nothing opens; a hostile value cannot add the id.
    EXPECT_TRUE(app.openURL("ksqxnimb://open?scene=doctor&action=doctordetail&x=1%26id%3D13"));
    runEventLoop(50);
    EXPECT_EQ(nav->viewControllers().size(), 2);

    // clearViewStack pops to the root whatever the action.
    app.openURL("ksqxnimb://open?scene=clearViewStack&action=whatever");
    KS_TRY_COMPARE(nav->viewControllers().size(), 1);

    // safepay never reaches the route table, whatever its scheme.
    EXPECT_TRUE(app.openURL("ksqxnimb://safepay/?scene=doctor&action=doctordetail&id=14"));
    runEventLoop(50);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_EQ(platform::PaymentClient::shared().count("processOrderWithPaymentResult"), 1);
    EXPECT_FALSE(app.openURL("other://x"));

    // System search: the doctor page, only with the identifier.
    EXPECT_FALSE(app.continueUserActivity(platform::SearchIndex::kActivityType, {}));
    EXPECT_TRUE(app.continueUserActivity(platform::SearchIndex::kActivityType,
                                         {{platform::SearchIndex::kIdentifierKey, "77"}}));
    KS_TRY_COMPARE(nav->viewControllers().size(), 2);
}

// Each shortcut opens its owner's screen on the displayed stack, and asks for a login first when
// nobody is signed in; another type does nothing.
TEST_F(ShellApp, ShortcutsOpenTheirOwnersScreensAfterALogin) {
    AppDelegate& app = AppDelegate::sharedInstance();
    app.applicationDidFinishLaunchingWithOptions({});
    for (GuidanceView* g : guides())
        g->skipAction();
    MainTabBarViewController* tabs = MainTabBarViewController::sharedInstance();
    auto* nav = MainTabBarViewController::displayedNavigationController();
    ASSERT_TRUE(nav);
    // Written after the launch, so the plan screen can receive "F1" only if the value is read
    // later than start-up.
    platform::UserDefaults::standard().setValue("recoveryPlanStreamFormId", "F1");
    const std::pair<QString, QString> cases[] = {
        {"shortcuts.scan", "TwoDimensionCodeViewController"},
        {"shortcuts.secretary", "ChatViewController"},
        {"shortcuts.task", "TodayTaskViewController"},
        {"shortcuts.plandata", "HealthPlanDatasViewController"},
    };
    // Gives the class name of the root of a presented stack, or an empty string while nothing is
    // presented or what is presented is not a navigation stack. It can therefore be polled before
    // the login screen has appeared.
    auto presentedRoot = [tabs] {
        auto* shown = qobject_cast<platform::NavigationController*>(tabs->presentedViewController());
        return shown && shown->rootViewController() ? shown->rootViewController()->className() : QString();
    };
    for (const auto& [type, screen] : cases) {
        app.performActionForShortcutItem(type);
        KS_TRY_COMPARE(presentedRoot(), QStringLiteral("LoginViewController"));
        EXPECT_EQ(nav->viewControllers().size(), 1) << qPrintable(type);
        // Each login screen has to be gone before the next shortcut is tried; otherwise the wait
        // in the next round would be satisfied by the login left over from this one.
        tabs->dismissViewControllerAnimated(false);
        KS_TRY_VERIFY(tabs->presentedViewController() == nullptr);
    }

    testsupport::logInOnSession(demoUser());
    // Tried while logged in, so a missing login cannot be the reason why nothing is pushed.
    app.performActionForShortcutItem("shortcuts.unknown");
    runEventLoop(50);
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    for (const auto& [type, screen] : cases) {
        app.performActionForShortcutItem(type);
        KS_TRY_COMPARE(nav->viewControllers().size(), 2);
        EXPECT_EQ(nav->topViewController()->className(), screen) << qPrintable(type);
        EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed()) << qPrintable(type);
        if (type == "shortcuts.plandata") {
            EXPECT_EQ(nav->topViewController()->property("recoveryPlanStreamFormId").toString(), "F1");
        }
        // Returns to the root so the next round starts at depth 1. Without it, waiting for depth 2
        // would succeed at once on the previous screen.
        nav->popToRootViewControllerAnimated(false);
        KS_TRY_COMPARE(nav->viewControllers().size(), 1);
    }
}

TEST_F(ShellApp, ScreenHooksFollowEveryScreen) {
    // Asserted before the launch, because the hooks are expected to be in place without it.
    ASSERT_TRUE(KQScreenHooks::isInstalled());
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    for (GuidanceView* g : guides())
        g->skipAction();
    auto* nav = MainTabBarViewController::displayedNavigationController();
    ASSERT_TRUE(nav);
    platform::ViewController* root = nav->rootViewController();
    EXPECT_TRUE(kqz_viewShown(root));

    auto* screen = new HookTestScreen;
    EXPECT_FALSE(kqz_viewShown(screen));   // created, never shown
    platform::ProgressHUD::show("loading");
    nav->pushViewController(screen, false);
    KS_TRY_VERIFY(kqz_viewShown(screen));
    KS_TRY_VERIFY(!kqz_viewShown(root));
    EXPECT_FALSE(platform::ProgressHUD::isVisible());   // dismissed when the covered screen disappeared

    // Only its view is loaded; it is never pushed. Hearing the logout therefore cannot depend on
    // being on a stack. No stack takes it over either, so the test deletes it.
    auto* logoutOnly = new LogoutOnlyScreen;
    logoutOnly->view();
    notify::post(LoggedIn{});
    notify::post(LoggedOut{});
    // Delivery is expected during the post itself: no event loop runs between the posts and these
    // checks.
    EXPECT_EQ(screen->logins, 1);
    EXPECT_EQ(screen->logouts, 1);
    EXPECT_EQ(logoutOnly->logouts, 1);
    delete logoutOnly;
    notify::post(LoggedOut{});   // a freed screen hears nothing

    nav->popViewControllerAnimated(false);
    KS_TRY_VERIFY(kqz_viewShown(root));
}

TEST_F(ShellApp, HomeBadgeFollowsTheUnreadCount) {
    // The user has `unread` unread messages in one displayed conversation (replacing the earlier ones).
    const DemoUser u = demoUser();
    int stored = 0;
    // Rewrites the conversation so that it holds exactly the requested number of messages: the ids
    // m0, m1 and so on from the last call are deleted, then new ones are saved. Going from 3 to 0
    // deletes m0 to m2 and saves none. It posts no notification, so the caller must post one for
    // the badge to follow. A failing ASSERT in here leaves only the lambda, and the test goes on.
    auto setUnread = [&](int unread) {
        KQEventModel event;
        event.currentUserId = u.userId;
        event.eventId = "E1";
        event.eventType = 1;
        ASSERT_TRUE(chatstore::saveEvent(event));
        for (int i = 0; i < stored; ++i) chatstore::deleteMessageWithId(QString("m%1").arg(i));
        // The outer variable doubles as the loop counter, so it holds the number actually saved
        // even if a save fails halfway, and the next call deletes just those.
        for (stored = 0; stored < unread; ++stored) {
            KQMessage m;
            m.currentUserId = u.userId;
            m.messageId = QString("m%1").arg(stored);
            m.recordId = "E1";
            ASSERT_TRUE(chatstore::saveMessage(m));
        }
    };
    testsupport::logInOnSession(u);   // a session the sandbox accepts: the launch keeps it
    setUnread(3);
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    MainTabBarViewController* tabs = MainTabBarViewController::sharedInstance();
    KS_TRY_COMPARE(tabs->homeBadge(), QString("3"));

    setUnread(0);
    notify::post(MessagesStored{});
    KS_TRY_COMPARE(tabs->homeBadge(), QString());   // no "0"

    setUnread(5);
    // A different notification from the one used for the count of 0, so both are shown to refresh
    // the badge.
    notify::post(EventsReceived{});
    KS_TRY_COMPARE(tabs->homeBadge(), QString("5"));

    // The user is cleared before the post, as the five unread messages are still in the store: a
    // recount on logout must find no user to count them for. The badge is expected to be empty as
    // soon as the post returns.
    NimbUser::sharedInstance().setUserId(QString());
    notify::post(LoggedOut{});
    EXPECT_EQ(tabs->homeBadge(), QString());

    // Becoming active clears the icon badge; resigning while logged out leaves it.
    AppDelegate::sharedInstance().applicationWillResignActive();
    bool queueRan = false;   // whatever resigning queued on the main queue has run by then
    platform::dispatch::async_main([&] { queueRan = true; });
    KS_TRY_VERIFY(queueRan);
    EXPECT_EQ(AppDelegate::sharedInstance().applicationIconBadgeNumber(), 0);
}

TEST_F(ShellApp, UpdateAlertOffersOrForcesTheUpdate) {
    // Scripted before the launch, because the launch itself asks for the latest version. With
    // forceUpdate set to 1 the alert has a single button, so the user is given no way to decline.
    server().script("GET /ks-api/app_version/latest_version",
                    sandbox::Reply::ok(QJsonObject{{"versionManagementDTO",
                                                    QJsonObject{{"versionCode", "99.0"}, {"versionDescription", "新功能"}, {"forceUpdate", 1}}}}));
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    KS_TRY_VERIFY(platform::AlertController::current() != nullptr);
    platform::AlertController* alert = platform::AlertController::current();
    EXPECT_EQ(alert->alertTitle(), "更新提示");
    EXPECT_EQ(alert->message(), "发现新版本 Version:99.0：\n新功能");
    EXPECT_EQ(alert->buttonTitles(), QStringList{"确定"});
    alert->tapButton("确定");
    EXPECT_EQ(platform::UrlOpener::shared().opened().size(), 1);
    // The forced alert comes back.
    KS_TRY_VERIFY(platform::AlertController::current() != nullptr && platform::AlertController::current() != alert);
}

// Works through the advertisement list in two parts: first the rules for storing it, fed directly
// through handleLaunchAdData, then a launch that shows the one advertisement whose picture is
// cached.
TEST_F(ShellApp, LaunchAdListIsCachedAndOnlyCachedPicturesShow) {
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&b, "PNG");
    }
    // Just the middle entry gets a cached picture, so picking it shows that the cache decides and
    // not the position in the list. Its duration of 0 is used further down, where the view must
    // dismiss itself.
    const QJsonArray list{QJsonObject{{"imgUrl", "http://127.0.0.1:1/a.png"}, {"durationTime", 3}},
                          QJsonObject{{"imgUrl", "http://127.0.0.1:1/b.png"}, {"htmlUrl", ""}, {"durationTime", 0}},
                          QJsonObject{{"imgUrl", "http://127.0.0.1:1/c.png"}, {"durationTime", 3}}};
    // The picture is stored under the same address that the list entry carries; that address is
    // the link between the two.
    ASSERT_TRUE(KQLaunchAdImages::store("http://127.0.0.1:1/b.png", png));
    LaunchAdView::handleLaunchAdData(QJsonObject{{"md5", "m1"}, {"splashScreenVOList", list}});
    EXPECT_EQ(model::Store::rowCount<LaunchAdModel>(), 3);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("kLaunchAdDataMD5Key"), "m1");
    const QList<LaunchAdModel> showable = LaunchAdView::showableAds();
    ASSERT_EQ(showable.size(), 1);
    EXPECT_EQ(showable.first().imgUrl, "http://127.0.0.1:1/b.png");

    // An unchanged list left out of the reply keeps the stored one.
    LaunchAdView::handleLaunchAdData(QJsonObject{{"md5", "m1"}});
    EXPECT_EQ(model::Store::rowCount<LaunchAdModel>(), 3);
    // A malformed reply changes nothing.
    LaunchAdView::handleLaunchAdData(QJsonValue("garbage"));
    EXPECT_EQ(model::Store::rowCount<LaunchAdModel>(), 3);
    // A new digest without a list empties it.
    LaunchAdView::handleLaunchAdData(QJsonObject{{"md5", "m2"}});
    EXPECT_EQ(model::Store::rowCount<LaunchAdModel>(), 0);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("kLaunchAdDataMD5Key"), "m2");

    // Shown at launch for a logged-in user; a duration of 0 dismisses it at once.
    LaunchAdView::handleLaunchAdData(QJsonObject{{"md5", "m3"}, {"splashScreenVOList", list}});
    // Repeats the stored digest and sends no list, which is the unchanged case tried above. Any
    // other digest would empty the table, and the final count of 3 would fail.
    server().script("GET /ks-api/splash/details", sandbox::Reply::ok(QJsonObject{{"md5", "m3"}}));
    logIn("U1");
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    auto ads = [] { return platform::Window::shared()->widget()->findChildren<LaunchAdView*>(); };
    // Checked before the event loop runs: the view is up when the launch returns, and with a
    // duration of 0 it is gone soon afterwards.
    ASSERT_EQ(ads().size(), 1);
    EXPECT_EQ(ads().first()->model().imgUrl, "http://127.0.0.1:1/b.png");
    KS_TRY_VERIFY(ads().isEmpty());
    // The refresh asked with the stored digest and the unchanged reply kept the list.
    KS_TRY_VERIFY(!server().received("GET /ks-api/splash/details").empty());
    EXPECT_EQ(server().received("GET /ks-api/splash/details").front().query.queryItemValue("md5Key"), "m3");
    // Seeing the request on the server does not mean the reply has been handled. The loop runs on
    // so that a wrongly emptied table would show in the count.
    runEventLoop(50);
    EXPECT_EQ(model::Store::rowCount<LaunchAdModel>(), 3);
}

// A launch advertisement's address comes from the server: its page asks before it stores anything.
TEST_F(ShellApp, ALaunchAdOpensItsPageAsFromOutside) {
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    MainTabBarViewController::sharedInstance();
    platform::NavigationController* nav = MainTabBarViewController::displayedNavigationController();
    ASSERT_TRUE(nav);
    LaunchAdModel ad;
    ad.imgUrl = QStringLiteral("http://127.0.0.1:1/a.png");
    ad.htmlUrl = server().baseUrl() + QStringLiteral("/pages/bridge_demo.html");
    // Long enough that the view does not dismiss itself before its button is tapped.
    ad.durationTime = 60;
    auto* view = new LaunchAdView(ad, QRect(0, 0, 375, 667), platform::Window::shared()->widget());
    view->show();
    auto* action = view->findChild<QPushButton*>(QStringLiteral("launchAdAction"));
    ASSERT_TRUE(action);
    test::tap(action);
    // Looks at the top screen again on each call and gives null while that is not a web page, so
    // it can be polled until the page has been pushed.
    auto page = [&] { return qobject_cast<CommonWebViewController*>(nav->topViewController()); };
    KS_TRY_VERIFY(page() != nullptr);
    EXPECT_EQ(page()->webUrl(), ad.htmlUrl);
    EXPECT_TRUE(page()->allowsBridge()) << "a platform page keeps its bridge";
    EXPECT_TRUE(page()->openedFromOutside()) << "and asks before it stores";
    nav->popToRootViewControllerAnimated(false);
}

TEST_F(ShellApp, ContactCardIsUpdatedNotDuplicated) {
    auto& book = platform::AddressBook::shared();
    // The name starts with the card's full name, so a match by prefix would take this contact for
    // the card. It must keep its single number while the real card is updated.
    platform::AddressBook::Contact similar{{}, "科思呼吸助手", {}, {{"main", "1"}}, {}};
    platform::AddressBook::Contact card{{}, "科思呼吸", {}, {{"main", "123"}}, {}};
    ASSERT_TRUE(book.save(similar));
    ASSERT_TRUE(book.save(card));
    KQAddressBookHelper::createKQAddressBook();
    const auto all = book.allContacts();
    ASSERT_EQ(all.size(), 2);
    // Contacts are told apart by name, so the test does not rely on the order in which the book
    // lists them. The card's one old number gives way to the five of the current list.
    for (const auto& c : all) {
        if (c.givenName == "科思呼吸") {
            ASSERT_EQ(c.phones.size(), 5);
            EXPECT_EQ(c.phones.first().number, KQAddressBookHelper::getPhoneNumberList().first());
        } else {
            EXPECT_EQ(c.phones.size(), 1);
        }
    }
    // Denied: the book stays untouched.
    book.setAuthorizationForTesting(platform::AddressBook::Authorization::Restricted);
    // The book is emptied once access is restricted, so any contact found at the end must have
    // been written by the call that follows.
    for (const auto& c : book.allContacts())
        book.remove(c.identifier);
    KQAddressBookHelper::createKQAddressBook();
    runEventLoop(20);
    EXPECT_TRUE(book.allContacts().isEmpty());
}

TEST_F(ShellApp, PatchRepliesAreRunOnlyWhenAuthentic) {
    // The session key is 32 characters long, the same length as the random one that
    // StoredPatchRunsForItsVersionsAndATamperedOneIsDropped makes. The context stands for a query
    // already sent: replies are decrypted with its key.
    KQPatchHelper::QueryContext ctx{"S3ssionKeyS3ssionKeyS3ssionKey12", "3.6.0", "12", std::nullopt};
    shell::service::RawReply reply;
    reply.headers = {{"_flag", "1"}, {"_cpv", "7"}};
    // The wrong key has the same length as the right one, so the reply is refused because of the
    // key's content and not its size.
    reply.body = KQPatchCryptor::encrypt("var patched = true;", "OtherKeyOtherKeyOtherKeyOtherKey");
    KQPatchHelper::handleReply(reply, ctx);   // wrong session key
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(model::Store::rowCount<PatchModel>(), 0);

    reply.body = KQPatchCryptor::encrypt("var patched = true;", ctx.sessionKey);
    KQPatchHelper::handleReply(reply, ctx);
    EXPECT_EQ(scripts, QStringList{"var patched = true;"});
    auto rows = model::Store::search<PatchModel>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().patchVersion, "7");
    // The patch is stored as it arrived, still encrypted with the session key, and that key is
    // stored encrypted under the storage password. Running it at a later start therefore takes two
    // steps: decrypt the key, then decrypt the patch with it.
    EXPECT_EQ(rows.first().patchBytes(), reply.body);
    EXPECT_EQ(KQPatchCryptor::decrypt(rows.first().aesKeyBytes(), KQPatchHelper::storagePassword()), ctx.sessionKey.toUtf8());

    // A new key in a plain reply is not taken.
    shell::service::RawReply key;
    // Besides leaving the stored key alone, this reply must not set off another query; the query
    // count stays at 0.
    key.headers = {{"_flag", "-1"}, {"_npbk", "-----BEGIN PUBLIC KEY-----x-----END PUBLIC KEY-----"}};
    KQPatchHelper::handleReply(key, ctx);
    EXPECT_FALSE(platform::UserDefaults::standard().contains("kPatchRSAPublicKey"));
    EXPECT_EQ(KQPatchHelper::queryCount(), 0);
}

TEST_F(ShellApp, StoredPatchRunsForItsVersionsAndATamperedOneIsDropped) {
    // The server publishes the version stored here: a start that claims it gets no patch.
    server().db().saveRecord(QString(), sandbox::kind::patch, QJsonObject{{"version", "5"}, {"script", "2 + 2"}});
    const QString session = KQPatchHelper::randomStringWithCount(32);
    // Built by hand in the form handleReply stores: the script encrypted with a session key, and
    // that key encrypted under the storage password. Both attached versions are the running ones,
    // so the row applies to this start.
    PatchModel row;
    row.patchVersion = "5";
    row.attachAppVersion = platform::bundle::shortVersion();
    row.attachSysVersion = platform::bundle::systemVersion();
    row.setPatchBytes(KQPatchCryptor::encrypt("1 + 1", session));
    row.setAesKeyBytes(KQPatchCryptor::encrypt(session.toUtf8(), KQPatchHelper::storagePassword()));
    ASSERT_TRUE(model::Store::save(row));
    KQPatchHelper::startPatch();
    // Expected as soon as startPatch returns, before any reply can be handled: the stored patch
    // does not wait for the server.
    EXPECT_EQ(scripts, QStringList{"1 + 1"});
    KS_TRY_VERIFY(!server().received("GET /ks-api/as/sp").empty());
    const auto q = server().received("GET /ks-api/as/sp").front().query;
    EXPECT_EQ(q.queryItemValue("opv"), "5");
    EXPECT_FALSE(q.queryItemValue("sk").isEmpty());
    EXPECT_EQ(q.queryItemValue("psv"), platform::bundle::systemVersion());

    // Tampered: not run, deleted, and its version not claimed.
    scripts.clear();
    // Clears the earlier start's request so that front() below is the one from the second start,
    // which must lack the version.
    server().clearReceived();
    KQPatchHelper::resetForTesting();
    KQPatchHelper::setScriptRunner([this](const QString& s) { scripts << s; return true; });
    QByteArray bad = row.patchBytes();
    // Flips the lowest bit of one encrypted byte and keeps the length the same. Index 40 has to
    // lie inside the encrypted data, so a change to the format or the script must keep it longer
    // than that.
    bad[40] = char(bad[40] ^ 1);
    row.setPatchBytes(bad);
    model::Store::removeWhere<PatchModel>();
    model::Store::save(row);
    KQPatchHelper::startPatch();
    // These two checks must stay ahead of the waits below. Once the event loop runs, the server's
    // reply arrives, its script runs and a new row is stored, so neither would be empty any
    // longer.
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(model::Store::rowCount<PatchModel>(), 0);
    KS_TRY_VERIFY(!server().received("GET /ks-api/as/sp").empty());
    EXPECT_FALSE(server().received("GET /ks-api/as/sp").front().query.hasQueryItem("opv"));
    // The published patch is run and stored in place of the dropped row.
    KS_TRY_COMPARE(model::Store::rowCount<PatchModel>(), qint64(1));
    EXPECT_EQ(scripts, QStringList{"2 + 2"});
    EXPECT_EQ(model::Store::search<PatchModel>().first().patchVersion, "5");
}

TEST_F(ShellApp, PatchExchangeWithTheSandbox) {
    // Nothing published: the query is answered without a patch and nothing runs or is stored.
    KQPatchHelper::startPatch();
    KS_TRY_VERIFY(!server().received("GET /ks-api/as/sp").empty());
    // The request has been received, but its reply may still be on the way; running the loop lets
    // it be handled before the test concludes that nothing ran.
    runEventLoop(50);
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(model::Store::rowCount<PatchModel>(), 0);

    // The developer page publishes the demo patch; a fresh start gets it, runs and stores it.
    const auto page = testsupport::debugPage(server(), "patch?publish=demo");
    ASSERT_TRUE(page && page->isFinished());
    EXPECT_EQ(page->json().value("data").toObject().value("version").toString(), "1");
    // Drops the first query from the record, so the parameters checked below belong to the start
    // that follows publication. That start has no stored patch, and so no version to claim.
    server().clearReceived();
    KQPatchHelper::resetForTesting();
    KQPatchHelper::setScriptRunner([this](const QString& s) { scripts << s; return true; });
    KQPatchHelper::startPatch();
    KS_TRY_VERIFY(!server().received("GET /ks-api/as/sp").empty());
    KS_TRY_VERIFY(scripts.contains("var kestovaDemoPatch = 'applied'; kestovaDemoPatch;"));
    const auto q = server().received("GET /ks-api/as/sp").front().query;
    EXPECT_TRUE(q.hasQueryItem("pf") && q.hasQueryItem("sk") && q.hasQueryItem("psv"));
    EXPECT_FALSE(q.hasQueryItem("opv"));
    KS_TRY_COMPARE(model::Store::rowCount<PatchModel>(), qint64(1));

    // The next start runs the stored patch and claims its version.
    scripts.clear();
    KQPatchHelper::resetForTesting();
    KQPatchHelper::setScriptRunner([this](const QString& s) { scripts << s; return true; });
    KQPatchHelper::startPatch();
    // Checked without waiting, so the one script must be the stored copy and not a fresh download.
    ASSERT_EQ(scripts.size(), 1);
    // The record was not cleared this time: the first entry is the start that fetched the patch,
    // and back() is the one that claims version "1".
    KS_TRY_COMPARE(int(server().received("GET /ks-api/as/sp").size()), 2);
    EXPECT_EQ(server().received("GET /ks-api/as/sp").back().query.queryItemValue("opv"), "1");
}

TEST_F(ShellApp, PatchScriptsRunWithAnEmptyApi) {
    // Removes the recording runner that SetUp installed, so the scripts below are really
    // evaluated.
    KQPatchHelper::setScriptRunner(nullptr);
    EXPECT_TRUE(KQPatchHelper::runScript("var a = [1,2,3].map(function(x){return x*2}); a.join(',')"));
    EXPECT_EQ(KQPatchHelper::lastScriptResult(), "2,4,6");
    // typeof gives "undefined" for an undeclared name instead of throwing, so the script can
    // finish and report all three names as missing. The last script shows the other outcome: an
    // uncaught exception makes runScript return false.
    EXPECT_TRUE(KQPatchHelper::runScript("typeof qt + ',' + typeof print + ',' + typeof require"));
    EXPECT_EQ(KQPatchHelper::lastScriptResult(), "undefined,undefined,undefined");
    EXPECT_FALSE(KQPatchHelper::runScript("throw new Error('x')"));
}

TEST_F(ShellApp, GuideButtonsReachTheTabBar) {
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    platform::Window* window = platform::Window::shared();
    QWidget* tabView = MainTabBarViewController::sharedInstance()->view();
    // The centre of the window is covered by whatever lies on top, so one point is enough to tell
    // the guide from the tab bar.
    const QPoint middle(window->widget()->width() / 2, window->widget()->height() / 2);
    // childAt gives the deepest visible child at the point, usually something inside the tab bar's
    // view, hence the ancestor test; it gives null where there is none. tabView is captured by
    // reference, so the lambda follows the new view assigned after the second launch.
    auto showsTabBar = [&] {
        QWidget* w = window->widget()->childAt(middle);
        return w && (w == tabView || tabView->isAncestorOf(w));
    };
    ASSERT_EQ(guides().size(), 1);
    EXPECT_FALSE(showsTabBar());
    ASSERT_TRUE(test::tap(test::findWidget(window->widget(), "访客进入")));
    test::processEvents();
    EXPECT_TRUE(guides().isEmpty());
    EXPECT_TRUE(showsTabBar());
    EXPECT_EQ(MainTabBarViewController::sharedInstance()->selectedIndex(), 0);

    // A logged-in user's next launch: no guide, the tab bar (no advertisement is cached).
    logIn("U1");
    MainTabBarViewController::resetSharedInstanceForTesting();
    window->reset();
    AppDelegate::resetForTesting();
    KQApplicationConfiguration::resetForTesting();
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    // Resetting the tab bar made the next launch build a new one, so the pointer to the old view
    // must be replaced before showsTabBar is used again.
    tabView = MainTabBarViewController::sharedInstance()->view();
    test::processEvents();
    EXPECT_TRUE(guides().isEmpty());
    EXPECT_TRUE(showsTabBar());
}

TEST_F(ShellApp, StartUpConnectsTheImageLoaderAndTheSocialLogin) {
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    // The cast makes both sides pointers to the same base type. An object's base part can have
    // another address than the object itself, so the comparison has to be made between base
    // pointers.
    EXPECT_EQ(platform::ImageLoading::shared(), static_cast<platform::ImageLoading*>(&KQImageLoader::shared()));
    EXPECT_TRUE(route::has<StartAsthmaInquiryRoute>());

    // The local share client answers with this home's account, the same one each time.
    QList<KQSocialAccount> accounts;
    QList<int> types;
    auto block = [&](const KQSocialAccount& a, int type) { accounts << a; types << type; };
    KQSocialLogin::login(2, nullptr, block);
    KQSocialLogin::login(2, nullptr, block);
    KQSocialLogin::login(1, nullptr, block);
    KS_TRY_COMPARE(accounts.size(), 3);
    // The answers come back in the order the logins were asked for, which is what lets the checks
    // below pick accounts by index: 0 and 1 are the same type, 2 is the other.
    EXPECT_EQ(types, (QList<int>{2, 2, 1}));
    EXPECT_FALSE(accounts.at(0).openId.isEmpty());
    EXPECT_EQ(accounts.at(0).openId, accounts.at(1).openId);
    EXPECT_FALSE(accounts.at(0).unionId.isEmpty());   // WeChat carries a union id
    EXPECT_NE(accounts.at(2).openId, accounts.at(0).openId);
    EXPECT_TRUE(accounts.at(2).unionId.isEmpty());

    // A refused login reaches no block and shows its code's message.
    auto* share = dynamic_cast<platform::LocalShareClient*>(&platform::ShareClient::shared());
    ASSERT_TRUE(share);
    platform::ShareClient::Result refused;
    refused.code = 505;
    share->setNextResult(refused);
    KQSocialLogin::login(1, nullptr, block);
    KS_TRY_COMPARE(test::hudText(), QString("用户被封禁"));
    EXPECT_EQ(accounts.size(), 3);
    // The share client outlives the test, so a default result is put back in place of the refusal.
    share->setNextResult(platform::ShareClient::Result{});
}

TEST_F(ShellApp, LaterStartsHandTheirRequestsToTheRunningProgram) {
    // What reaches the message centre: the push client's custom messages the configuration hands on.
    QStringList received;
    // Declared after the list that its callback appends to, so at the end of the test it is
    // destroyed before the list.
    QObject listener;
    notify::observe<platform::PushMessageReceived>(
        &listener, [&](const platform::PushMessageReceived& n) { received << n.message.value("type").toString(); });
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    for (GuidanceView* g : guides())
        g->skipAction();
    platform::ScreenRegistry::shared().registerScreen("DoctorDetailedViewController", [] { return new RouteTestDoctorScreen; });
    auto* nav = MainTabBarViewController::displayedNavigationController();
    ASSERT_TRUE(nav);

    const QString name = KQInstanceChannel::socketPath(home());
    EXPECT_EQ(name, KQInstanceChannel::socketPath(home() + "/."));   // one home, one socket
    EXPECT_FALSE(KQInstanceChannel::sendToRunning(name, {{"open", "ksqxnimb://x"}}, 100));   // nobody listens yet
    QObject owner;
    ASSERT_TRUE(KQInstanceChannel::listen(name, &owner));
    QObject second;
    EXPECT_EQ(KQInstanceChannel::listen(name, &second), nullptr);   // a running program keeps its socket

    // A link.
    const QJsonObject open = KQInstanceChannel::makeRequest("ksqxnimb://open?scene=doctor&action=doctordetail&id=31", {}, {}, {});
    ASSERT_TRUE(KQInstanceChannel::sendToRunning(name, open));
    KS_TRY_COMPARE(nav->viewControllers().size(), 2);
    EXPECT_EQ(qobject_cast<RouteTestDoctorScreen*>(nav->topViewController())->doctorId, "31");

    // Push payloads from files: a custom message goes to the message centre, a notification to the
    // push client; a file that is not a JSON object is left out with a message.
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its whole content is on disk before
    // makeRequest reads it. Opening for writing truncates, which lets the cases below reuse one
    // file name. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    auto write = [&](const QString& file, const QByteArray& body) {
        QFile f(dir.filePath(file));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
        return f.fileName();
    };
    QString error;
    const QJsonObject custom = KQInstanceChannel::makeRequest({}, {}, {}, write("custom.json", R"({"type":"event"})"), &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_TRUE(KQInstanceChannel::sendToRunning(name, custom));
    KS_TRY_COMPARE(received, QStringList{"event"});

    // Taken as a starting value, so calls recorded earlier in the test do not matter; exactly one
    // more is expected.
    const int before = platform::PushClient::shared().count("handleRemoteNotification");
    const QJsonObject aps = KQInstanceChannel::makeRequest({}, {}, {}, write("aps.json", R"({"aps":{"alert":"hi"}})"));
    ASSERT_TRUE(KQInstanceChannel::sendToRunning(name, aps));
    KS_TRY_COMPARE(platform::PushClient::shared().count("handleRemoteNotification"), before + 1);

    // Three ways to fail: valid JSON that is an array and not an object, text that does not parse,
    // and an empty file. The message is cleared in each round, so a leftover from the previous one
    // cannot pass for a new one.
    for (const QByteArray& bad : {QByteArray("[1,2]"), QByteArray("{broken"), QByteArray()}) {
        error.clear();
        EXPECT_TRUE(KQInstanceChannel::makeRequest({}, {}, {}, write("bad.json", bad), &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    error.clear();
    EXPECT_TRUE(KQInstanceChannel::makeRequest({}, {}, {}, dir.filePath("missing.json"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Still the single custom message: the payload with "aps" went to the push client and not here
    // as well, and the refused files delivered nothing.
    EXPECT_EQ(received, QStringList{"event"});
}

// The running program answers a hand-over from a thread of its own, so a second start hears back
// while the main loop is busy (as while the web engine first loads); the request is handled on the
// main loop afterwards. A program that takes the connection and never answers is reported as such.
TEST_F(ShellApp, TheHandOverIsAnsweredWhileTheMainLoopIsBusy) {
    QStringList received;
    QObject observer;
    notify::observe<platform::PushMessageReceived>(
        &observer, [&](const platform::PushMessageReceived& n) { received << n.message.value("type").toString(); });
    AppDelegate::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    // Written out by hand in the shape makeRequest gives a push file: the payload object under the
    // key "push".
    const QJsonObject custom{{"push", QJsonObject{{"type", "event"}}}};

    const QString name = KQInstanceChannel::socketPath(home());
    QObject owner;
    ASSERT_TRUE(KQInstanceChannel::listen(name, &owner));
    // Written by the second thread and read by this one, hence atomic. The value -1 means "no
    // answer yet", which works as long as no Handover value is negative.
    std::atomic<int> outcome{-1};
    std::thread second([&] { outcome = int(KQInstanceChannel::handOver(name, custom)); });
    // The main loop runs nothing until the second start has its answer.
    QDeadlineTimer limit(20000);
    // Yields without processing events, which is the point of the test: if the answer depended on
    // the main loop, the hand-over could not end as Taken. The deadline ends this loop should no
    // outcome ever arrive.
    while (outcome.load() < 0 && !limit.hasExpired())
        std::this_thread::yield();
    second.join();
    EXPECT_EQ(outcome.load(), int(KQInstanceChannel::Handover::Taken));
    EXPECT_TRUE(received.isEmpty()) << "handled on the main loop, after the answer";
    KS_TRY_COMPARE(received, QStringList{"event"});

    // A listener that never answers, and nobody at all.
    const QString silentName = KQInstanceChannel::socketPath(home() + "/silent");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(silentName).absolutePath()));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(silentName).absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // On Unix a socket file left behind by an earlier process would make listen fail, so it is
    // removed first.
    QLocalServer::removeServer(silentName);
    QLocalServer silent;
    // The system accepts connections for a listening socket by itself, so the caller connects
    // although nothing here ever reads. That is what separates NotTaken, where somebody listens
    // without answering, from NoneRunning, where there is nobody to connect to.
    ASSERT_TRUE(silent.listen(silentName));
    QString error;
    EXPECT_EQ(KQInstanceChannel::handOver(silentName, custom, 300, &error), KQInstanceChannel::Handover::NotTaken);
    EXPECT_TRUE(error.contains("did not answer")) << error.toStdString();
    EXPECT_EQ(KQInstanceChannel::handOver(KQInstanceChannel::socketPath(home() + "/nobody"), custom, 300),
              KQInstanceChannel::Handover::NoneRunning);
    // A last turn of the loop, so a request wrongly delivered by either failed hand-over would
    // show up in the list.
    runEventLoop(20);
    EXPECT_EQ(received, QStringList{"event"});
}

// A push file is read only when it is a regular file within the size limit: a FIFO without a writer,
// a device that never ends or a directory is refused at once, an oversized file is refused without
// being read whole.
TEST(PushFile, OnlyRegularFilesWithinTheLimitAreRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("push.fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Makes a valid JSON object of exactly the given size, so a refusal can only be about the
    // size. The opening part is 9 bytes and the closing part 2; for 1048576 bytes the filler is
    // 1048565 characters, and 9 + 1048565 + 2 gives the size back.
    auto writeSized = [&](const QString& name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray body = R"({"type":")";
        body += QByteArray(size - body.size() - 2, 'x');
        body += R"("})";
        f.write(body);
        return f.fileName();
    };
    // The limit is 1048576 bytes and is inclusive: a file of exactly that size is accepted, and
    // one byte more is refused.
    const qint64 limit = 1 << 20;
    const QString atLimit = writeSized("limit.json", limit);
    const QString overLimit = writeSized("over.json", limit + 1);

    const struct {
        QString path;
        bool accepted;
    } cases[] = {
        {atLimit, true},
        {overLimit, false},
        {fifo, false},
        {QStringLiteral("/dev/zero"), false},
        {dir.path(), false},
    };
    for (const auto& c : cases) {
        // Names the path in a failure message, as the cases share the same two checks.
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        const QJsonObject request = KQInstanceChannel::makeRequest({}, {}, {}, c.path, &error);
        // Both checks use the same flag, so an accepted file must give a payload and no message,
        // and a refused one a message and no payload.
        EXPECT_EQ(request.value("push").isObject(), c.accepted);
        EXPECT_EQ(error.isEmpty(), c.accepted) << error.toStdString();
    }
}

} // namespace

#include "shell_app_test.moc"
