// SMS verification codes. The sandbox sends nothing: it keeps the last code of each number, prints
// it to its log and shows it on the debug page GET /ks-api/debug/sms?mobile=... (loopback peers only).
#include "sandbox/handlers/account_common.h"

#include "sandbox/Db.h"

#include <QDebug>

namespace sandbox::account {
namespace {

// {"mobile", "scence"}: 1 registration, 2 new mobile, 3 password change, 4 forgotten password, 5 binding.
Registration sendValidCode("SendValidCode", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString mobile = text(p, QStringLiteral("mobile"));
    const int purpose = text(p, QStringLiteral("scence")).toInt();
    if (!isMobile(mobile))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("手机号不合法"));
    if (purpose < Register || purpose > BindMobile)
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("参数错误"));
    const bool registered = !ctx.db.userIdForMobile(mobile).isEmpty();
    if (registered && (purpose == Register || purpose == ChangeMobile || purpose == BindMobile))
        return Reply::fail(QString::fromLatin1(kMobileTaken), QStringLiteral("该手机号已注册"));
    if (!registered && (purpose == ChangePassword || purpose == ForgotPassword))
        return Reply::fail(QString::fromLatin1(kUserMissing), QStringLiteral("用户不存在"));
    const QString code = issueCode(ctx.db, mobile, purpose);
    qInfo().noquote() << QStringLiteral("sandbox: SMS code for %1 (purpose %2): %3").arg(mobile).arg(purpose).arg(code);
    return Reply::ok();
});

// {"mobile", "validCode"} -> data: the verification value that the next request carries as "validCode".
Registration checkValidCode("CheckValidCode", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const auto ticket = checkCode(ctx.db, text(p, QStringLiteral("mobile")), text(p, QStringLiteral("validCode")),
                                  r.signedDevice());
    if (!ticket)
        return Reply::fail(QString::fromLatin1(kCodeWrong), QStringLiteral("验证码错误"));
    return Reply::ok(*ticket);
});

// A developer page, not an operation of the platform: unsigned, for this machine only (DebugPage).
DebugPage debugSms("/ks-api/debug/sms", [](const Request& r, Context& ctx) {
    const QString mobile = r.query.queryItemValue(QStringLiteral("mobile"), QUrl::FullyDecoded).trimmed();
    const QString code = lastCode(ctx.db, mobile);
    if (code.isEmpty())
        return Reply::fail(QString::fromLatin1(kCodeWrong), QStringLiteral("没有有效的验证码"));
    return Reply::ok(QJsonObject{{QStringLiteral("mobile"), mobile}, {QStringLiteral("code"), code}});
});

} // namespace
} // namespace sandbox::account
