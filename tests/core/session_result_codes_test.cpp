// Central handling of result codes, the token refresh, push registration, the wallet and flavours.
#include "request_fixture.h"
#include "session_screens.h"

#include "core/session/SessionNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Notify.h"

namespace {

class ResultCodeTest : public CoreRequestTest {
protected:
    // Unlike the presenter tests, these all get a root at once, because the handling of a result
    // code may present a screen over it.
    void SetUp() override {
        CoreRequestTest::SetUp();
        registerStandInScreens();
        installRootTabBar();
    }
    // Sends a request that the sandbox answers with `code` and waits for its failure block.
    void answerWith(const QString& code, const QString& message = QString()) {
        // The sandbox action answers with the code it is sent. A null message leaves the key out
        // of the request, while an empty one is sent as an empty text; the last row of the table
        // below depends on this difference.
        QJsonObject params{{QStringLiteral("code"), code}};
        if (!message.isNull()) params.insert(QStringLiteral("message"), message);
        auto out = run(KQNetWorkApi::create(params, KQWebHost::baseUrl(), QStringLiteral("SandboxResultCode")));
        // A failed ASSERT leaves this helper only, and the calling test goes on with its next
        // line.
        ASSERT_TRUE(waitUntil([&] { return out->done(); }));
        ASSERT_EQ(out->failures, 1);
        // The failure block gets the server's whole reply, so a caller can still read the code
        // after the central handling has acted on it.
        ASSERT_EQ(out->reply.toObject().value(QStringLiteral("result")).toString(), code);
    }
};

TEST_F(ResultCodeTest, EachCodeActsAsTheTableSays) {
    // hud lists the messages expected in order, as kind and text joined by a colon. An empty
    // screen name means that nothing may be presented.
    struct Case { QString code; QString message; QStringList hud; QString screen; };
    // The message "x" is there to be ignored: codes with a fixed text must show that text and not
    // the server's. -77 stands for a code without its own entry, which shows the server's message,
    // or nothing when that is empty.
    const std::vector<Case> cases = {
        {QStringLiteral("-8"), QString(), {}, QStringLiteral("LoginViewController")},
        {QStringLiteral("-11"), QString(), {}, QStringLiteral("LoginViewController")},
        {QStringLiteral("-4"), QStringLiteral("x"), {QStringLiteral("error:用户名或密码有误")}, {}},
        {QStringLiteral("-25"), QStringLiteral("x"), {QStringLiteral("error:该医生问诊服务未开启")}, {}},
        {QStringLiteral("-102"), QStringLiteral("x"), {QStringLiteral("error:您已经预约过该医生的加号")}, {}},
        {QStringLiteral("-138"), QStringLiteral("x"), {QStringLiteral("error:您已经没有剩余的加号预订次数")}, {}},
        {QStringLiteral("-153"), QStringLiteral("x"), {QStringLiteral("error:验证码错误")}, {}},
        {QStringLiteral("-106"), QStringLiteral("x"), {QStringLiteral("error:有未结束的套餐或会员，不能购买一星会员服务")}, {}},
        {QStringLiteral("-149"), QStringLiteral("x"), {QStringLiteral("error:未预约该医生当天的加号")}, {}},
        {QStringLiteral("-210"), QStringLiteral("x"), {QStringLiteral("info:已签到")}, {}},
        {QStringLiteral("-5001"), QString(), {}, QStringLiteral("CompleteInfoViewController")},
        {QStringLiteral("-5011"), QString(), {}, QStringLiteral("InitializePEFViewController")},
        {QStringLiteral("-77"), QStringLiteral("别的错误"), {QStringLiteral("error:别的错误")}, {}},
        {QStringLiteral("-77"), QStringLiteral(""), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // The message history and the presented screen both outlast a round, and a screen left
        // standing would keep the next one from being presented.
        KQUtils::clearHudHistory();
        platform::Window::shared()->rootViewController()->dismissViewControllerAnimated(false);
        answerWith(c.code, c.message);
        if (!c.screen.isEmpty()) {
            // Waits instead of checking at once, because some of these screens come with a delay.
            EXPECT_TRUE(waitUntil([&] { return presentedScreenName() == c.screen; }));
        } else {
            runEventLoop(50);
            EXPECT_EQ(presentedScreenName(), QString());
        }
        // The whole history is compared, so the rows that lead to a screen also prove that no
        // message was shown with it.
        EXPECT_EQ(KQUtils::hudHistory(), c.hud);
    }
}

TEST_F(ResultCodeTest, DelayedPresentersWaitSixTenthsOfASecondAndShowTheMobileCellWhenThereIsNoMobile) {
    // The presenter decides by the stored mobile number, so it is cleared before the code arrives.
    KQUtils::setCurrentUserMobile(QString());
    answerWith(QStringLiteral("-5001"));
    // 300 ms is half of the 600 ms delay: the reply has been handled, but the screen must not be
    // there yet.
    runEventLoop(300);
    EXPECT_EQ(presentedScreenName(), QString());
    ASSERT_TRUE(waitUntil([&] { return presentedScreenName() == QLatin1String("CompleteInfoViewController"); }));
    EXPECT_TRUE(presentedScreen()->property("showMobileCell").toBool());
}

// The check for a presented screen has to hold for the immediate presenter (-11) and again when
// the delayed one (-5011) finally runs.
TEST_F(ResultCodeTest, NoSecondScreenWhileOneIsPresented) {
    answerWith(QStringLiteral("-8"));
    ASSERT_TRUE(waitUntil([&] { return presentedScreenName() == QLatin1String("LoginViewController"); }));
    platform::ViewController* first = platform::Window::shared()->rootViewController()->presentedViewController();
    answerWith(QStringLiteral("-11"));
    answerWith(QStringLiteral("-5011"));
    // 800 ms outlasts the 600 ms delay, so the screen for -5011 has had its chance to appear.
    runEventLoop(800);
    // Compares the controllers and not the names: a new login screen in place of the first would
    // have the same name.
    EXPECT_EQ(platform::Window::shared()->rootViewController()->presentedViewController(), first);
}

TEST_F(ResultCodeTest, SeveralExpiredTokenRepliesStartOneRefreshAndNothingIsResent) {
    const DemoUser u = logIn();
    // The token expires on the server only. The client keeps sending it and learns of the expiry
    // from the replies.
    server().expireToken(u.accessToken);
    QObject owner;
    int refreshed = 0;
    notify::observe<AccessTokenRenewed>(&owner, [&refreshed] { ++refreshed; });
    std::vector<std::shared_ptr<Outcome>> outs;
    // All three are started before the first wait, so no reply can renew the token between them.
    for (int i = 0; i < 3; ++i) outs.push_back(run(KQNetWorkApi::create(QJsonValue(), KQWebHost::baseUrl(), QStringLiteral("QueryUserMe"))));
    ASSERT_TRUE(waitUntil([&] { return std::all_of(outs.begin(), outs.end(), [](auto& o) { return o->done(); }); }));
    // Each caller still gets its own failure with -10. The refresh runs beside the requests and
    // does not hold their replies back.
    for (auto& o : outs) EXPECT_EQ(o->reply.toObject().value(QStringLiteral("result")).toString(), QLatin1String("-10"));
    ASSERT_TRUE(waitUntil([&] { return refreshed == 1; }));
    // Leaves time for a second refresh to reach the server, which the count below would then show.
    runEventLoop(100);
    EXPECT_EQ(server().received(QStringLiteral("ModifyAccessToken")).size(), 1u);
    // The refresh identifies the user by the refresh token from the login, since the access token
    // is the one that has expired.
    EXPECT_EQ(server().received(QStringLiteral("ModifyAccessToken")).front().json().value(QStringLiteral("refreshToken")).toString(),
              u.refreshToken);
    EXPECT_EQ(server().received(QStringLiteral("QueryUserMe")).size(), 3u) << "the refused requests are not repeated";
    EXPECT_NE(KQUtils::currentAccessToken(), u.accessToken);
    EXPECT_FALSE(KQUtils::currentAccessToken().isEmpty());
    // The flag has to fall after the refresh. While it is set, further -10 replies start no
    // refresh, and if it stayed set, the next expiry would go unanswered.
    EXPECT_FALSE(KQUtils::isRefreshingAccessToken());
    // The new token works.
    auto again = run(KQNetWorkApi::create(QJsonValue(), KQWebHost::baseUrl(), QStringLiteral("QueryUserMe")));
    ASSERT_TRUE(waitUntil([&] { return again->done(); }));
    EXPECT_EQ(again->successes, 1);
    // The observer counts into a local variable through a reference, so it is taken off before
    // that variable goes out of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(&owner);
}

// The refresh is a request like the others, so its own -10 passes through the same handling. If
// that started another refresh, the two would go on calling each other for as long as the server
// refuses.
TEST_F(ResultCodeTest, ExpiredTokenAnswerToTheRefreshItselfStartsNoOtherRefresh) {
    logIn();
    server().script(QStringLiteral("ModifyAccessToken"), sandbox::Reply::fail(QStringLiteral("-10"), QStringLiteral("登录已过期")));
    KQUtils::modifyAccessToken();
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("ModifyAccessToken")).empty(); }));
    // The wait above ends when the request has arrived. This gives the reply time to come back and
    // be handled before the count is taken.
    runEventLoop(300);
    EXPECT_EQ(server().received(QStringLiteral("ModifyAccessToken")).size(), 1u);
    EXPECT_FALSE(KQUtils::isRefreshingAccessToken());
    // A later "-10" may refresh again.
    KQUtils::modifyAccessToken();
    EXPECT_TRUE(waitUntil([&] { return server().received(QStringLiteral("ModifyAccessToken")).size() == 2; }));
}

// Hands the replies straight to the payment handler, without a request, so whatever reaches the
// sandbox would have been started by the handler itself.
TEST_F(ResultCodeTest, PaymentVariantIsQuietForItsList) {
    for (const char* code : {"-8", "-10", "-11", "-2", "-4", "-25", "-102", "-138", "-153", "-106", "-149", "-10000", "-210", "-5001"})
        KQUtils::handlePayErrorResultCode(QJsonObject{{QStringLiteral("result"), QLatin1String(code)}, {QStringLiteral("message"), QStringLiteral("m")}});
    EXPECT_TRUE(KQUtils::hudHistory().isEmpty());
    // -5011 is not in the quiet list. It is shown as a message, with an empty text after "error:"
    // because the reply has none, where the general handling would present the PEF screen.
    KQUtils::handlePayErrorResultCode(QJsonObject{{QStringLiteral("result"), QStringLiteral("-5011")}});
    EXPECT_EQ(KQUtils::hudHistory(), QStringList{QStringLiteral("error:")});
    // Longer than the 600 ms after which the general handling presents its delayed screens, so the
    // check below would catch one of those too.
    runEventLoop(800);
    EXPECT_EQ(presentedScreenName(), QString());
    // No request at all also means that -10 in the list started no token refresh.
    EXPECT_TRUE(server().received().empty());
}

TEST_F(ResultCodeTest, PushRegistration) {
    platform::UserDefaults::standard().setValue(QStringLiteral("pushDeviceToken"), QStringLiteral("reg-1"));
    KQUtils::modifyPushToken();   // logged out: the registration is forgotten
    EXPECT_FALSE(platform::UserDefaults::standard().contains(QStringLiteral("pushDeviceToken")));
    logIn();
    // A request sent after the login shows that the forgotten registration is gone from the
    // headers too, not just from the defaults.
    auto out = run(KQNetWorkApi::create(QJsonValue(), KQWebHost::baseUrl(), QStringLiteral("QueryUserMe")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    EXPECT_FALSE(server().received(QStringLiteral("QueryUserMe")).front().headers.contains(QStringLiteral("pushtoken")));

    platform::UserDefaults::standard().setValue(QStringLiteral("pushDeviceToken"), QStringLiteral("reg-2"));
    // Logged in, the same call now sends the registration. The new token travels in the pushToken
    // header, where the check below reads it.
    KQUtils::modifyPushToken();
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("ModifyPushToken")).empty(); }));
    const sandbox::Request r = server().received(QStringLiteral("ModifyPushToken")).front();
    EXPECT_EQ(r.method, QLatin1String("POST"));
    EXPECT_EQ(r.header(QStringLiteral("pushToken")), QLatin1String("reg-2"));
}

TEST_F(ResultCodeTest, WalletQueryFillsTheFiguresAndAlwaysCallsBack) {
    logIn();
    // Starts from a value other than 0, so that the 0 checked below must come from the reply.
    KQUtils::setCurrentUserKsCoin(9);
    // This request is scripted and looked up by method and path: its label is Chinese, so it
    // carries no action name to go by. The amounts come as numbers and as text, and "8" has to
    // read as 8.0.
    server().script(QStringLiteral("GET /ks-api/user/fund_info"),
                    sandbox::Reply::ok(QJsonObject{{QStringLiteral("allAmount"), 10.5}, {QStringLiteral("availableBalance"), QStringLiteral("8")},
                                                   {QStringLiteral("enabledWithdrawal"), 3}, {QStringLiteral("frozenAmount"), 2.5}}));
    Spy<> done;
    KQUtils::queryAccountBalanceWithCompleteBlock(done.callback());
    ASSERT_TRUE(done.wait());
    const sandbox::Request r = server().received(QStringLiteral("GET /ks-api/user/fund_info")).at(0);
    EXPECT_FALSE(r.headers.contains(QStringLiteral("actionname"))) << "a Chinese label is no action name";
    EXPECT_EQ(KQUtils::currentUserAllAmount(), 10.5);
    EXPECT_EQ(KQUtils::currentUserAccountBalance(), 8.0);
    EXPECT_EQ(KQUtils::currentUserEnabledWithdrawal(), 3.0);
    EXPECT_EQ(KQUtils::currentUserExpectedIncome(), 2.5);
    EXPECT_EQ(NimbUser::sharedInstance().ksCoin(), 0.0) << "a reply without ksCoin sets 0";

    // Neither the status nor the body is usable here. The callback still has to come, or a screen
    // waiting for it would hang, and the figures of the last good reply stay as they were.
    server().script(QStringLiteral("GET /ks-api/user/fund_info"), sandbox::Reply::raw("boom", 500));
    Spy<> failed;
    KQUtils::queryAccountBalanceWithCompleteBlock(failed.callback());
    ASSERT_TRUE(failed.wait());
    EXPECT_EQ(KQUtils::currentUserAllAmount(), 10.5);
}

// The bundle identifier decides the flavour, and it is read anew with each call: the values change
// after the second setIdentifier() within the same process.
TEST_F(ResultCodeTest, FlavourValues) {
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient"));
    EXPECT_EQ(KQUtils::channelType(), 1);
    EXPECT_EQ(KQUtils::platformType(), 6);
    EXPECT_TRUE(KQUtils::jPushProduction());
    EXPECT_EQ(KQUtils::jPushChannel(), QLatin1String("AppStore"));
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient.inhouse"));
    EXPECT_EQ(KQUtils::channelType(), 2);
    EXPECT_EQ(KQUtils::platformType(), 2);
    EXPECT_FALSE(KQUtils::jPushProduction());
    EXPECT_EQ(KQUtils::jPushChannel(), QLatin1String("Enterprise"));
    // The key is checked by its length alone, which is enough to notice a cut or empty value.
    EXPECT_EQ(KQUtils::jPushAppKey().size(), 24);
    EXPECT_EQ(KQUtils::patchDefaultRSAPublicKey().size(), 266);
}

TEST_F(ResultCodeTest, LastLoginMobile) {
    KQUtils::setLoginUserMobile(QStringLiteral("13800000000"));
    // An empty number, as after a logout, does not overwrite the stored one, so the last mobile
    // can still be offered at the next login.
    KQUtils::setLoginUserMobile(QString());
    EXPECT_EQ(KQUtils::lastLoginUserMobile(), QLatin1String("13800000000"));
}

} // namespace
