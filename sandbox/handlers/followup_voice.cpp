// A recorded remark of an inquiry or follow-up form ("UploadVoice"): the stored voice file's address
// and its length, kept per user; the answer is the id it is kept under.
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <QUrl>

namespace sandbox {
namespace {

Registration uploadVoice("UploadVoice", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject in = r.json();
    const QString address = in.value(QStringLiteral("voice")).toString();
    const double length = in.value(QStringLiteral("voiceLength")).toDouble(-1);
    const QUrl url(address);
    if (address.isEmpty() || !url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("语音地址无效"));
    if (!(length >= 0) || length > 600)
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("语音时长无效"));
    const QJsonObject voice{{QStringLiteral("id"), in.value(QStringLiteral("id")).toString()},
                            {QStringLiteral("voice"), address},
                            {QStringLiteral("voiceLength"), length},
                            {QStringLiteral("scence"), in.value(QStringLiteral("scence"))}};
    const QString id = ctx.db.saveRecord(ctx.userId, kind::remarkVoice, voice);
    if (id.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("保存失败"));
    return Reply::ok(id);
});

} // namespace
} // namespace sandbox
