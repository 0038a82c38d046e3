/*
 * Takes an inquiry's form, works out where the inquiry stands and keeps its conversation entry in
 * the chat state. An accepted form is stored on the inquiry record first; then either an order is
 * booked, when the doctor has a price, or the conversation is opened at once. The inquiry id ties
 * the three together: it is the record's key, the order's business data id and the chat session's
 * id.
 */
#include "inquiry_common.h"

#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"

#include <cmath>

namespace sandbox {
namespace pay_orders {
QJsonObject bookBusinessOrder(Context& ctx, const QJsonObject& doctor, int serviceClass, double price,
                              const QString& goodsName, const QString& businessDataId);
std::optional<qint64> businessOrderStatus(Context& ctx, const QString& businessDataId);
}
namespace inquiry_common {

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

Reply acceptForm(Context& ctx, const QString& id, qint64 inquiryType, const QJsonObject& submitted) {
    // An empty id skips the lookup and is refused like an unknown one. The lookup runs under the
    // caller's account.
    const auto inquiry = id.isEmpty() ? std::nullopt : ctx.db.record(ctx.userId, kind::inquiry, id);
    if (!inquiry) return refuse(QStringLiteral("问诊不存在"));
    // A form is taken once; a priced form whose order was not paid (the user cancelled the payment)
    // may be sent again and is answered with that order, still to be paid.
    if (param::text(*inquiry, "state") != QStringLiteral("open")
        || (inquiry->value(QStringLiteral("formSent")).toBool() && inquiry->value(QStringLiteral("paid")).toBool(true)))
        return refuse(QStringLiteral("问诊表格已提交"));
    const auto doctor = ctx.db.record(QString(), kind::doctor, param::text(*inquiry, "doctorId"));
    // A missing doctor counts as price 0, so needPay can be true only when a doctor was found; the
    // dereference of doctor below relies on that. With price 30 the record gets "paid" false and
    // an order is booked; with 0 it gets "paid" true and the conversation opens.
    const double price = doctor ? doctor->value(QStringLiteral("price")).toDouble() : 0;
    const bool needPay = std::isfinite(price) && price > 0;

    QJsonObject form = submitted;
    form.remove(QStringLiteral("inquiryStreamFormId"));
    if (!ctx.db.updateRecord(ctx.userId, kind::inquiry, id,
                             QJsonObject{{QStringLiteral("formSent"), true}, {QStringLiteral("inquiryType"), inquiryType},
                                         {QStringLiteral("form"), form}, {QStringLiteral("paid"), !needPay}}))
        return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("提交失败"));

    // A priced form waits for an order of the order book, whose payment opens the conversation.
    if (needPay) return Reply::ok(pay_orders::bookBusinessOrder(ctx, *doctor, 0, price, QStringLiteral("在线咨询"), id));
    openInquiryEvent(ctx, ctx.userId, id, *inquiry);
    return Reply::ok(QJsonObject{{QStringLiteral("needPay"), 0}});
}

// The checks run in order, so a closed inquiry is Ended even if its order is still unpaid. The
// order book is asked only when "paid" is stored as false: status 0 gives Payable, 7 gives
// Running, and any other status or no order gives Lapsed.
Standing standingOf(Context& ctx, const QJsonObject& inquiry) {
    if (param::text(inquiry, "state") != QStringLiteral("open")) return Standing::Ended;
    if (!inquiry.value(QStringLiteral("formSent")).toBool()) return Standing::Draft;
    // Seeded inquiries carry no "paid": they were opened paid.
    if (inquiry.value(QStringLiteral("paid")).toBool(true)) return Standing::Running;
    const auto status = pay_orders::businessOrderStatus(ctx, param::text(inquiry, "inquiryId"));
    if (status && *status == 0) return Standing::Payable;
    if (status && *status == 7) return Standing::Running;
    return Standing::Lapsed;
}

// The account is passed in rather than taken from ctx.userId, so the session can be opened for a
// user other than the caller. If the doctor's record is gone, the name and title stay empty.
void openInquiryEvent(Context& ctx, const QString& userId, const QString& id, const QJsonObject& inquiry) {
    const auto doctor = ctx.db.record(QString(), kind::doctor, param::text(inquiry, "doctorId"));
    chatstate::ensureSchema(ctx.db);
    const qint64 now = chatstate::nowMs(ctx);
    const QString doctorName = doctor ? doctor->value(QStringLiteral("name")).toString() : QString();
    chatstate::saveSession(ctx.db, userId,
                           QJsonObject{{QStringLiteral("sessionId"), id}, {QStringLiteral("sessionType"), 1},
                                       {QStringLiteral("sessionStatus"), 1},
                                       {QStringLiteral("senderId"), param::text(inquiry, "doctorId")},
                                       {QStringLiteral("senderName"), doctorName}, {QStringLiteral("title"), doctorName},
                                       {QStringLiteral("content"), QStringLiteral("问诊表格已发送")},
                                       {QStringLiteral("lastModifyTime"), now}});
}

void setInquiryEventStatus(Context& ctx, const QString& userId, const QString& id, qint64 status) {
    chatstate::ensureSchema(ctx.db);
    auto event = chatstate::session(ctx.db, userId, id);
    // An inquiry whose conversation was never opened has no session, and none is created here.
    if (!event) return;
    // Only the status and time change; the rest of the loaded session is saved back as it was
    // read.
    event->insert(QStringLiteral("sessionStatus"), status);
    event->insert(QStringLiteral("lastModifyTime"), chatstate::nowMs(ctx));
    chatstate::saveSession(ctx.db, userId, *event);
}

} // namespace inquiry_common
} // namespace sandbox
