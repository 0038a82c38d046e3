// The quality-care outpatient visit. A user's remaining free visits are "outpatientRight" records
// of the user: {doctorId, doctorName, remaining} for a doctor or {doctorTeamId, doctorTeamName,
// remaining} for a care team. The entitlement names the first doctor and the first team with
// visits left; an application uses one of them (use type 1) or books an order of the doctor's
// outpatient price (use type 2); every application is kept as an "outpatientApply" record.
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>

namespace sandbox {
namespace pay_orders {
QJsonObject bookBusinessOrder(Context& ctx, const QJsonObject& doctor, int serviceClass, double price,
                              const QString& goodsName, const QString& businessDataId);
}
namespace followup_service {
namespace {

const QString kRight = QStringLiteral("outpatientRight");
const QString kApply = QStringLiteral("outpatientApply");
constexpr qint64 kOutpatientPrice = 200;   // yuan

QString serviceText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QString::fromLatin1(key));
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

std::optional<QJsonObject> rightWith(Context& ctx, const char* idKey, const QString& id = QString()) {
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kRight, 0, -1, false)) {
        if (serviceText(r, idKey).isEmpty() || r.value(QStringLiteral("remaining")).toInteger() <= 0) continue;
        if (id.isEmpty() || serviceText(r, idKey) == id) return r;
    }
    return std::nullopt;
}

const Registration loadEntitlement("GET", "/ks-api/outpatient/apply/load", Auth::User, [](const Request&, Context& ctx) {
    // The service's description page, served with the seed pages.
    QJsonObject data{{"discountPrice", kOutpatientPrice},
                     {"descUrl", ctx.server.baseUrl() + QStringLiteral("/pages/outpatient_service.html")}};
    if (const auto d = rightWith(ctx, "doctorId")) {
        data.insert("doctorId", serviceText(*d, "doctorId"));
        data.insert("doctorName", d->value(QStringLiteral("doctorName")).toString());
        data.insert("doctorRemainingNum", d->value(QStringLiteral("remaining")).toInteger());
    }
    if (const auto t = rightWith(ctx, "doctorTeamId")) {
        data.insert("doctorTeamId", serviceText(*t, "doctorTeamId"));
        data.insert("doctorTeamName", t->value(QStringLiteral("doctorTeamName")).toString());
        data.insert("doctorTeamRemainingNum", t->value(QStringLiteral("remaining")).toInteger());
    }
    return Reply::ok(data);
});

const Registration applyVisit("POST", "/ks-api/outpatient/apply", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString receiver = serviceText(p, "receiverId");
    const qint64 receiverType = p.value(QStringLiteral("receiverType")).toInteger(), useType = p.value(QStringLiteral("useType")).toInteger();
    if (receiver.isEmpty() || (receiverType != 1 && receiverType != 2) || (useType != 1 && useType != 2))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("请选择就医的医生"));
    const QString formId = ctx.db.saveRecord(ctx.userId, kApply,
                                             QJsonObject{{"receiverId", receiver}, {"receiverType", receiverType}, {"useType", useType}},
                                             QStringLiteral("outpatientStreamFormId"));
    if (useType == 1) {
        const auto right = rightWith(ctx, receiverType == 1 ? "doctorId" : "doctorTeamId", receiver);
        if (!right) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("没有剩余的就医次数"));
        if (!ctx.db.updateRecord(ctx.userId, kRight, serviceText(*right, "outpatientRightId"),
                                 QJsonObject{{"remaining", right->value(QStringLiteral("remaining")).toInteger() - 1}}))
            return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("申请失败"));
        return Reply::ok(QJsonObject{{"outpatientStreamFormId", formId}, {"createOrder", QJsonObject{{"needPay", 0}}}});
    }
    const auto doctor = receiverType == 1 ? ctx.db.record(QString(), QStringLiteral("doctor"), receiver) : std::nullopt;
    if (!doctor) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("医生不存在"));
    const QJsonObject order = pay_orders::bookBusinessOrder(ctx, *doctor, 11, double(kOutpatientPrice), QStringLiteral("优质就医"), formId);
    return Reply::ok(QJsonObject{{"outpatientStreamFormId", formId}, {"createOrder", order}});
});

} // namespace
} // namespace followup_service
} // namespace sandbox
