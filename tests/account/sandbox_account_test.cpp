// The sandbox's account operations, driven over HTTP as the app would call them.
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/account_common.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

class SandboxAccount : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that is not listening.
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    // One request; returns the reply envelope (empty on a transport failure).
    QJsonObject send(const QString& method, const QString& path, const QString& action, const QJsonObject& params,
                     const QString& token = {}) {
        QUrl url(server.baseUrl() + path);
        QByteArray body;
        // A GET carries its parameters in the query, each turned into text (160 becomes "160"),
        // and keeps an empty body. The other methods send them as compact JSON.
        if (method == QLatin1String("GET")) {
            QUrlQuery q;
            for (auto it = params.begin(); it != params.end(); ++it)
                q.addQueryItem(it.key(), it.value().toVariant().toString());
            url.setQuery(q);
        } else {
            body = QJsonDocument(params).toJson(QJsonDocument::Compact);
        }
        QNetworkRequest req(url);
        // Seconds with six decimals, so 1714521600123 ms becomes "1714521600.123000". The text is
        // formatted once because the header and the signature must use the very same characters.
        const QString ts = QString::asprintf("%f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        req.setRawHeader("kidfv", "11111111-2222-4333-8444-555555555555");
        req.setRawHeader("timestamp", ts.toUtf8());
        // The signature is made by the server's own function over the body without its backslashes
        // and the timestamp. A GET signs empty bytes, as its parameters are in the URL.
        req.setRawHeader("sign", sandbox::Server::signatureFor(method == QLatin1String("GET") ? QByteArray()
                                                               : sandbox::Server::stripBackslashes(body), ts).toUtf8());
        // The action name and the token are sent only when given, so a test for a missing token
        // sends no header at all instead of an empty one.
        if (!action.isEmpty())
            req.setRawHeader("actionName", action.toUtf8());
        if (!token.isEmpty())
            req.setRawHeader("accessToken", token.toUtf8());
        QNetworkReply* reply = nam.sendCustomRequest(req, method.toUtf8(), body);
        // The nested loop makes the call synchronous. It ends when the reply finishes or after ten
        // seconds. Without a readable JSON object the result is empty, and the caller's check of
        // the result code then fails. The loop is also the timer's context object, so a timer
        // still pending is dropped when the loop is destroyed.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return out;
    }
    // Operations are told apart by the actionName header, not by the path; secure only chooses
    // between the two paths. Whether an action belongs on the secure one is up to the caller.
    QJsonObject action(const QString& name, const QJsonObject& params, const QString& token = {}, bool secure = false) {
        return send(QStringLiteral("POST"), secure ? QStringLiteral("/ks-api/security/api") : QStringLiteral("/ks-api/api/"),
                    name, params, token);
    }
    // Result codes are strings, negative ones for refusals. A missing field gives an empty string,
    // which equals none of the codes expected here.
    static QString result(const QJsonObject& o) { return o.value(QStringLiteral("result")).toString(); }

    // Asks for a code and then reads it from the server's database, in place of the text message a
    // user would get. The purposes used in these tests are 1 for registration, 2 for changing the
    // number, 4 for a forgotten password and 5 for binding. The parameter is spelled scence in the
    // request.
    QString requestCode(const QString& mobile, int purpose) {
        const QJsonObject r = action(QStringLiteral("SendValidCode"),
                                     {{QStringLiteral("mobile"), mobile}, {QStringLiteral("scence"), purpose}}, {}, true);
        EXPECT_EQ(result(r), QStringLiteral("1")) << r.value(QStringLiteral("message")).toString().toStdString();
        return sandbox::account::lastCode(server.db(), mobile);
    }
    // Trades a fresh code for the ticket that the check returns in data. Registration and binding
    // send this ticket in their validCode field. The password reset and the change of number send
    // none and rely on the check having taken place, so their tests ignore the returned value.
    QString ticketFor(const QString& mobile, int purpose) {
        const QString code = requestCode(mobile, purpose);
        const QJsonObject r = action(QStringLiteral("CheckValidCode"),
                                     {{QStringLiteral("mobile"), mobile}, {QStringLiteral("validCode"), code}});
        EXPECT_EQ(result(r), QStringLiteral("1"));
        return r.value(QStringLiteral("data")).toString();
    }
    // The whole registration: code, ticket, then the account. The ticket must come from purpose 1
    // and from the same number.
    QJsonObject registerUser(const QString& mobile, const QString& password) {
        const QString ticket = ticketFor(mobile, 1);
        return action(QStringLiteral("UserRegisterv110"),
                      {{QStringLiteral("mobile"), mobile}, {QStringLiteral("password"), password},
                       {QStringLiteral("validCode"), ticket}}, {}, true);
    }

    // gtest builds a new fixture, and so a new server, for each test. nam is declared after the
    // server and is therefore destroyed before it.
    sandbox::Server server{QString(), false};
    QNetworkAccessManager nam;
};

TEST_F(SandboxAccount, RegistrationEndToEndThenLogin) {
    const QJsonObject reg = registerUser(QStringLiteral("13900000001"), QStringLiteral("abc123"));
    ASSERT_EQ(result(reg), QStringLiteral("1"));
    const QJsonObject data = reg.value(QStringLiteral("data")).toObject();
    EXPECT_FALSE(data.value(QStringLiteral("id")).toString().isEmpty());
    EXPECT_FALSE(data.value(QStringLiteral("accessToken")).toString().isEmpty());
    EXPECT_FALSE(data.value(QStringLiteral("refreshToken")).toString().isEmpty());
    // The default of true makes a missing field fail the check; with the usual default of false it
    // would pass unnoticed. The firstLogin check after the second login does the same.
    EXPECT_FALSE(data.value(QStringLiteral("completion")).toBool(true));
    EXPECT_TRUE(data.value(QStringLiteral("firstLogin")).toBool());

    // The password is stored as a hash, never as typed.
    const auto stored = server.db().queryOne(QStringLiteral("SELECT password FROM users WHERE mobile = ?"),
                                             {QStringLiteral("13900000001")});
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->value(QStringLiteral("password")).toString().contains(QStringLiteral("abc123")));

    // The same credentials as at registration. The registration already counted as the first
    // login, so this one must report false.
    const QJsonObject login = action(QStringLiteral("Login"),
                                     {{QStringLiteral("mobile"), QStringLiteral("13900000001")},
                                      {QStringLiteral("password"), QStringLiteral("abc123")}}, {}, true);
    EXPECT_EQ(result(login), QStringLiteral("1"));
    EXPECT_FALSE(login.value(QStringLiteral("data")).toObject().value(QStringLiteral("firstLogin")).toBool(true));
}

// Each row has a single reason to fail. The wrong password is well formed, so it is refused for
// not matching (-4), and the short number comes with a well-formed password, so the number alone
// causes the -400.
TEST_F(SandboxAccount, LoginFailures) {
    server.createUser(QStringLiteral("13900000002"), QStringLiteral("secret1"));
    struct Case { QString mobile, password, result, message; };
    const Case cases[] = {
        {QStringLiteral("13900000009"), QStringLiteral("secret1"), QStringLiteral("-3"), QStringLiteral("用户不存在")},
        {QStringLiteral("13900000002"), QStringLiteral("wrong11"), QStringLiteral("-4"), QStringLiteral("用户名或密码有误")},
        {QStringLiteral("1390000"), QStringLiteral("secret1"), QStringLiteral("-400"), QStringLiteral("手机号不合法")},
    };
    for (const Case& c : cases) {
        const QJsonObject r = action(QStringLiteral("Login"), {{QStringLiteral("mobile"), c.mobile},
                                                               {QStringLiteral("password"), c.password}}, {}, true);
        EXPECT_EQ(result(r), c.result) << c.mobile.toStdString();
        EXPECT_EQ(r.value(QStringLiteral("message")).toString(), c.message);
    }
}

// Purposes 1, 2 and 5 need a number without an account, and purpose 4 needs one with an account.
// The rows share one server and run in order: 13900000004 stays unknown throughout, because
// sending a code creates no user. Purpose 9 is not a known one and is refused like a malformed
// number.
TEST_F(SandboxAccount, CodesByPurposeAndTakenNumber) {
    server.createUser(QStringLiteral("13900000003"), QStringLiteral("secret1"));
    struct Case { QString mobile; int purpose; QString result; };
    const Case cases[] = {
        {QStringLiteral("13900000003"), 1, QStringLiteral("-5")},   // registration of a taken number
        {QStringLiteral("13900000003"), 5, QStringLiteral("-5")},   // binding a taken number
        {QStringLiteral("13900000003"), 2, QStringLiteral("-5")},   // changing to a taken number
        {QStringLiteral("13900000003"), 4, QStringLiteral("1")},    // forgotten password of a known number
        {QStringLiteral("13900000004"), 4, QStringLiteral("-3")},   // forgotten password of an unknown number
        {QStringLiteral("13900000004"), 1, QStringLiteral("1")},
        {QStringLiteral("12345"), 1, QStringLiteral("-400")},
        {QStringLiteral("13900000004"), 9, QStringLiteral("-400")},
    };
    for (const Case& c : cases) {
        const QJsonObject r = action(QStringLiteral("SendValidCode"),
                                     {{QStringLiteral("mobile"), c.mobile}, {QStringLiteral("scence"), c.purpose}}, {}, true);
        EXPECT_EQ(result(r), c.result) << c.mobile.toStdString() << " purpose " << c.purpose;
    }
}

// A used, an expired, a wrong and a locked code all get the same answer, -153. Each part therefore
// starts with a fresh code, so that only the condition under test can explain the refusal.
TEST_F(SandboxAccount, CodeIsSingleUseExpiresAndLocksAfterWrongTries) {
    const QString mobile = QStringLiteral("13900000005");
    auto check = [&](const QString& code) {
        return result(action(QStringLiteral("CheckValidCode"),
                             {{QStringLiteral("mobile"), mobile}, {QStringLiteral("validCode"), code}}));
    };
    QString code = requestCode(mobile, 1);
    ASSERT_EQ(code.size(), 6);
    EXPECT_EQ(check(code), QStringLiteral("1"));
    EXPECT_EQ(check(code), QStringLiteral("-153"));   // used up

    code = requestCode(mobile, 1);
    // Ages the stored code directly, so the test need not wait for its lifetime to pass.
    sandbox::account::expireCode(server.db(), mobile);
    EXPECT_EQ(check(code), QStringLiteral("-153"));   // expired

    code = requestCode(mobile, 1);
    // The wrong guess must differ from the real code, which could by chance be 000000; in that
    // case 111111 is used.
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    // Uses up the permitted number of tries. The correct code afterwards must fail too, which
    // shows that the lock lies on the code and does not merely count wrong guesses.
    for (int i = 0; i < sandbox::account::kMaxCodeAttempts; ++i)
        EXPECT_EQ(check(wrong), QStringLiteral("-153"));
    EXPECT_EQ(check(code), QStringLiteral("-153"));   // void after too many wrong tries

    // The debug page shows the live code.
    code = requestCode(mobile, 1);
    const QJsonObject page = send(QStringLiteral("GET"), QStringLiteral("/ks-api/debug/sms"), {},
                                  {{QStringLiteral("mobile"), mobile}});
    EXPECT_EQ(page.value(QStringLiteral("data")).toObject().value(QStringLiteral("code")).toString(), code);
}

// The ticket is bound to the number it was issued for: 13900000007 is refused with -153 although
// the ticket itself is real.
TEST_F(SandboxAccount, RegistrationNeedsTheTicketOfThatNumber) {
    const QString ticket = ticketFor(QStringLiteral("13900000006"), 1);
    // Another number cannot use it, a made-up one is refused, and a weak password is refused.
    const QJsonObject other = action(QStringLiteral("UserRegisterv110"),
                                     {{QStringLiteral("mobile"), QStringLiteral("13900000007")},
                                      {QStringLiteral("password"), QStringLiteral("abc123")},
                                      {QStringLiteral("validCode"), ticket}}, {}, true);
    EXPECT_EQ(result(other), QStringLiteral("-153"));
    // Here number and ticket match, so the -400 comes from the password, which is too short and
    // holds a character that is neither letter nor digit.
    const QJsonObject weak = action(QStringLiteral("UserRegisterv110"),
                                    {{QStringLiteral("mobile"), QStringLiteral("13900000006")},
                                     {QStringLiteral("password"), QStringLiteral("ab!")},
                                     {QStringLiteral("validCode"), ticket}}, {}, true);
    EXPECT_EQ(result(weak), QStringLiteral("-400"));
    // A refused registration must leave no account behind.
    EXPECT_TRUE(server.db().userIdForMobile(QStringLiteral("13900000006")).isEmpty());
}

// ModifyPassword works in two ways. With the old password it needs the user's token; with a mobile
// number instead it needs no token, but a code for that number must have been checked before.
TEST_F(SandboxAccount, PasswordChangeAndReset) {
    const QString mobile = QStringLiteral("13900000010");
    const QString uid = server.createUser(mobile, QStringLiteral("old123"));
    const QString token = server.issueToken(uid);
    auto modify = [&](const QJsonObject& p, const QString& t) { return result(action(QStringLiteral("ModifyPassword"), p, t)); };

    // A wrong old password gives -4 and a missing token -8. Both come before the successful
    // change, while old123 is still the valid password, so each refusal has only its own cause.
    EXPECT_EQ(modify({{QStringLiteral("oldPassword"), QStringLiteral("bad123")}, {QStringLiteral("newPassword"), QStringLiteral("new123")}}, token),
              QStringLiteral("-4"));
    EXPECT_EQ(modify({{QStringLiteral("oldPassword"), QStringLiteral("old123")}, {QStringLiteral("newPassword"), QStringLiteral("new123")}}, {}),
              QStringLiteral("-8"));
    EXPECT_EQ(modify({{QStringLiteral("oldPassword"), QStringLiteral("old123")}, {QStringLiteral("newPassword"), QStringLiteral("new123")}}, token),
              QStringLiteral("1"));
    // checkPassword() returns the id of the matching user, so this also shows that the password
    // belongs to the same account.
    EXPECT_EQ(server.db().checkPassword(mobile, QStringLiteral("new123")), uid);

    // A reset without a checked code is refused; after the check it works once.
    const QJsonObject reset{{QStringLiteral("mobile"), mobile}, {QStringLiteral("newPassword"), QStringLiteral("reset1")}};
    EXPECT_EQ(modify(reset, {}), QStringLiteral("-153"));
    // Called for its effect only: the server remembers that the code of this number was checked.
    // The reset carries no ticket, and the first successful one uses that permission up, so the
    // identical request after it gets -153.
    ticketFor(mobile, 4);
    EXPECT_EQ(modify(reset, {}), QStringLiteral("1"));
    EXPECT_EQ(server.db().checkPassword(mobile, QStringLiteral("reset1")), uid);
    EXPECT_EQ(modify(reset, {}), QStringLiteral("-153"));
    // The reset ended the sessions of the old password.
    EXPECT_NE(server.db().checkAccessToken(token), sandbox::Db::TokenState::Valid);
}

// The first payment password needs no old one, but once it exists, leaving out the old one gives
// -20. "12345a" has the right length and is refused because all six characters must be digits.
TEST_F(SandboxAccount, PaymentPassword) {
    const QString uid = server.createUser(QStringLiteral("13900000011"), QStringLiteral("pass123"));
    const QString token = server.issueToken(uid);
    auto exists = [&] { return action(QStringLiteral("QueryUserExistPaymentPW"), {}, token, true).value(QStringLiteral("data")).toInt(); };
    auto modify = [&](const QJsonObject& p) { return result(action(QStringLiteral("ModifyPaymentPW"), p, token, true)); };
    EXPECT_EQ(exists(), 0);
    EXPECT_EQ(modify({{QStringLiteral("newPaymentPW"), QStringLiteral("12345a")}}), QStringLiteral("-400"));
    EXPECT_EQ(modify({{QStringLiteral("newPaymentPW"), QStringLiteral("123456")}}), QStringLiteral("1"));
    EXPECT_EQ(exists(), 1);
    EXPECT_EQ(modify({{QStringLiteral("newPaymentPW"), QStringLiteral("654321")}}), QStringLiteral("-20"));
    EXPECT_EQ(modify({{QStringLiteral("oldPaymentPW"), QStringLiteral("123456")}, {QStringLiteral("newPaymentPW"), QStringLiteral("654321")}}),
              QStringLiteral("1"));
    // The same query without a token is refused with -8.
    EXPECT_EQ(result(action(QStringLiteral("QueryUserExistPaymentPW"), {}, {}, true)), QStringLiteral("-8"));
}

// A platform user is recognised by provider and open id. The first login creates the account, and
// the same query again must return the same id with firstLogin false.
TEST_F(SandboxAccount, SocialLoginCreatesOneAccountPerPlatformUser) {
    auto other = [&](const QJsonObject& q) { return send(QStringLiteral("GET"), QStringLiteral("/ks-api/login/other"), QStringLiteral("第三方登录"), q); };
    const QJsonObject q{{QStringLiteral("providerId"), QStringLiteral("weixin")}, {QStringLiteral("openId"), QStringLiteral("wx-usid")},
                        {QStringLiteral("unionId"), QStringLiteral("union-1")}, {QStringLiteral("userName"), QStringLiteral("微信用户")},
                        {QStringLiteral("headUrl"), QStringLiteral("http://127.0.0.1/head.png")}};
    const QJsonObject first = other(q);
    ASSERT_EQ(result(first), QStringLiteral("1"));
    const QJsonObject d1 = first.value(QStringLiteral("data")).toObject();
    EXPECT_TRUE(d1.value(QStringLiteral("firstLogin")).toBool());
    const QJsonObject again = other(q).value(QStringLiteral("data")).toObject();
    EXPECT_EQ(again.value(QStringLiteral("id")), d1.value(QStringLiteral("id")));
    EXPECT_FALSE(again.value(QStringLiteral("firstLogin")).toBool(true));
    const auto user = server.db().user(d1.value(QStringLiteral("id")).toString());
    ASSERT_TRUE(user);
    // The platform's user name becomes the real name of the new account.
    EXPECT_EQ(user->value(QStringLiteral("realName")).toString(), QStringLiteral("微信用户"));
    // The account has no mobile number yet, and mobileForDisplay() must give empty text for
    // whatever its mobile field holds.
    EXPECT_TRUE(sandbox::account::mobileForDisplay(user->value(QStringLiteral("mobile")).toString()).isEmpty());

    // An unknown provider and a missing open id are both refused as bad parameters, since either
    // would leave no account to look up.
    EXPECT_EQ(result(other({{QStringLiteral("providerId"), QStringLiteral("facebook")}, {QStringLiteral("openId"), QStringLiteral("x")}})),
              QStringLiteral("-400"));
    EXPECT_EQ(result(other({{QStringLiteral("providerId"), QStringLiteral("qq")}})), QStringLiteral("-400"));
}

// Starts from a social account, which has no number, so the token and the id come from its login
// reply and not from createUser().
TEST_F(SandboxAccount, BindMobileAndChangeMobile) {
    const QJsonObject social = send(QStringLiteral("GET"), QStringLiteral("/ks-api/login/other"), {},
                                    {{QStringLiteral("providerId"), QStringLiteral("qq")}, {QStringLiteral("openId"), QStringLiteral("qq-1")}})
                                   .value(QStringLiteral("data")).toObject();
    const QString token = social.value(QStringLiteral("accessToken")).toString();
    const QString uid = social.value(QStringLiteral("id")).toString();
    const QString mobile = QStringLiteral("13900000020");
    // Built once, with the ticket inside, so that sending the same object a second time replays a
    // used ticket.
    const QJsonObject bind{{QStringLiteral("mobile"), mobile}, {QStringLiteral("password"), QStringLiteral("bind123")},
                           {QStringLiteral("validCode"), ticketFor(mobile, 5)}};
    EXPECT_EQ(result(send(QStringLiteral("PUT"), QStringLiteral("/ks-api/user/mobile"), QStringLiteral("绑定手机号"), bind, token)),
              QStringLiteral("1"));
    // The new number and password must lead to the id of the social login: binding extends the
    // existing account and does not create another.
    EXPECT_EQ(server.db().checkPassword(mobile, QStringLiteral("bind123")), uid);
    // The ticket was used up.
    EXPECT_EQ(result(send(QStringLiteral("PUT"), QStringLiteral("/ks-api/user/mobile"), {}, bind, token)), QStringLiteral("-153"));

    const QString next = QStringLiteral("13900000021");
    // ModifyMobile carries no ticket. It is refused until a code of purpose 2 has been checked for
    // the new number, and then the identical request succeeds.
    EXPECT_EQ(result(action(QStringLiteral("ModifyMobile"), {{QStringLiteral("newMobile"), next}}, token)), QStringLiteral("-153"));
    ticketFor(next, 2);
    EXPECT_EQ(result(action(QStringLiteral("ModifyMobile"), {{QStringLiteral("newMobile"), next}}, token)), QStringLiteral("1"));
    EXPECT_EQ(server.db().userIdForMobile(next), uid);
}

// Follows one user through several updates, so the order matters: each step relies on the values
// and rewards left by those before it.
TEST_F(SandboxAccount, BaseInfoRewardsAndFinalValues) {
    const QString uid = server.createUser(QStringLiteral("13900000030"), QStringLiteral("pass123"));
    const QString token = server.issueToken(uid);
    auto put = [&](const QJsonObject& p) {
        return send(QStringLiteral("PUT"), QStringLiteral("/ks-api/user/baseinfo"), QStringLiteral("修改用户基本信息"), p, token);
    };
    // A name alone does not complete the profile, so the update succeeds with an empty data
    // object.
    QJsonObject r = put({{QStringLiteral("realName"), QStringLiteral("张三")}});
    EXPECT_EQ(result(r), QStringLiteral("1"));
    EXPECT_TRUE(r.value(QStringLiteral("data")).toObject().isEmpty());

    r = put({{QStringLiteral("sex"), QStringLiteral("女")}, {QStringLiteral("birthDate"), QStringLiteral("1990-02-03")},
             {QStringLiteral("height"), 160}, {QStringLiteral("weight"), 50}});
    ASSERT_EQ(result(r), QStringLiteral("1")) << r.value(QStringLiteral("message")).toString().toStdString();
    // Whole objects are compared, so an extra or a missing key fails as well as a wrong amount.
    EXPECT_EQ(r.value(QStringLiteral("data")).toObject(), (QJsonObject{{QStringLiteral("coin"), 10}, {QStringLiteral("exp"), 5}}));
    // The reward comes once; the same values may be sent again, others are refused.
    r = put({{QStringLiteral("sex"), QStringLiteral("女")}, {QStringLiteral("height"), 161}});
    EXPECT_EQ(result(r), QStringLiteral("1"));
    EXPECT_TRUE(r.value(QStringLiteral("data")).toObject().isEmpty());
    // Sex and birth date are final once set, and a different value gives -21. Height is not: the
    // update just before changed it from 160 to 161.
    EXPECT_EQ(result(put({{QStringLiteral("sex"), QStringLiteral("男")}})), QStringLiteral("-21"));
    EXPECT_EQ(result(put({{QStringLiteral("birthDate"), QStringLiteral("1991-02-03")}})), QStringLiteral("-21"));
    // Tomorrow also differs from the stored birth date, yet the answer is -400 and not -21: an
    // impossible date is refused as such before the rule of final values applies. Counting from
    // the current date keeps it in the future on whatever day the test runs.
    EXPECT_EQ(result(put({{QStringLiteral("birthDate"), QDate::currentDate().addDays(1).toString(QStringLiteral("yyyy-MM-dd"))}})),
              QStringLiteral("-400"));
    EXPECT_EQ(result(put({{QStringLiteral("height"), -3}})), QStringLiteral("-400"));

    // The first picture brings a reward of its own, with experience but no coins.
    r = put({{QStringLiteral("headUrl"), QStringLiteral("http://127.0.0.1/oss/b/k.jpg")}});
    EXPECT_EQ(r.value(QStringLiteral("data")).toObject(), (QJsonObject{{QStringLiteral("coin"), 0}, {QStringLiteral("exp"), 5}}));
    const auto user = server.db().user(uid);
    // Still 161, so the refused height of -3 was not stored.
    EXPECT_EQ(user->value(QStringLiteral("height")).toInt(), 161);
    EXPECT_EQ(user->value(QStringLiteral("photoUrl")).toString(), QStringLiteral("http://127.0.0.1/oss/b/k.jpg"));
    // 5 for the completed profile and 5 for the picture; the repeated values in between added
    // nothing.
    EXPECT_EQ(user->value(QStringLiteral("ksExp")).toInt(), 10);
}

} // namespace
