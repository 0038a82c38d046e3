// Login and registration screens driven through the sandbox.
#include "account_fixture.h"

#include "account/LoginViewController.h"
#include "account/RegiestViewController.h"
#include "account/SetupPasswordViewController.h"
#include "account/KQSocialLogin.h"
#include "platform/ui/screens/AlertController.h"
#include "core/util/KQValidation.h"

#include <QTest>

namespace {

// Drives the login and registration controllers through their fields and button actions, then
// checks three things: the HUD messages, the requests the sandbox server received, and the session
// held by KQUtils. The fixture keeps the navigation controller in nav, so a test can see which
// screen ends up on top. Replies arrive asynchronously, so tests wait for a visible effect before
// reading results. Anything scripted, such as a server reply or a social login client, has to be
// in place before the action that uses it.
class LoginScreen : public AccountScreenTest {
protected:
    // The social login client is set through a static function, so a lambda installed by one test
    // would otherwise still be there for the next.
    void TearDown() override {
        KQSocialLogin::setSocialLoginClient(nullptr);
        AccountScreenTest::TearDown();
    }
    LoginViewController* openLogin() {
        auto* login = new LoginViewController();
        nav = present(login);
        return login;
    }
    // Clears first because the number field can open already filled with the remembered mobile,
    // and typed characters would be added to it.
    void type(platform::TextField* f, const QString& text) {
        f->clear();
        test::typeText(f, text);
    }
    platform::NavigationController* nav = nullptr;
};

TEST_F(LoginScreen, OpeningLogsOutAndShowsTheRememberedNumber) {
    const DemoUser u = demoUser();
    // The session and the remembered number are stored before the screen is created, because
    // opening it is what must end the one and show the other.
    NimbUser::sharedInstance().setUserId(u.userId);
    NimbUser::sharedInstance().setAccessToken(u.accessToken);
    KQUtils::setLoginUserMobile(QStringLiteral("13912345678"));
    auto* login = openLogin();
    EXPECT_TRUE(KQUtils::currentUserId().isEmpty());
    EXPECT_EQ(login->telNumberTextField()->text(), QStringLiteral("13912345678"));
    EXPECT_TRUE(login->passwordTextField()->isSecureTextEntry());
}

TEST_F(LoginScreen, SuccessfulLoginClosesTheStackAndStartsTheSession) {
    const DemoUser u = demoUser();
    auto* login = openLogin();
    type(login->telNumberTextField(), u.mobile);
    // Two blanks in front and one behind, so the password comparison further down fails unless
    // both ends are trimmed.
    type(login->passwordTextField(), QStringLiteral("  ") + u.password + QStringLiteral(" "));
    // loginButton() is the tap action, while loginButtonView() is the widget. The disabled state
    // is read before any waiting, while the request is still pending.
    login->loginButton();
    EXPECT_FALSE(login->loginButtonView()->isEnabled());   // no second request while one runs
    ASSERT_TRUE(waitUntil([&] { return KQUtils::currentUserId() == u.userId; }));
    EXPECT_TRUE(hudSaid(QStringLiteral("success:登录成功")));
    const auto sent = server().received(QStringLiteral("Login"));
    // ASSERT rather than EXPECT, since the lines below index the first request.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json().value("password").toString(), u.password);   // trimmed
    EXPECT_TRUE(sent[0].path.startsWith(QStringLiteral("/ks-api/security/api")));
    EXPECT_EQ(KQUtils::lastLoginUserMobile(), u.mobile);
}

TEST_F(LoginScreen, InputRulesAndFailures) {
    auto* login = openLogin();
    struct Case { QString mobile, password, hud; bool remembered; };
    const Case cases[] = {
        {"1380000", "abc123", "error:手机号不合法", false},
        {"13700000001", "abc12", "error:密码不合法", true},     // the number is remembered before the password check
        {"13700000002", "abc12!", "error:密码不合法", true},
    };
    for (const Case& c : cases) {
        // Both records are wiped for each case. The last two cases expect the same message, so a
        // leftover from the one before would let the next pass without showing anything.
        KQUtils::clearHudHistory();
        platform::UserDefaults::standard().remove(QStringLiteral("lastLoginUserMobile"));
        login->telNumberTextField()->setText(c.mobile);
        login->passwordTextField()->setText(c.password);
        login->loginButton();
        EXPECT_TRUE(hudSaid(c.hud)) << c.mobile.toStdString();
        // Compares a comparison with the expected flag: for 1380000 the stored number must differ
        // from the typed one, for the other two it must equal it.
        EXPECT_EQ(KQUtils::lastLoginUserMobile() == KQUtils::trimString(c.mobile), c.remembered);
    }
    // Has to come before the wrong-password attempt below, which does send a Login request.
    EXPECT_TRUE(server().received(QStringLiteral("Login")).empty());

    // A wrong password: "登录失败", the button is enabled again.
    login->telNumberTextField()->setText(demoUser().mobile);
    // Letters and digits of sufficient length, so it gets past the input check that refused abc12
    // and abc12!, and the refusal comes from the server's reply.
    login->passwordTextField()->setText(QStringLiteral("wrong123"));
    login->loginButton();
    ASSERT_TRUE(waitForHud(QStringLiteral("error:登录失败")));
    EXPECT_TRUE(login->loginButtonView()->isEnabled());
    EXPECT_TRUE(KQUtils::currentUserId().isEmpty());
}

TEST_F(LoginScreen, UnknownUserIsOfferedRegistration) {
    auto* login = openLogin();
    login->telNumberTextField()->setText(QStringLiteral("13711112222"));
    login->passwordTextField()->setText(QStringLiteral("abc123"));
    login->loginButton();
    // The alert depends on the server's answer, so the test polls for its title before it checks
    // the button order and taps.
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().title == QStringLiteral("此用户未注册，点击注册"); }));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{"取消", "注册"}));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("注册")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<RegiestViewController*>(nav->topViewController()) != nullptr; }));
}

TEST_F(LoginScreen, MobileFieldFilterOnTyping) {
    auto* login = openLogin();
    auto* f = login->telNumberTextField();
    f->clear();
    // Thirteen digits go in and the first eleven stay: 1380000000012 becomes 13800000000. In the
    // second round the letter is dropped without stopping the digit after it, so 13a8 becomes 138.
    test::typeText(f, QStringLiteral("1380000000012"));
    EXPECT_EQ(f->text(), QStringLiteral("13800000000"));
    f->clear();
    test::typeText(f, QStringLiteral("13a8"));
    EXPECT_EQ(f->text(), QStringLiteral("138"));
}

TEST_F(LoginScreen, SocialLoginSendsTheProvidersFieldsAndLogsIn) {
    // Takes the provider's place and answers at once with status 200. The account's values all
    // differ, so a field sent under the wrong name shows up in the checks below.
    KQSocialLogin::setSocialLoginClient([](const QString&, bool, platform::ViewController*, KQSocialLogin::Answer a) {
        a(200, KQSocialAccount{QStringLiteral("wx-usid"), QStringLiteral("wx-open"), QStringLiteral("wx-union"),
                               QStringLiteral("微信名"), QStringLiteral("http://127.0.0.1/h.png")});
    });
    auto* login = openLogin();
    login->thirdLoginAction(2);
    ASSERT_TRUE(waitUntil([] { return !KQUtils::currentUserId().isEmpty(); }));
    const auto sent = server().received(QStringLiteral("GET /ks-api/login/other"));
    ASSERT_EQ(sent.size(), 1u);
    const QJsonObject q = sent[0].json();
    EXPECT_EQ(q.value("providerId").toString(), "weixin");
    // The openId parameter carries the account's first value, wx-usid, and not the second one,
    // wx-open.
    EXPECT_EQ(q.value("openId").toString(), "wx-usid");
    EXPECT_EQ(q.value("unionId").toString(), "wx-union");
    EXPECT_TRUE(hudSaid(QStringLiteral("success:登录成功")));
}

TEST_F(LoginScreen, SocialLoginReplyWithoutDataIsAFailure) {
    // Scripts a successful reply that carries no data, before the login is started. A success
    // status alone must not be taken for a login.
    server().script(QStringLiteral("GET /ks-api/login/other"), sandbox::Reply::ok());
    KQSocialLogin::setSocialLoginClient([](const QString&, bool, platform::ViewController*, KQSocialLogin::Answer a) {
        // The union id is left empty here, which is why the request checked at the end must not
        // contain that key at all.
        a(200, KQSocialAccount{QStringLiteral("q"), QStringLiteral("q-open"), {}, {}, {}});
    });
    auto* login = openLogin();
    login->thirdLoginAction(1);
    ASSERT_TRUE(waitForHud(QStringLiteral("error:登录失败")));
    // Read after the failure message has appeared, so a success message shown on the way there
    // would be caught too.
    EXPECT_FALSE(hudSaid(QStringLiteral("success:登录成功")));
    EXPECT_TRUE(KQUtils::currentUserId().isEmpty());
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(server().received(QStringLiteral("GET /ks-api/login/other"))[0].json().contains("unionId"));
}

// Adds nothing to LoginScreen; it gives the registration tests their own suite name while keeping
// openLogin, nav and the clean-up of the social client.
class RegistrationFlow : public LoginScreen {};

TEST_F(RegistrationFlow, EndToEndFromCodeToCompletion) {
    auto* reg = new RegiestViewController();
    nav = present(reg);
    const QString mobile = QStringLiteral("13766667777");
    reg->telNumberTextField()->setText(mobile);
    // Called by hand after setText, so the test does not depend on a programmatic change
    // triggering the check.
    reg->checkIsValidateMobile();
    reg->getCodeButton();
    EXPECT_FALSE(reg->getCodeButtonView()->isEnabled());
    // Waiting for 59 shows that the countdown has started, and the button title must carry the
    // same number.
    ASSERT_TRUE(waitUntil([&] { return reg->countdown().count() == 59; }));
    EXPECT_EQ(reg->getCodeButtonView()->currentTitle(), QStringLiteral("重新发送59"));

    // The number in the field changes after the request: the check still uses the one the code went to.
    reg->telNumberTextField()->setText(QStringLiteral("13766667778"));
    // The code is looked up under the original number, the one it was sent to, although the field
    // now ends in 8.
    reg->codeTextField()->setText(lastCode(mobile));
    reg->sureButton();
    SetupPasswordViewController* setup = nullptr;
    // The condition assigns and tests in one step: it holds once the top screen is of the wanted
    // type, and setup is then non-null for the rest of the test.
    ASSERT_TRUE(waitUntil([&] { return (setup = qobject_cast<SetupPasswordViewController*>(nav->topViewController())); }));
    EXPECT_EQ(server().received(QStringLiteral("CheckValidCode"))[0].json().value("mobile").toString(), mobile);
    EXPECT_EQ(setup->mobilNumber(), mobile);

    setup->passwordTextField()->setText(QStringLiteral("abc123"));
    setup->rePasswordTextField()->setText(QStringLiteral("abc1234"));
    setup->doneButton();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:密码不一致")));
    // The repeat field still holds abc1234, so this entry is both too short and different; the
    // format error has to be reported even so.
    setup->passwordTextField()->setText(QStringLiteral("ab1"));
    setup->doneButton();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:无效密码")));
    // Neither refused entry may reach the server. This has to be checked before the valid
    // submission below.
    EXPECT_TRUE(server().received(QStringLiteral("UserRegisterv110")).empty());

    // The same password typed twice with blanks around it matches; the trimmed one is sent.
    setup->passwordTextField()->setText(QStringLiteral(" abc123"));
    setup->rePasswordTextField()->setText(QStringLiteral(" abc123 "));
    setup->doneButton();
    ASSERT_TRUE(waitForHud(QStringLiteral("success:注册成功")));
    EXPECT_EQ(server().received(QStringLiteral("UserRegisterv110"))[0].json().value("password").toString(), "abc123");
    // Registration ends in a running session, whose user must be the one the server stored under
    // the original number.
    ASSERT_TRUE(waitUntil([] { return !KQUtils::currentUserId().isEmpty(); }));
    EXPECT_EQ(server().db().userIdForMobile(mobile), KQUtils::currentUserId());
    EXPECT_FALSE(server().received(QStringLiteral("UserRegisterv110"))[0].json().contains("inviteCode"));
}

TEST_F(RegistrationFlow, TakenNumberOffersLogin) {
    auto* login = openLogin();
    // Starting from the login screen matters: registration is pushed on the same stack, so going
    // back can be checked against this very login object.
    login->createAccount();
    RegiestViewController* reg = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (reg = qobject_cast<RegiestViewController*>(nav->topViewController())); }));
    const QString taken = demoUser().mobile;
    reg->telNumberTextField()->setText(taken);
    reg->getCodeButton();
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().title.startsWith(QStringLiteral("该手机号已被注册绑定")); }));
    // The alert says it all: the server's own message does not stay on top of it.
    EXPECT_FALSE(platform::ProgressHUD::isVisible()) << qPrintable(test::hudText());
    // A refused number gets no code, so no countdown may hold up another attempt.
    EXPECT_TRUE(reg->countdown().isIdle());
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("去登录")));
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == login; }));
    // The taken number travels back, so the user need not type it again.
    EXPECT_EQ(login->telNumberTextField()->text(), taken);
}

TEST_F(RegistrationFlow, CodeInputRules) {
    auto* reg = new RegiestViewController();
    nav = present(reg);
    reg->telNumberTextField()->setText(QStringLiteral("123"));
    reg->checkIsValidateMobile();
    EXPECT_TRUE(reg->getCodeButtonView()->isEnabled());   // grey but tappable
    reg->getCodeButton();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:请填写有效的手机号")));
    // The number set next is valid, so the request gets past the number check and stops at the
    // network check.
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::NotReachable);
    reg->telNumberTextField()->setText(QStringLiteral("13700000000"));
    reg->getCodeButton();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:请检查您的网络连接")));
    // Five digits are refused on the spot, and with a message about the code although the network
    // is still marked unreachable.
    reg->codeTextField()->setText(QStringLiteral("12345"));
    reg->sureButton();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:请填写有效验证码")));
    // Called without a name, received() covers every request, so none of the three refusals may
    // have contacted the server.
    EXPECT_TRUE(server().received().empty());
}

} // namespace
