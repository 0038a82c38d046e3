// The session's operations: token refresh, push registration, the two user queries, logout, the
// wallet figures, and a way to answer any result code.
#include "sandbox/Age.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDate>

namespace sandbox {
namespace {

// Answers the signed-in user's session calls from the stored profile: the handlers read or change
// it through ctx.db, and both user queries build their answer in userReply. Token refresh and the
// result-code call use Auth::None, so they work without a signed-in user; the others take the user
// from ctx.userId. Handlers keep no state of their own between requests: what must last goes
// through the database. This helper lets a field arrive as a JSON string or number, and gives an
// empty string for anything else.
QString text(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble());
    return QString();
}

// The user as the client's session reads it.
QJsonObject userReply(Context& ctx, bool detail) {
    // A missing user yields an empty object, which both queries still send as a success.
    const auto user = ctx.db.user(ctx.userId);
    if (!user) return {};
    const QJsonObject p = *user;
    QJsonObject o;
    o.insert(QStringLiteral("id"), ctx.userId);
    // Inserting an undefined value leaves the key out, so a profile without a mobile gives a reply
    // without one.
    o.insert(QStringLiteral("mobile"), p.value(QStringLiteral("mobile")));
    o.insert(QStringLiteral("realName"), p.value(QStringLiteral("realName")));
    o.insert(QStringLiteral("photoUrl"), p.value(QStringLiteral("photoUrl")));
    // Both totals are counted from the user's records at each call, so they follow additions and
    // removals without a stored counter.
    o.insert(QStringLiteral("attentions"), ctx.db.countRecords(ctx.userId, kind::attention));
    o.insert(QStringLiteral("records"), ctx.db.countRecords(ctx.userId, kind::inquiry));
    if (p.contains(QStringLiteral("ksExp"))) o.insert(QStringLiteral("ksExp"), p.value(QStringLiteral("ksExp")));
    if (detail) {
        // "birthday" wins over "birthDate" when both are filled, but the reply uses the key
        // "birthDate" for either.
        const QString birthday = text(p, "birthday").isEmpty() ? text(p, "birthDate") : text(p, "birthday");
        const QDate born = QDate::fromString(birthday, QStringLiteral("yyyy-MM-dd"));
        // A date in another form, such as "1990/05/01", does not parse, and then both age and
        // birthDate are left out.
        if (born.isValid()) {
            // The age follows the server's clock and time zone, not the host's local date, so a
            // shifted server clock shifts the age too.
            const int age = ageOnDate(born, dateInServerZone(ctx.server.now()));
            o.insert(QStringLiteral("age"), QString::number(age));
            o.insert(QStringLiteral("birthDate"), birthday);
        }
        const QJsonValue sex = p.value(QStringLiteral("sex"));
        // A stored number is turned into a word: 1 gives 男, any other number 女. A stored string
        // passes unchanged.
        if (sex.isDouble()) o.insert(QStringLiteral("sex"), sex.toInt() == 1 ? QStringLiteral("男") : QStringLiteral("女"));
        else if (sex.isString()) o.insert(QStringLiteral("sex"), sex);
        for (const char* key : {"height", "weight", "recoveryPlanStreamFormId"})
            if (p.contains(QLatin1String(key))) o.insert(QLatin1String(key), p.value(QLatin1String(key)));
    }
    return o;
}

Registration modifyAccessToken("ModifyAccessToken", Auth::None, [](const Request& r, Context& ctx) {
    const QString refresh = r.json().value(QStringLiteral("refreshToken")).toString();
    // A missing or non-string refreshToken also reads as empty here and gets the same login-again
    // code as a token the database turns down.
    if (refresh.isEmpty())
        return Reply::fail(QString::fromLatin1(codes::kLoginAgain), QStringLiteral("登录已过期，请重新登录"));
    const QString token = ctx.db.refreshAccessToken(refresh);
    if (token.isEmpty())
        return Reply::fail(QString::fromLatin1(codes::kLoginAgain), QStringLiteral("登录已过期，请重新登录"));
    return Reply::ok(token);
});

Registration modifyPushToken("ModifyPushToken", Auth::User, [](const Request& r, Context& ctx) {
    // The token is taken from the request header, not from the body.
    ctx.db.updateProfile(ctx.userId, QJsonObject{{QStringLiteral("pushToken"), r.header(QStringLiteral("pushToken"))}});
    return Reply::ok();
});

Registration queryUserMe("QueryUserMe", Auth::User, [](const Request&, Context& ctx) {
    return Reply::ok(userReply(ctx, false));
});

Registration queryUserInfo("QueryUserInfo", Auth::User, [](const Request&, Context& ctx) {
    return Reply::ok(userReply(ctx, true));
});

Registration logout("Logout", Auth::User, [](const Request&, Context& ctx) {
    // Only the user id is passed, so the logout cannot single out the token this request came
    // with.
    ctx.db.revokeTokens(ctx.userId);
    return Reply::ok();
});

Registration fundInfo("GET", "/ks-api/user/fund_info", Auth::User, [](const Request&, Context& ctx) {
    // Without a stored user the object is empty and every figure below becomes 0.
    const QJsonObject p = ctx.db.user(ctx.userId).value_or(QJsonObject());
    // Only JSON numbers count: a missing field or a numeric string gives 0.
    auto number = [&p](const char* key) { return p.value(QLatin1String(key)).toDouble(); };
    return Reply::ok(QJsonObject{
        {QStringLiteral("allAmount"), number("allAmount")},
        {QStringLiteral("availableBalance"), number("accountBalance")},
        {QStringLiteral("enabledWithdrawal"), number("enabledWithdrawal")},
        {QStringLiteral("frozenAmount"), number("frozenAmount")},
        {QStringLiteral("ksCoin"), number("ksCoin")},
    });
});

// Answers the result code given as "code" (any method; parameters in the body or the query), with
// the given "message" or the server's text for that code. Lets tests and demos drive every code.
Registration resultCode("SandboxResultCode", Auth::None, [](const Request& r, Context&) {
    const QJsonObject p = r.json();
    // Both -10 and "-10" end up as the key "-10" used in the table.
    const QString code = text(p, "code");
    if (code.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("缺少参数 code"));
    static const QHash<QString, QString> messages = {
        {QStringLiteral("-4"), QStringLiteral("用户名或密码有误")},
        {QStringLiteral("-8"), QStringLiteral("请先登录")},
        {QStringLiteral("-10"), QStringLiteral("登录已过期")},
        {QStringLiteral("-11"), QStringLiteral("登录已过期，请重新登录")},
        {QStringLiteral("-25"), QStringLiteral("该医生问诊服务未开启")},
        {QStringLiteral("-102"), QStringLiteral("您已经预约过该医生的加号")},
        {QStringLiteral("-106"), QStringLiteral("有未结束的套餐或会员，不能购买一星会员服务")},
        {QStringLiteral("-138"), QStringLiteral("您已经没有剩余的加号预订次数")},
        {QStringLiteral("-149"), QStringLiteral("未预约该医生当天的加号")},
        {QStringLiteral("-153"), QStringLiteral("验证码错误")},
        {QStringLiteral("-210"), QStringLiteral("已签到")},
        {QStringLiteral("-5001"), QStringLiteral("请完善个人资料")},
        {QStringLiteral("-5011"), QStringLiteral("请初始化PEF")},
    };
    // Presence decides, not content: an empty "message" stays empty. Without one, "-153" answers
    // 验证码错误, while a code outside the table gets an empty text.
    const QString message = p.contains(QStringLiteral("message")) ? text(p, "message") : messages.value(code);
    return Reply::fail(code, message);
});

} // namespace
} // namespace sandbox
