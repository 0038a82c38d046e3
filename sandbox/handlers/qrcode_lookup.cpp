// The code look-up: what a scanned or typed code names. "KSCARD-<id>" is a prepaid plan card of
// the stored cards (with its doctor's record),
// "KSDOC-<doctorId>" a doctor of the seed, and so is the platform's own share link of a doctor
// ("<platform>/nimb/docDetail.html?docId=<doctorId>"); another http(s) address is a web page;
// anything else is an unknown code.
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <optional>
#include <QUrl>
#include <QUrlQuery>

namespace sandbox {
namespace {

// A link to `path` on the platform's own address (the address its share pages are made under).
bool isOwnShareLink(const QUrl& url, Context& ctx, const QString& path) {
    if (!url.isValid() || url.path() != path) return false;
    const QUrl own(ctx.server.baseUrl());
    return url.scheme() == own.scheme() && url.host() == own.host() && url.port(80) == own.port(80);
}

const Registration qrcodeLookup("POST", "/ks-api/sci/qrcode_input", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonValue value = r.json().value(QStringLiteral("qrcode"));
    if (!value.isString() || value.toString().trimmed().isEmpty())
        return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    const QString code = value.toString().trimmed();
    if (code.startsWith(QLatin1String("KSCARD-")) && code.size() > 7) {
        // A card the platform issued (the seed's "prepaidCard" records), with its doctor as stored.
        const QString id = code.mid(7);
        std::optional<QJsonObject> card;
        for (const QJsonObject& c : ctx.db.listRecords(QString(), kind::prepaidCard, 0, -1, false))
            if (c.value(QStringLiteral("asthmaPrepaidCardId")).toString() == id) card = c;
        const auto doctor = card ? ctx.db.record(QString(), kind::doctor, card->value(QStringLiteral("doctorId")).toString()) : std::nullopt;
        if (!doctor) return Reply::fail(codes::kBadRequest, QStringLiteral("无法识别的二维码"));
        return Reply::ok(QJsonObject{
            {"type", "prepaidCard"},
            {"asthmaPrepaidCardVO", QJsonObject{{"asthmaPrepaidCardId", id}, {"clinicLevel", doctor->value(QStringLiteral("title"))},
                                                {"deptName", doctor->value(QStringLiteral("departmentName"))},
                                                {"doctorId", card->value(QStringLiteral("doctorId"))},
                                                {"doctorName", doctor->value(QStringLiteral("name"))},
                                                {"hosCity", doctor->value(QStringLiteral("city"))},
                                                {"hosLevel", card->value(QStringLiteral("hosLevel"))},
                                                {"hosName", doctor->value(QStringLiteral("hospitalName"))},
                                                {"hosProvince", doctor->value(QStringLiteral("area"))},
                                                {"drType", card->value(QStringLiteral("drType")).toInt()},
                                                {"recoveryPlanId", card->value(QStringLiteral("recoveryPlanId"))}}}});
    }
    if (code.startsWith(QLatin1String("KSDOC-"))) {
        const QString id = code.mid(6);
        if (!ctx.db.record(QString(), kind::doctor, id))
            return Reply::fail(codes::kBadRequest, QStringLiteral("无法识别的二维码"));
        return Reply::ok(QJsonObject{{"type", "doctor"}, {"doctorId", id}});
    }
    const QUrl url(code, QUrl::StrictMode);
    // The platform's own share link of a doctor names that doctor, as his code does.
    if (isOwnShareLink(url, ctx, QStringLiteral("/nimb/docDetail.html"))) {
        const QString id = QUrlQuery(url).queryItemValue(QStringLiteral("docId"), QUrl::FullyDecoded).trimmed();
        if (id.isEmpty() || !ctx.db.record(QString(), kind::doctor, id))
            return Reply::fail(codes::kBadRequest, QStringLiteral("无法识别的二维码"));
        return Reply::ok(QJsonObject{{"type", "doctor"}, {"doctorId", id}});
    }
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) && !url.host().isEmpty())
        return Reply::ok(QJsonObject{{"type", "webPage"}, {"url", code}});
    return Reply::fail(codes::kBadRequest, QStringLiteral("无法识别的二维码"));
});

} // namespace
} // namespace sandbox
