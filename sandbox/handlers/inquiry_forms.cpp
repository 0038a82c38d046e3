// Follow-up forms of an inquiry: one form per open inquiry, of types 2 to 12. A doctor with an
// inquiry price makes the form wait for an order of the order book (pay_orders.cpp), whose payment
// opens the inquiry's message-centre event; a free one opens it at once.
#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <cmath>

namespace sandbox {
namespace pay_orders {
QJsonObject bookBusinessOrder(Context& ctx, const QJsonObject& doctor, int serviceClass, double price,
                              const QString& goodsName, const QString& businessDataId);
}
namespace inquiry_forms {
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
namespace {

const QString kInquiry = QStringLiteral("inquiry");
const QString kDoctor = QStringLiteral("doctor");

QString textOf(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QString::fromLatin1(key));
    if (v.isDouble()) return QString::number(v.toInteger());
    return v.toString();
}

qint64 integerOf(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QString::fromLatin1(key));
    if (v.isDouble()) return v.toInteger(-1);
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    return ok ? n : -1;
}

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

// The inquiry's conversation in the message centre, waiting for the doctor.
void openInquiryEvent(Context& ctx, const QString& userId, const QString& id, const QJsonObject& inquiry) {
    const auto doctor = ctx.db.record(QString(), kDoctor, textOf(inquiry, "doctorId"));
    chatstate::ensureSchema(ctx.db);
    const qint64 now = chatstate::nowMs(ctx);
    const QString doctorName = doctor ? doctor->value(QStringLiteral("name")).toString() : QString();
    chatstate::saveSession(ctx.db, userId,
                           QJsonObject{{QStringLiteral("sessionId"), id}, {QStringLiteral("sessionType"), 1},
                                       {QStringLiteral("sessionStatus"), 3},
                                       {QStringLiteral("senderId"), textOf(inquiry, "doctorId")},
                                       {QStringLiteral("senderName"), doctorName}, {QStringLiteral("title"), doctorName},
                                       {QStringLiteral("content"), QStringLiteral("问诊表格已发送")},
                                       {QStringLiteral("lastModifyTime"), now}});
}

Registration subsequentForm("POST", "/ks-api/inquiry/form/subsequent", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = textOf(p, "inquiryStreamFormId");
    const qint64 type = integerOf(p, "inquiryType");
    if (type < 2 || type > 12) return refuse(QStringLiteral("问诊类型无效"));
    const auto inquiry = id.isEmpty() ? std::nullopt : ctx.db.record(ctx.userId, kInquiry, id);
    if (!inquiry) return refuse(QStringLiteral("问诊不存在"));
    if (textOf(*inquiry, "state") != QStringLiteral("open") || inquiry->value(QStringLiteral("formSent")).toBool())
        return refuse(QStringLiteral("问诊表格已提交"));
    const auto doctor = ctx.db.record(QString(), kDoctor, textOf(*inquiry, "doctorId"));
    const double price = doctor ? doctor->value(QStringLiteral("price")).toDouble() : 0;
    const bool needPay = std::isfinite(price) && price > 0;

    QJsonObject form = p;
    form.remove(QStringLiteral("inquiryStreamFormId"));
    if (!ctx.db.updateRecord(ctx.userId, kInquiry, id,
                             QJsonObject{{QStringLiteral("formSent"), true}, {QStringLiteral("inquiryType"), type},
                                         {QStringLiteral("form"), form}, {QStringLiteral("paid"), !needPay}}))
        return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("提交失败"));

    if (needPay) return Reply::ok(pay_orders::bookBusinessOrder(ctx, *doctor, 0, price, QStringLiteral("在线咨询"), id));
    openInquiryEvent(ctx, ctx.userId, id, *inquiry);
    return Reply::ok(QJsonObject{{QStringLiteral("needPay"), 0}});
});

} // namespace

// The order book's word that an order of the user was paid: a sent inquiry form waiting for its
// payment (the order's business record) becomes paid, once, and its conversation opens.
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId) {
    if (userId.isEmpty() || businessDataId.isEmpty()) return;
    const auto inquiry = ctx.db.record(userId, kInquiry, businessDataId);
    if (!inquiry || !inquiry->value(QStringLiteral("formSent")).toBool() || inquiry->value(QStringLiteral("paid")).toBool())
        return;
    if (!ctx.db.updateRecord(userId, kInquiry, businessDataId, QJsonObject{{QStringLiteral("paid"), true}})) return;
    openInquiryEvent(ctx, userId, businessDataId, *inquiry);
}
} // namespace inquiry_forms
} // namespace sandbox
