// The quality-care outpatient visit. A user's remaining free visits are "outpatientRight" records
// of the user: {doctorId, doctorName, remaining} for a doctor or {doctorTeamId, doctorTeamName,
// remaining} for a care team. The entitlement names the first doctor and the first team with
// visits left; an application uses one of them (use type 1) or books an order of the doctor's
// outpatient price (use type 2); every application is kept as an "outpatientApply" record, "paid"
// once the visit is the user's (at once for a free visit, when its order is paid otherwise).
#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <QTimeZone>

namespace sandbox {
namespace pay_orders {
QJsonObject bookBusinessOrder(Context& ctx, const QJsonObject& doctor, int serviceClass, double price,
                              const QString& goodsName, const QString& businessDataId);
}
namespace followup_service {
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
namespace {

constexpr qint64 kOutpatientPrice = 200;   // yuan

std::optional<QJsonObject> rightWith(Context& ctx, const char* idKey, const QString& id = QString()) {
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::outpatientRight, 0, -1, false)) {
        if (param::text(r, idKey).isEmpty() || r.value(QStringLiteral("remaining")).toInteger() <= 0) continue;
        if (id.isEmpty() || param::text(r, idKey) == id) return r;
    }
    return std::nullopt;
}

// The visit is the user's (paid, or taken from a free visit): it joins the consultation records
// and its report session opens in the message centre, once.
void visitTaken(Context& ctx, const QString& userId, const QString& formId) {
    const auto apply = ctx.db.record(userId, kind::outpatientApply, formId);
    if (!apply || apply->value(QStringLiteral("paid")).toBool()) return;
    ctx.db.updateRecord(userId, kind::outpatientApply, formId, QJsonObject{{"paid", true}});
    const bool team = apply->value(QStringLiteral("receiverType")).toInteger() == 2;
    const QString name = apply->value(QStringLiteral("receiverName")).toString();
    chatstate::ensureSchema(ctx.db);
    chatstate::saveSession(ctx.db, userId,
                           QJsonObject{{QStringLiteral("sessionId"), formId}, {QStringLiteral("sessionType"), team ? 18 : 17},
                                       {QStringLiteral("sessionStatus"), 1}, {QStringLiteral("senderId"), param::text(*apply, "receiverId")},
                                       {QStringLiteral("senderName"), name}, {QStringLiteral("title"), name},
                                       {QStringLiteral("content"), QStringLiteral("优质就医已预约")},
                                       {QStringLiteral("lastModifyTime"), double(chatstate::nowMs(ctx))}});
}

const Registration loadEntitlement("GET", "/ks-api/outpatient/apply/load", Auth::User, [](const Request&, Context& ctx) {
    // The service's description page, served with the seed pages.
    QJsonObject data{{"discountPrice", kOutpatientPrice},
                     {"descUrl", ctx.server.baseUrl() + QStringLiteral("/pages/outpatient_service.html")}};
    if (const auto d = rightWith(ctx, "doctorId")) {
        data.insert("doctorId", param::text(*d, "doctorId"));
        data.insert("doctorName", d->value(QStringLiteral("doctorName")).toString());
        data.insert("doctorRemainingNum", d->value(QStringLiteral("remaining")).toInteger());
    }
    if (const auto t = rightWith(ctx, "doctorTeamId")) {
        data.insert("doctorTeamId", param::text(*t, "doctorTeamId"));
        data.insert("doctorTeamName", t->value(QStringLiteral("doctorTeamName")).toString());
        data.insert("doctorTeamRemainingNum", t->value(QStringLiteral("remaining")).toInteger());
    }
    return Reply::ok(data);
});

const Registration applyVisit("POST", "/ks-api/outpatient/apply", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString receiver = param::text(p, "receiverId");
    const qint64 receiverType = p.value(QStringLiteral("receiverType")).toInteger(), useType = p.value(QStringLiteral("useType")).toInteger();
    if (receiver.isEmpty() || (receiverType != 1 && receiverType != 2) || (useType != 1 && useType != 2))
        return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("请选择就医的医生"));
    std::optional<QJsonObject> right, doctor;
    if (useType == 1) {
        right = rightWith(ctx, receiverType == 1 ? "doctorId" : "doctorTeamId", receiver);
        if (!right) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("没有剩余的就医次数"));
    } else {
        doctor = receiverType == 1 ? ctx.db.record(QString(), kind::doctor, receiver) : std::nullopt;
        if (!doctor) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("医生不存在"));
    }
    const QString receiverName = right ? right->value(QLatin1String(receiverType == 1 ? "doctorName" : "doctorTeamName")).toString()
                                       : doctor->value(QStringLiteral("name")).toString();
    const QString now = ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QJsonObject application{{"receiverId", receiver}, {"receiverType", receiverType}, {"useType", useType},
                                  {"receiverName", receiverName}, {"createTime", now}, {"paid", false}};
    if (useType == 1) {
        // One visit is taken off before the application is kept, both or neither: a refused
        // application leaves nothing behind.
        QString formId;
        const bool taken = ctx.db.transaction([&] {
            const auto current = rightWith(ctx, receiverType == 1 ? "doctorId" : "doctorTeamId", receiver);
            const QString rightId = current ? param::text(*current, "outpatientRightId") : QString();
            if (rightId.isEmpty() ||
                !ctx.db.updateRecord(ctx.userId, kind::outpatientRight, rightId,
                                     QJsonObject{{"remaining", current->value(QStringLiteral("remaining")).toInteger() - 1}}))
                return false;
            formId = ctx.db.saveRecord(ctx.userId, kind::outpatientApply, application, QStringLiteral("outpatientStreamFormId"));
            return !formId.isEmpty();
        });
        if (!taken) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("没有剩余的就医次数"));
        visitTaken(ctx, ctx.userId, formId);   // a free visit is the user's at once
        return Reply::ok(QJsonObject{{"outpatientStreamFormId", formId}, {"createOrder", QJsonObject{{"needPay", 0}}}});
    }
    const QString formId = ctx.db.saveRecord(ctx.userId, kind::outpatientApply, application, QStringLiteral("outpatientStreamFormId"));
    if (formId.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("申请失败"));
    const QJsonObject order = pay_orders::bookBusinessOrder(ctx, *doctor, 11, double(kOutpatientPrice), QStringLiteral("优质就医"), formId);
    return Reply::ok(QJsonObject{{"outpatientStreamFormId", formId}, {"createOrder", order}});
});

} // namespace

// The order book's word that an order of the user was paid: a visit waiting for its payment (the
// order's business record) is the user's.
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId) {
    if (userId.isEmpty() || businessDataId.isEmpty()) return;
    visitTaken(ctx, userId, businessDataId);
}

} // namespace followup_service
} // namespace sandbox
