// Password login, registration and social-platform login. Each success answers the login
// dictionary {"id", "accessToken", "refreshToken", "completion", "firstLogin"}.
#include "sandbox/handlers/account_common.h"

#include "sandbox/Db.h"

namespace sandbox::account {
namespace {

// Goes from number format to known number to password, each with its own result code, so an
// unknown number is answered differently from a wrong password. Tokens are issued only after all
// three pass.
Registration login("Login", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString mobile = text(p, QStringLiteral("mobile"));
    // Read without text(), so spaces are kept and a password sent as a JSON number becomes empty.
    const QString password = p.value(QStringLiteral("password")).toString();
    if (!isMobile(mobile))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("手机号不合法"));
    if (ctx.db.userIdForMobile(mobile).isEmpty())
        return Reply::fail(QString::fromLatin1(kUserMissing), QStringLiteral("用户不存在"));
    const QString userId = ctx.db.checkPassword(mobile, password);
    if (userId.isEmpty())
        return Reply::fail(QString::fromLatin1(codes::kWrongPassword), QStringLiteral("用户名或密码有误"));
    return Reply::ok(loginData(ctx, userId, false));
});

// {"password", "mobile", "validCode"[, "inviteCode"]}: "validCode" is the value CheckValidCode gave.
Registration registerUser("UserRegisterv110", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString mobile = text(p, QStringLiteral("mobile"));
    const QString password = p.value(QStringLiteral("password")).toString();
    if (!isMobile(mobile))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("手机号不合法"));
    // The format and the taken-number checks come before the ticket is touched, so a user who
    // fails them can correct the input and send the same validCode again.
    if (!isLoginPassword(password))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("密码不合法"));
    if (!ctx.db.userIdForMobile(mobile).isEmpty())
        return Reply::fail(QString::fromLatin1(kMobileTaken), QStringLiteral("该手机号已注册"));
    // The ticket must belong to this same number and come from a code issued for Register; one
    // from a ForgotPassword code is refused as a wrong code. It is spent here, so if createUser
    // fails below, a new code is needed.
    if (!consumeTicket(ctx.db, mobile, text(p, QStringLiteral("validCode")), {Register}))
        return Reply::fail(QString::fromLatin1(kCodeWrong), QStringLiteral("验证码错误"));
    QJsonObject profile;
    const QString invite = text(p, QStringLiteral("inviteCode"));
    if (!invite.isEmpty())
        profile.insert(QStringLiteral("inviteCode"), invite);
    const QString userId = ctx.db.createUser(mobile, password, profile);
    if (userId.isEmpty())
        return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("注册失败"));
    return Reply::ok(loginData(ctx, userId, true));
});

// GET ?providerId=sinaweibo|qq|weixin&openId=...&userName=...&headUrl=...[&unionId=...]
Registration loginOther("GET", "/ks-api/login/other", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString provider = text(p, QStringLiteral("providerId"));
    const QString openId = text(p, QStringLiteral("openId"));
    // Provider names are compared exactly, including case. They become part of the stored key, so
    // only these three can ever reach the social table from here.
    if ((provider != QLatin1String("sinaweibo") && provider != QLatin1String("qq") && provider != QLatin1String("weixin"))
        || openId.isEmpty())
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("参数错误"));
    // A WeChat account is the same person across apps by its union id when it has one.
    const QString unionId = text(p, QStringLiteral("unionId"));
    // The "u:" prefix keeps union ids apart from open ids under the same provider. For weixin,
    // openId "o1" with unionId "x9" gives "u:x9"; without a union id it gives "o1". The other
    // providers use openId even if a unionId is sent.
    const QString key = provider == QLatin1String("weixin") && !unionId.isEmpty() ? QStringLiteral("u:") + unionId : openId;
    QString userId = socialUser(ctx.db, provider, key);
    const bool first = userId.isEmpty();
    // Name and picture are taken only when the account is created; later logins ignore them, so
    // they do not overwrite the stored profile.
    if (first) {
        QJsonObject profile;
        const QString name = text(p, QStringLiteral("userName"));
        const QString head = text(p, QStringLiteral("headUrl"));
        if (!name.isEmpty())
            profile.insert(QStringLiteral("realName"), name);
        if (!head.isEmpty())
            profile.insert(QStringLiteral("photoUrl"), head);
        // Must use the same key as the lookup above, or the next login would not find this account
        // and would try to create another.
        userId = createSocialUser(ctx.db, provider, key, profile);
        if (userId.isEmpty())
            return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("登录失败"));
    }
    // The firstLogin flag is true just for the request that created the account.
    return Reply::ok(loginData(ctx, userId, first));
});

} // namespace
} // namespace sandbox::account
