// Temporary object-storage credentials, and the tap records of the home screen.
#include "sandbox/Oss.h"
#include "sandbox/Sandbox.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QUrlQuery>
#include <QUuid>

namespace sandbox {
namespace {

QString randomToken(int bytes) {
    QByteArray b;
    while (b.size() < bytes) b += QUuid::createUuid().toRfc4122();
    return QString::fromLatin1(b.left(bytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// GET /ks-api/aliyun_oss/osstoken: credentials for one hour for the signed-in user, reaching that
// user's own folders only (oss::rememberCredentials); objects are PUT to "<endpoint>/<bucket>/<key>",
// the object storage's own origin. A request without a session gets a signed-out device's
// credentials, which only add files to the folders of signed-out uploads; one with a session
// token that is no longer valid gets none.
Registration ossToken("GET", "/ks-api/aliyun_oss/osstoken", Auth::None, [](const Request& r, Context& ctx) {
    if (ctx.userId.isEmpty() && !r.header(QStringLiteral("accessToken")).isEmpty())
        return Reply::fail(QString::fromLatin1(codes::kTokenExpired), QStringLiteral("登录已过期"));
    const QDateTime issued = ctx.server.now().toUTC();
    const QDateTime expires = issued.addSecs(3600);
    const QString accessKeyId = QStringLiteral("STS.") + randomToken(12);
    const QString secret = randomToken(24);
    const QString securityToken = randomToken(48);
    // A signed-out device's credential counts its uploads against that device's day.
    oss::rememberCredentials(ctx.db, accessKeyId, secret, securityToken, issued, expires, ctx.userId,
                             ctx.userId.isEmpty() ? r.header(QStringLiteral("kidfv")).trimmed() : QString());
    QJsonObject data{
        {QStringLiteral("federatedUserId"), ctx.userId.isEmpty() ? QStringLiteral("sandbox:signed-out")
                                                                  : QStringLiteral("sandbox:%1").arg(ctx.userId)},
        {QStringLiteral("endpoint"), ctx.server.ossBaseUrl()},
        {QStringLiteral("arn"), QStringLiteral("acs:ram::sandbox:role/app-upload")},
        {QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("expiration"), expires.toString(Qt::ISODate)},
        {QStringLiteral("accessKeyId"), accessKeyId},
        {QStringLiteral("accessKeySecret"), secret},
        {QStringLiteral("securityToken"), securityToken},
        {QStringLiteral("requestDate"), double(issued.toMSecsSinceEpoch())},
        {QStringLiteral("tokenId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("expirationLong"), double(expires.toMSecsSinceEpoch())},
    };
    return Reply::ok(data);
});

// PUT /ks-api/statistics/ui_action_records {"actions":[{"c","p","st","t"}]}: kept as received.
Registration uiActions("PUT", "/ks-api/statistics/ui_action_records", Auth::None, [](const Request& r, Context&) {
    const QJsonArray actions = r.json().value(QStringLiteral("actions")).toArray();
    if (actions.isEmpty()) return Reply::fail(QStringLiteral("0"), QStringLiteral("缺少操作记录"));
    for (const QJsonValue& a : actions) {
        const QJsonObject o = a.toObject();
        if (!o.value(QStringLiteral("c")).isString() || !o.value(QStringLiteral("st")).isDouble())
            return Reply::fail(QStringLiteral("0"), QStringLiteral("操作记录格式错误"));
    }
    return Reply::ok(QJsonObject{{QStringLiteral("count"), actions.size()}});
});

// POST /ks-api/debug/oss_objects?prefix=userdata/<user id>/ with the debug key: the stored objects
// ("<bucket>/<key>") under a key prefix, so that a developer can see what was uploaded and what was
// withdrawn. Every user's keys are other users' data: it asks for the key as the writing pages do.
DebugAction debugObjects("/ks-api/debug/oss_objects", [](const Request& r, Context& ctx) {
    const QString prefix = r.query.queryItemValue(QStringLiteral("prefix"), QUrl::FullyDecoded);
    return Reply::ok(QJsonArray::fromStringList(oss::listKeys(ctx.server.dataDir(), prefix)));
});

} // namespace
} // namespace sandbox
