// Contacting the plan doctor.
//
// One status operation answers two readers, told apart by what they send: the plan task's
// contact-doctor sends "userActionId" and reads 0 (the trial plan: no plan ordered), 1 (the plan
// is from a team, which this client version cannot contact: update) or 2 (open the plan's
// conversation, which the sandbox opens as a help request waiting for the plan's doctor, keyed by
// the plan's form id); the asthma consultation reads 5 (a consultation with the doctor waits for the
// doctor), 6 (the doctor answered) or 7 (write one: a new consultation is opened for it, or the
// one the user started and did not send). Consultations are the user's "inquiry" records of the
// doctor pages, marked "asthma".
#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace sandbox {
namespace inquiry_contact {
namespace {

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

Reply statusReply(int status, const QString& inquiryId = QString(), const QString& content = QString()) {
    QJsonObject o{{QStringLiteral("status"), status}};
    if (status >= 5) {
        o.insert(QStringLiteral("inquiryId"), inquiryId);
        o.insert(QStringLiteral("content"), content);
    }
    return Reply::ok(o);
}

// The plan's conversation with its doctor, under the plan's form id: a help request of the
// message centre (event 12) that waits for the doctor, opened the first time the user asks.
void openPlanConversation(Context& ctx, const QString& formId, const QString& doctorId) {
    if (formId.isEmpty()) return;
    chatstate::ensureSchema(ctx.db);
    if (chatstate::session(ctx.db, ctx.userId, formId)) return;
    const auto doctor = doctorId.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctor, doctorId);
    const QString name = doctor ? doctor->value(QStringLiteral("name")).toString() : QString();
    bool known = false;
    for (const QJsonObject& h : ctx.db.listRecords(ctx.userId, kind::askForHelp, 0, -1, false))
        known = known || param::trimmedText(h, "recordId") == formId;
    if (!known)
        ctx.db.saveRecord(ctx.userId, kind::askForHelp,
                          QJsonObject{{QStringLiteral("recordId"), formId}, {QStringLiteral("recoveryPlanStreamFormId"), formId},
                                      {QStringLiteral("surplusTimes"), 10000}, {QStringLiteral("doctorId"), doctorId},
                                      {QStringLiteral("doctorName"), name}});
    chatstate::saveSession(ctx.db, ctx.userId,
                           QJsonObject{{QStringLiteral("sessionId"), formId}, {QStringLiteral("sessionType"), 12},
                                       {QStringLiteral("sessionStatus"), 1}, {QStringLiteral("senderId"), doctorId},
                                       {QStringLiteral("senderName"), name}, {QStringLiteral("title"), name},
                                       {QStringLiteral("content"), QStringLiteral("已向医生发起咨询")},
                                       {QStringLiteral("lastModifyTime"), double(chatstate::nowMs(ctx))}});
}

Reply planContact(const QJsonObject& p, Context& ctx) {
    const auto plans = ctx.db.listRecords(ctx.userId, kind::rehabilitation, 0, 1, true);
    if (plans.empty()) return statusReply(0);
    if (!param::trimmedText(plans.front(), "doctorTeamId").isEmpty() && param::trimmedText(plans.front(), "doctorId").isEmpty())
        return statusReply(1);
    openPlanConversation(ctx, param::trimmedText(p, "recoveryPlanStreamFormId"), param::trimmedText(plans.front(), "doctorId"));
    return statusReply(2);
}

Reply asthmaContact(const QJsonObject& p, Context& ctx) {
    const QString doctorId = param::trimmedText(p, "doctorId");
    if (doctorId.isEmpty() || !ctx.db.record(QString(), kind::doctor, doctorId)) return refuse(QStringLiteral("医生不存在"));
    QString draftId;
    for (const QJsonObject& q : ctx.db.listRecords(ctx.userId, kind::inquiry, 0, -1, false)) {
        if (param::trimmedText(q, "doctorId") != doctorId || !q.value(QStringLiteral("asthma")).toBool()) continue;
        if (param::trimmedText(q, "state") != QStringLiteral("open")) continue;
        const QString id = param::trimmedText(q, "inquiryId");
        if (q.value(QStringLiteral("answered")).toBool()) return statusReply(6, id);
        if (q.value(QStringLiteral("formSent")).toBool()) return statusReply(5, id);
        draftId = id;
    }
    // What led here pre-fills the consultation's purpose.
    QString content;
    if (!param::trimmedText(p, "pefId").isEmpty()) content = QStringLiteral("峰流速异常，请医生评估");
    else if (!param::trimmedText(p, "emergencyId").isEmpty()) content = QStringLiteral("哮喘急性发作，请医生评估");
    else if (!param::trimmedText(p, "extraMedicineId").isEmpty()) content = QStringLiteral("额外用药，请医生评估");
    if (draftId.isEmpty()) {
        const QString now = ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        draftId = ctx.db.saveRecord(ctx.userId, kind::inquiry, QJsonObject{
            {QStringLiteral("doctorId"), doctorId}, {QStringLiteral("state"), QStringLiteral("open")},
            {QStringLiteral("asthma"), true}, {QStringLiteral("createTime"), now},
            {QStringLiteral("recoveryPlanStreamFormId"), param::trimmedText(p, "recoveryPlanStreamFormId")},
        }, QStringLiteral("inquiryId"));
        if (draftId.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("创建失败"));
    }
    return statusReply(7, draftId, content);
}

Registration contactStatus("GET", "/ks-api/recovery/contact_doctor/status", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    // The plan task names its action (a summary's question has none); the asthma reader always names the doctor.
    if (p.contains(QStringLiteral("userActionId")) || !p.contains(QStringLiteral("doctorId"))) return planContact(p, ctx);
    return asthmaContact(p, ctx);
});

} // namespace
} // namespace inquiry_contact
} // namespace sandbox
