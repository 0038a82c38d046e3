// Temporary object-storage credentials, and the tap records of the home screen.
#include "sandbox/Sandbox.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

namespace sandbox {
namespace {

QString randomToken(int bytes) {
    QByteArray b;
    while (b.size() < bytes) b += QUuid::createUuid().toRfc4122();
    return QString::fromLatin1(b.left(bytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// GET /ks-api/aliyun_oss/osstoken: credentials for one hour; objects are PUT to "<base>/oss/<bucket>/<key>".
Registration ossToken("GET", "/ks-api/aliyun_oss/osstoken", Auth::None, [](const Request& r, Context& ctx) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 expires = now + 3600 * 1000;
    QJsonObject data{
        {QStringLiteral("federatedUserId"), QStringLiteral("sandbox:%1").arg(ctx.userId.isEmpty() ? QStringLiteral("app") : ctx.userId)},
        {QStringLiteral("arn"), QStringLiteral("acs:ram::sandbox:role/app-upload")},
        {QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("expiration"), QDateTime::fromMSecsSinceEpoch(expires, Qt::UTC).toString(Qt::ISODate)},
        {QStringLiteral("accessKeyId"), QStringLiteral("STS.") + randomToken(12)},
        {QStringLiteral("accessKeySecret"), randomToken(24)},
        {QStringLiteral("securityToken"), randomToken(48)},
        {QStringLiteral("requestDate"), double(now)},
        {QStringLiteral("tokenId"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("expirationLong"), double(expires)},
    };
    Q_UNUSED(r);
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

} // namespace
} // namespace sandbox
