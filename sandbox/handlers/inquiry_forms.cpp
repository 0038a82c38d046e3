// Follow-up forms of an inquiry: one form per open inquiry, of types 2 to 12. A doctor with an
// inquiry price makes the form wait for an order; a free one opens the inquiry's message-centre
// event at once.
#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <QUuid>
#include <cmath>

namespace sandbox {
namespace inquiry_forms {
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

Registration subsequentForm("POST", "/ks-api/inquiry/form/subsequent", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = textOf(p, "inquiryStreamFormId");
    const qint64 type = integerOf(p, "inquiryType");
    if (type < 2 || type > 14) return refuse(QStringLiteral("问诊类型无效"));   // 13 simple, 14 asthma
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

    if (needPay) {
        const QString group = QStringLiteral("G") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        return Reply::ok(QJsonObject{{QStringLiteral("needPay"), 1}, {QStringLiteral("orderGroupId"), group},
                                     {QStringLiteral("orderGroupNo"), QStringLiteral("NO") + group.mid(1)},
                                     {QStringLiteral("price"), price}, {QStringLiteral("ksCoin"), 0}});
    }
    // Free: the inquiry's conversation waits for the doctor.
    chatstate::ensureSchema(ctx.db);
    const qint64 now = chatstate::nowMs(ctx);
    const QString doctorName = doctor ? doctor->value(QStringLiteral("name")).toString() : QString();
    chatstate::saveSession(ctx.db, ctx.userId,
                           QJsonObject{{QStringLiteral("sessionId"), id}, {QStringLiteral("sessionType"), 1},
                                       {QStringLiteral("sessionStatus"), 3},
                                       {QStringLiteral("senderId"), textOf(*inquiry, "doctorId")},
                                       {QStringLiteral("senderName"), doctorName}, {QStringLiteral("title"), doctorName},
                                       {QStringLiteral("content"), QStringLiteral("问诊表格已发送")},
                                       {QStringLiteral("lastModifyTime"), now}});
    return Reply::ok(QJsonObject{{QStringLiteral("needPay"), 0}});
});

} // namespace
} // namespace inquiry_forms
} // namespace sandbox
