/*
 * Asks the server what a scanned code names and turns the reply into a ScanTarget. qrcodeLookup
 * sends the request, and targetForReply checks the answer before the caller's success callback
 * gets both the target and the raw data.
 */
#include "qrcode/QrcodeService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"

#include <QJsonObject>
#include <QUrl>

namespace qrcode::service {

namespace {
// Strict parsing rejects malformed text instead of repairing it. A host is required, and an
// address with a user part, as in user@host, is refused.
bool isHttpAddress(const QString& text) {
    const QUrl u(text.trimmed(), QUrl::StrictMode);
    return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"))
           && !u.host().isEmpty() && u.userInfo().isEmpty();
}
} // namespace

ScanTarget targetForReply(const QJsonValue& data) {
    ScanTarget t;
    // Data that is not an object gives an empty one, so no type matches and the default target is
    // returned.
    const QJsonObject o = data.toObject();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("prepaidCard")) {
        const QJsonValue card = o.value(QStringLiteral("asthmaPrepaidCardVO"));
        // Each branch checks its data before it sets the kind, so a rejected reply never leaves a
        // half-filled target.
        if (!card.isObject() || card.toObject().isEmpty()) return t;
        t.kind = ScanTarget::PrepaidCard;
        t.card = PrepaidCardRecord::fromJson(card.toObject());
    } else if (type == QLatin1String("doctor")) {
        const QJsonValue id = o.value(QStringLiteral("doctorId"));
        // A numeric id is refused too; only a non-blank string counts.
        if (!id.isString() || id.toString().trimmed().isEmpty()) return t;
        t.kind = ScanTarget::Doctor;
        t.doctorId = id.toString().trimmed();
    } else if (type == QLatin1String("webPage")) {
        const QString url = o.value(QStringLiteral("url")).toString().trimmed();
        if (!isHttpAddress(url)) return t;
        t.kind = ScanTarget::WebPage;
        t.url = url;
    }
    return t;
}

std::shared_ptr<KQNetWorkApi> qrcodeLookup(const QString& code,
                                           std::function<void(const ScanTarget& target, const QJsonValue& data)> success,
                                           std::function<void(const QJsonValue& reply)> failure) {
    return kqrequest::start(QJsonObject{{QStringLiteral("qrcode"), code}}, KQWebHost::querySciQrcodeInputUrl(),
                            QStringLiteral("querySciQrcodeInput"), QRNRequestMethodPost,
                            [success](const QJsonValue& data) { if (success) success(targetForReply(data), data); },
                            std::move(failure));
}

} // namespace qrcode::service
