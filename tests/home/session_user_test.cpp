// The session: storage of every field, parsing server dictionaries, the login hand-over, the user
// queries and logout.
#include "core/request_fixture.h"
#include "core/session_screens.h"

#include "core/model/CachedActionModel.h"
#include "core/session/KQSessionHooks.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Notify.h"

#include <QPushButton>
#include "platform/services/SecretStore.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "core/model/AttentionDoctorModel.h"
#include "core/route/HomeRoutes.h"
#include "home/HomeFeature.h"
#include "home/NimbHomeRecommendDoctorView.h"


// The recommendation card shown by the pop-up manager, if any.
inline NimbHomeRecommendDoctorView* shownRecommendationCard() {
    // qobject_cast gives null both for no view and for a pop-up of another class, so a non-null
    // result means this very card is the manager's view.
    return qobject_cast<NimbHomeRecommendDoctorView*>(KQPopupViewManager::sharedInstance().view());
}

namespace {

// Records the names of four session notifications in the order they are posted, so that a test can
// compare the whole sequence with a list. The session, the notification center and the pop-up
// manager are shared by the process, which is why TearDown has to detach the observers and close a
// pop-up left open.
class SessionTest : public CoreRequestTest {
protected:
    void SetUp() override {
        CoreRequestTest::SetUp();
        registerStandInScreens();
        // The observers capture this copy of the shared pointer, not the fixture, so the list
        // lives as long as any closure that appends to it.
        auto posted = m_posted;
        // The unnamed parameter exists only so that N is deduced from the argument:
        // record(LoggedIn{}) observes LoggedIn and the value itself is unused.
        auto record = [&]<typename N>(N) {
            notify::observe<N>(&m_owner, [posted] { posted->append(notify::nameOf<N>()); });
        };
        record(LoggedIn{});
        record(UserInfoChanged{});
        record(LoggedOut{});
        record(AccessTokenRenewed{});
    }
    void TearDown() override {
        // The observers are registered under the address of m_owner, so they must go before the
        // fixture and that address do.
        platform::NotificationCenter::defaultCenter().removeObserver(&m_owner);
        // A card left in the shared manager would make shownRecommendationCard() succeed at once
        // in the next test.
        if (KQPopupViewManager::sharedInstance().isShown()) KQPopupViewManager::sharedInstance().popView();
        CoreRequestTest::TearDown();
    }
    NimbUser& user() { return NimbUser::sharedInstance(); }
    QStringList posted() const { return *m_posted; }

    // Serves only as the identity under which the observers are added and removed.
    QObject m_owner;
    std::shared_ptr<QStringList> m_posted = std::make_shared<QStringList>();
};

TEST_F(SessionTest, FreshInstallationIsLoggedOutAndQueriesSendNothing) {
    EXPECT_TRUE(user().userId().isNull());
    EXPECT_TRUE(KQUtils::currentUserId().isNull());
    EXPECT_EQ(user().height(), 0);
    EXPECT_EQ(user().ksCoin(), 0.0);
    EXPECT_TRUE(user().realName().isNull());
    Spy<bool> done;
    // Both queries share one spy: without a user id neither may call back, not even with false.
    user().queryUserWithCompletionBlock(done.callback());
    user().queryNimbUserDetailWithCompletionBlock(done.callback());
    // Nothing is expected to happen, so there is no condition to wait for; the loop runs for 100
    // ms to give a stray request or callback time to show up.
    runEventLoop(100);
    EXPECT_TRUE(done.isEmpty());
    EXPECT_TRUE(server().received().empty());
}

// reloadFromStorage() plays the restart: what is read after it must come from storage and not from
// the values set just before.
TEST_F(SessionTest, EveryFieldSurvivesARestartAndNilRemovesTheKey) {
    user().setHeight(172);
    user().setRealName(QStringLiteral("张三"));
    user().setAccountBalance(12.5);
    user().setHealthPlanDoctorName(QStringLiteral("李医生"));
    user().setAccessToken(QStringLiteral("secret-access"));
    user().setRefreshToken(QStringLiteral("secret-refresh"));
    // The counter-check for the reload: this field is not stored, so its null value afterwards
    // shows that the values in memory were really dropped.
    user().setVideoUrl(QStringLiteral("memory only"));
    user().reloadFromStorage();
    EXPECT_EQ(user().height(), 172);
    EXPECT_EQ(user().realName(), QStringLiteral("张三"));
    EXPECT_EQ(user().accountBalance(), 12.5);
    EXPECT_EQ(user().healthPlanDoctorName(), QStringLiteral("李医生"));
    EXPECT_EQ(user().accessToken(), QLatin1String("secret-access"));
    EXPECT_EQ(user().refreshToken(), QLatin1String("secret-refresh"));
    EXPECT_TRUE(user().videoUrl().isNull());

    // A null string removes the key instead of storing an empty value, so contains() is asked
    // rather than value().
    user().setRealName(QString());
    EXPECT_FALSE(platform::UserDefaults::standard().contains(QStringLiteral("realName")));
    // The tokens are in the secret store and nowhere in the user defaults.
    auto& defaults = platform::UserDefaults::standard();
    // Both tokens start with "secret-", so scanning the values finds a leaked token under whatever
    // key it was stored.
    for (const QString& key : defaults.allKeys()) {
        const QString value = defaults.value(key).toString();
        EXPECT_FALSE(value.contains(QLatin1String("secret-"))) << key.toStdString();
    }
    EXPECT_EQ(platform::SecretStore::shared().get(QLatin1String(NimbUser::kTokenService), QStringLiteral("accessToken")),
              QByteArray("secret-access"));
    // Clearing the token must also erase the stored secret, or the next reload would bring it
    // back.
    user().setAccessToken(QString());
    EXPECT_TRUE(platform::SecretStore::shared().get(QLatin1String(NimbUser::kTokenService), QStringLiteral("accessToken")).isEmpty());
}

TEST_F(SessionTest, ParsingTakesOnlyWhatTheDictionaryHolds) {
    user().setGender(QStringLiteral("女"));
    user().setHeight(160);
    // Only age is present, so height and gender must keep their values. The age arrives as text
    // and is readable both as the string "35" and as the number 35.
    NimbUser::parseFromDictionary(QJsonObject{{QStringLiteral("age"), QStringLiteral("35")}});
    EXPECT_EQ(user().ageString(), QLatin1String("35"));
    EXPECT_EQ(user().age(), 35);
    EXPECT_EQ(user().height(), 160);
    EXPECT_EQ(user().gender(), QStringLiteral("女"));
    // Mixes the forms a server may send: a null sex and an array as weight are skipped, the text
    // "175" becomes the number 175, and the numeric id 42 becomes the string "42".
    NimbUser::parseFromDictionary(QJsonObject{{QStringLiteral("sex"), QJsonValue()}, {QStringLiteral("attentions"), 3},
                                              {QStringLiteral("records"), 12}, {QStringLiteral("height"), QStringLiteral("175")},
                                              {QStringLiteral("weight"), QJsonArray{}}, {QStringLiteral("id"), 42}});
    EXPECT_EQ(user().gender(), QStringLiteral("女"));
    EXPECT_EQ(user().attentionDoctorNumber(), 3);
    EXPECT_EQ(user().inquiryRecords(), 12);
    EXPECT_EQ(user().height(), 175);
    EXPECT_EQ(user().weight(), 0) << "a value of the wrong type is ignored";
    EXPECT_EQ(user().userId(), QLatin1String("42"));
    // Numbers past the 64-bit range clamp instead of wrapping into nonsense.
    NimbUser::parseFromDictionary(QJsonObject{{QStringLiteral("height"), 1.7e308}, {QStringLiteral("weight"), -1.7e308}});
    // 1.7e308 is far above the largest qint64, about 9.2e18. Casting such a double straight to an
    // integer is undefined in C++, so the range has to be checked before the conversion.
    EXPECT_EQ(user().height(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(user().weight(), std::numeric_limits<qint64>::min());
}

// Follows one login through its two phases: what is stored and posted inside the call, then the
// two user queries and the announcements that come with their replies.
TEST_F(SessionTest, LoginHandOverStoresStartsAndAnnouncesInOrder) {
    installRootTabBar();
    const DemoUser u = demoUser();
    const QJsonObject data{{QStringLiteral("id"), u.userId}, {QStringLiteral("accessToken"), u.accessToken},
                           {QStringLiteral("refreshToken"), u.refreshToken}, {QStringLiteral("firstLogin"), false}};
    EXPECT_TRUE(user().userLoginWithParams(data, true));
    EXPECT_EQ(posted(), (QStringList{notify::nameOf<LoggedIn>(), notify::nameOf<UserInfoChanged>()}))
        << "announced in the call, before any reply";
    EXPECT_EQ(user().userId(), u.userId);
    EXPECT_EQ(KQUtils::currentAccessToken(), u.accessToken);
    ASSERT_TRUE(waitUntil([&] {
        return !server().received(QStringLiteral("QueryUserMe")).empty() && !server().received(QStringLiteral("QueryUserInfo")).empty();
    }));
    // The request already carries the new token, so the token has to be stored before the queries
    // start.
    EXPECT_EQ(server().received(QStringLiteral("QueryUserMe")).front().header(QStringLiteral("accessToken")), u.accessToken);
    // One UserInfoChanged was posted inside the call and two more follow once the two queries are
    // answered, which makes 3.
    ASSERT_TRUE(waitUntil([&] { return posted().count(notify::nameOf<UserInfoChanged>()) == 3; }));
    EXPECT_EQ(user().mobilNumber(), u.mobile);
    // Outlasts the 0.6 s after which the completion screen would appear. With no completion entry
    // and firstLogin false, neither that screen nor the followed-doctor query may come.
    runEventLoop(800);
    EXPECT_EQ(presentedScreenName(), QString());
    EXPECT_TRUE(server().received(QStringLiteral("GET /ks-api/attention/list/weixin")).empty());
}

// Puts the features' session steps back however the test ends.
struct SavedSessionHooks {
    // Copied when the guard is constructed, so the guard must be declared before a test changes
    // the hooks.
    KQSessionHooks saved = KQSessionHooks::shared();
    ~SavedSessionHooks() { KQSessionHooks::shared() = saved; }
};

TEST_F(SessionTest, HandOverRunsTheFeatureStepsBetweenTheQueriesAndTheAnnouncements) {
    SavedSessionHooks restore;
    QStringList steps;
    // The hook notes how many notifications were out when it ran, which turns the order of steps
    // into text that can be compared.
    KQSessionHooks::shared().pullUnreceivedEvents = [&] {
        // The queue's flush is called just before the pull and runs until its replies are in.
        if (CachedActionModel::isFlushing()) steps << QStringLiteral("flush, %1 posted").arg(posted().size());
        steps << QStringLiteral("pull, %1 posted").arg(posted().size());
    };
    const DemoUser u = demoUser();
    ASSERT_TRUE(user().userLoginWithParams(QJsonObject{{QStringLiteral("id"), u.userId}, {QStringLiteral("accessToken"), u.accessToken}}, true));
    // One call of the hook writes both entries: the flush was already under way, and 0 posted
    // means LoggedIn had not been announced yet.
    EXPECT_EQ(steps, (QStringList{"flush, 0 posted", "pull, 0 posted"}));
    EXPECT_EQ(posted(), (QStringList{notify::nameOf<LoggedIn>(), notify::nameOf<UserInfoChanged>()}));
}

TEST_F(SessionTest, WithoutTheFeaturesTheirStepsDoNothing) {
    SavedSessionHooks restore;
    // Default-constructed hooks take the place of the features' steps; the login must still
    // succeed and announce itself in the same order.
    KQSessionHooks::shared() = KQSessionHooks();
    // Nor the home's card (its route), given back afterwards.
    route::remove<RecommendDoctorCardRoute>();
    struct RestoreHomeRoutes {
        // Running this in a destructor registers the routes again even when an ASSERT leaves the
        // test early.
        ~RestoreHomeRoutes() { registerHomeRoutes(); }
    } restoreRoutes;
    installRootTabBar();
    const DemoUser u = demoUser();
    ASSERT_TRUE(user().userLoginWithParams(QJsonObject{{QStringLiteral("id"), u.userId}, {QStringLiteral("accessToken"), u.accessToken},
                                                       {QStringLiteral("firstLogin"), true}},
                                           true));
    EXPECT_EQ(posted(), (QStringList{notify::nameOf<LoggedIn>(), notify::nameOf<UserInfoChanged>()}));
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("QueryUserInfo")).empty(); }));
    // No followed-doctor query and no card; an empty list still selects home, with nothing shown.
    EXPECT_TRUE(server().received(QStringLiteral("GET /ks-api/attention/list/weixin")).empty());
    // Called directly, because the follow-up that would normally lead here does not run in this
    // test.
    KQUtils::showRecommendDoctorCard();
    EXPECT_EQ(shownRecommendationCard(), nullptr);
}

TEST_F(SessionTest, ReplyWithoutUserIdIsNoLogin) {
    // The id decides: an access token alone is refused before anything is stored, posted or sent.
    EXPECT_FALSE(user().userLoginWithParams(QJsonObject{{QStringLiteral("accessToken"), QStringLiteral("t")}}, true));
    EXPECT_TRUE(posted().isEmpty());
    EXPECT_TRUE(KQUtils::currentUserId().isNull());
    runEventLoop(100);
    EXPECT_TRUE(server().received().empty());
}

TEST_F(SessionTest, IncompleteInformationWaitsForTheCompletionScreenBeforeTheFirstLoginFollowUp) {
    installRootTabBar();
    const DemoUser u = demoUser();
    const QJsonObject data{{QStringLiteral("id"), u.userId}, {QStringLiteral("accessToken"), u.accessToken},
                           {QStringLiteral("completion"), false}, {QStringLiteral("firstLogin"), true}};
    user().userLoginWithParams(data, true);
    // 300 ms is half of the 0.6 s delay, so the screen must not be there yet.
    runEventLoop(300);
    EXPECT_EQ(presentedScreenName(), QString()) << "0.6 s later, not at once";
    ASSERT_TRUE(waitUntil([&] { return presentedScreenName() == QLatin1String("CompleteInfoViewController"); }));
    platform::ViewController* screen = presentedScreen();
    // The screen asks for a mobile number only when the session has none.
    EXPECT_EQ(screen->property("showMobileCell").toBool(), user().mobilNumber().isEmpty());
    EXPECT_TRUE(screen->property("isRegiestered").toBool());
    EXPECT_TRUE(server().received(QStringLiteral("GET /ks-api/attention/list/weixin")).empty());
    // The block is the rest of the login, handed to the screen as a property. It is copied out
    // here so that it can still be called after the screen is dismissed.
    const KQVoidBlock block = screen->property("block").value<KQVoidBlock>();
    ASSERT_TRUE(block);
    // Dismissed before the block runs, as the follow-up ends in showing something of its own over
    // the tabs.
    platform::Window::shared()->rootViewController()->dismissViewControllerAnimated(false);
    block();
    EXPECT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("GET /ks-api/attention/list/weixin")).empty(); }));
    // No followed doctors: the follow-up ends with the recommendation over the home tab.
    EXPECT_TRUE(waitUntil([&] { return shownRecommendationCard() != nullptr; }));
}

// Uses the same reply as the previous test; only the second argument differs. False suppresses the
// completion screen and the first-login follow-up, while the user queries still go out.
TEST_F(SessionTest, RegistrationHandOverStartsNoCompletionAndNoFollowUp) {
    installRootTabBar();
    const DemoUser u = demoUser();
    user().userLoginWithParams(QJsonObject{{QStringLiteral("id"), u.userId}, {QStringLiteral("accessToken"), u.accessToken},
                                           {QStringLiteral("completion"), false}, {QStringLiteral("firstLogin"), true}},
                               false);
    runEventLoop(900);
    EXPECT_EQ(presentedScreenName(), QString());
    EXPECT_TRUE(server().received(QStringLiteral("GET /ks-api/attention/list/weixin")).empty());
    EXPECT_FALSE(server().received(QStringLiteral("QueryUserMe")).empty());
}

TEST_F(SessionTest, FirstLoginWithFollowedDoctorsPresentsThem) {
    installRootTabBar();
    const DemoUser u = logIn();
    // The followed doctor must be on the server before the check, which asks for the list and
    // chooses between the doctors' screen and the recommendation.
    server().db().saveRecord(u.userId, sandbox::kind::attention,
                             QJsonObject{{QStringLiteral("id"), QStringLiteral("d1")}, {QStringLiteral("name"), QStringLiteral("王医生")}});
    user().checkFirstLoginWithParams(QJsonObject{{QStringLiteral("firstLogin"), true}});
    ASSERT_TRUE(waitUntil([&] { return presentedScreenName() == QLatin1String("WechatAttentionDoctorsViewController"); }));
    const auto list = presentedScreen()->property("attentionList").value<QList<AttentionDoctorModel>>();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.front().doctorId, QLatin1String("d1"));
    EXPECT_EQ(list.front().name, QStringLiteral("王医生"));
    // The saved record names only id and name, yet the model must also carry the user it belongs
    // to.
    EXPECT_EQ(list.front().currentUserId, u.userId);
}

TEST_F(SessionTest, FirstLoginWithoutFollowedDoctorsSelectsHomeAndShowsTheRecommendation) {
    platform::TabBarController* tabs = installRootTabBar();
    // Starts away from home, so that index 0 later proves the follow-up switched the tab.
    tabs->setSelectedIndex(2);
    logIn();
    user().checkFirstLoginWithParams(QJsonObject{{QStringLiteral("firstLogin"), true}});
    ASSERT_TRUE(waitUntil([&] { return shownRecommendationCard() != nullptr; }));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    auto& popup = KQPopupViewManager::sharedInstance();
    EXPECT_FALSE(popup.canTouchPop());
    EXPECT_TRUE(popup.animation());
    EXPECT_EQ(popup.popAnimateType(), 0);
    const double height = platform::Window::shared()->size().height();
    // The card is centred vertically: in a window 800 high, a card of 400 starts at (800 - 400) /
    // 2 = 200. As height is a double, an odd difference keeps its half.
    EXPECT_DOUBLE_EQ(popup.positionY(), (height - shownRecommendationCard()->height()) / 2);
    // Its close button closes it.
    shownRecommendationCard()->closeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !KQPopupViewManager::sharedInstance().isShown(); }));
}

TEST_F(SessionTest, QueriesReportTheirOutcome) {
    logIn();
    // Changed on the server after the login, so the name can reach the session only through the
    // query below.
    server().db().updateProfile(NimbUser::sharedInstance().userId(), QJsonObject{{QStringLiteral("realName"), QStringLiteral("演示")}});
    Spy<bool> me;
    user().queryUserWithCompletionBlock(me.callback());
    ASSERT_TRUE(me.wait());
    EXPECT_TRUE(std::get<0>(me.last()));
    EXPECT_EQ(user().realName(), QStringLiteral("演示"));

    // A successful reply without data still counts as a failed query, so the callback gets false.
    server().script(QStringLiteral("QueryUserInfo"), sandbox::Reply::ok());
    Spy<bool> noData;
    user().queryNimbUserDetailWithCompletionBlock(noData.callback());
    ASSERT_TRUE(noData.wait());
    EXPECT_FALSE(std::get<0>(noData.last()));

    server().script(QStringLiteral("QueryUserMe"), sandbox::Reply::fail(QStringLiteral("-99"), QString()));
    Spy<bool> failed;
    user().queryUserWithCompletionBlock(failed.callback());
    ASSERT_TRUE(failed.wait());
    EXPECT_FALSE(std::get<0>(failed.last()));
    EXPECT_EQ(user().realName(), QStringLiteral("演示")) << "a failed query leaves the session as it was";
}

TEST_F(SessionTest, LogoutSendsTheClosingTokenThenClearsEverything) {
    const DemoUser u = logIn();
    user().setHeight(170);
    Spy<bool> done;
    user().userLogoutWithBlock(done.callback());
    // Checked without waiting: the block has run by the time the call returns, so logout does not
    // depend on the server's answer.
    ASSERT_EQ(done.count(), 1);
    EXPECT_TRUE(std::get<0>(done.last()));
    EXPECT_TRUE(KQUtils::currentUserId().isNull());
    EXPECT_EQ(user().height(), 0);
    EXPECT_TRUE(user().accessToken().isEmpty());
    EXPECT_EQ(KQUtils::hudHistory(), QStringList{QStringLiteral("success:注销成功")});
    // The exact list also shows that logIn() posts none of the observed notifications.
    EXPECT_EQ(posted(), (QStringList{notify::nameOf<LoggedOut>(), notify::nameOf<UserInfoChanged>()}));
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("Logout")).empty(); }));
    // The request reaches the server after the session was cleared and still carries the old
    // token, so the token must be taken before the clearing.
    EXPECT_EQ(server().received(QStringLiteral("Logout")).front().header(QStringLiteral("accessToken")), u.accessToken);
}

TEST_F(SessionTest, LogoutWhileOfflineStillCompletes) {
    logIn();
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::NotReachable);
    Spy<bool> done;
    user().userLogoutWithBlock(done.callback());
    // Logging out locally must not wait for a connection: the block still runs once, inside the
    // call, and reports success.
    ASSERT_EQ(done.count(), 1);
    EXPECT_TRUE(std::get<0>(done.last()));
    EXPECT_TRUE(KQUtils::currentUserId().isNull());
    EXPECT_EQ(KQUtils::hudHistory(), QStringList{QStringLiteral("success:注销成功")});
}

} // namespace
