// Login and payment passwords.
#include "sandbox/handlers/account_common.h"

#include "sandbox/Db.h"

namespace sandbox::account {
namespace {

// Two forms on the plain path:
//   change: {"oldPassword", "newPassword"} with the user's access token;
//   reset:  {"newPassword", "mobile"}, allowed only once, right after that number's code was checked
//           for a forgotten (or changed) password, and only from the device that checked it.
Registration modifyPassword("ModifyPassword", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString fresh = p.value(QStringLiteral("newPassword")).toString();
    if (!isLoginPassword(fresh))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("密码不合法"));
    if (p.contains(QStringLiteral("oldPassword"))) {
        if (ctx.userId.isEmpty())
            return Reply::fail(QString::fromLatin1(codes::kNotLoggedIn), QStringLiteral("请先登录"));
        const auto user = ctx.db.user(ctx.userId);
        if (!user || ctx.db.checkPassword(user->value(QStringLiteral("mobile")).toString(),
                                          p.value(QStringLiteral("oldPassword")).toString()) != ctx.userId)
            return Reply::fail(QString::fromLatin1(codes::kWrongPassword), QStringLiteral("原密码错误"));
        ctx.db.setPassword(ctx.userId, fresh);
        return Reply::ok();
    }
    const QString mobile = text(p, QStringLiteral("mobile"));
    const QString userId = ctx.db.userIdForMobile(mobile);
    if (!isMobile(mobile) || userId.isEmpty())
        return Reply::fail(QString::fromLatin1(kUserMissing), QStringLiteral("用户不存在"));
    if (!consumeCheckedNumber(ctx.db, mobile, r.signedDevice(), {ForgotPassword, ChangePassword}))
        return Reply::fail(QString::fromLatin1(kCodeWrong), QStringLiteral("请先验证手机号"));
    ctx.db.setPassword(userId, fresh);
    // Sessions opened with the old password end.
    ctx.db.revokeTokens(userId);
    return Reply::ok();
});

// {"newPaymentPW"[, "oldPaymentPW"]}: the old one is required once a payment password exists.
Registration modifyPaymentPW("ModifyPaymentPW", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString fresh = text(p, QStringLiteral("newPaymentPW"));
    if (!isPayPassword(fresh))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("支付密码须为6位数字"));
    if (hasPayPassword(ctx.db, ctx.userId)
        && !checkPayPassword(ctx.db, ctx.userId, text(p, QStringLiteral("oldPaymentPW"))))
        return Reply::fail(QString::fromLatin1(kPayPasswordWrong), QStringLiteral("原支付密码错误"));
    setPayPassword(ctx.db, ctx.userId, fresh);
    return Reply::ok();
});

// data: 1 when the user has a payment password, else 0.
Registration queryUserExistPaymentPW("QueryUserExistPaymentPW", Auth::User, [](const Request&, Context& ctx) {
    return Reply::ok(hasPayPassword(ctx.db, ctx.userId) ? 1 : 0);
});

} // namespace
} // namespace sandbox::account
