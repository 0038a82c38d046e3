// Inquiries as the follow-up path starts and closes them: starting one with a doctor (the inquiry
// records of the kind "inquiry", the ones inquiry_detail.cpp shows) and the doctor's final opinion.
#include "sandbox/handlers/doctor_directory.h"
#include "inquiry_common.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sandbox {
namespace followup_inquiry {
namespace {

using doctor_directory::nowText;
using doctor_directory::recordsWith;
using doctor_directory::seededDoctor;

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

// ---- starting an inquiry with a doctor ----------------------------------------------------------
// status 1 created, 2 one is with this doctor, 3 a finished one waits for its evaluation, 4 one was
// begun and not paid (no form yet, or its form's order still payable): the user goes on with it and
// is led back to that order. One whose order lapsed is closed here, so a new one starts.
// The reply names the inquiry as "id" (read by the app) and "inquiryId". A request that names
// "inquiryStreamFormId" confirms a new inquiry: the named one, waiting for its evaluation, is closed.
Registration createInquiry("POST", "/ks-api/inquiry", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString doctorId = param::trimmedText(p, "doctorId");
    if (!seededDoctor(ctx, doctorId)) return refuse(QStringLiteral("医生不存在"));
    auto reply = [](int status, const QString& id) {
        return Reply::ok(QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("id"), id},
                                     {QStringLiteral("inquiryId"), id}});
    };
    const QString replaced = param::trimmedText(p, "inquiryStreamFormId");
    if (!replaced.isEmpty()) {
        const auto old = ctx.db.record(ctx.userId, kind::inquiry, replaced);
        if (!old || param::trimmedText(*old, "doctorId") != doctorId) return refuse(QStringLiteral("问诊不存在"));
        ctx.db.updateRecord(ctx.userId, kind::inquiry, replaced,
                            QJsonObject{{QStringLiteral("state"), QStringLiteral("closed")}, {QStringLiteral("evaluated"), true}});
    }
    using inquiry_common::Standing;
    for (const QJsonObject& q : recordsWith(ctx, ctx.userId, kind::inquiry, "doctorId", doctorId)) {
        const QString qid = param::trimmedText(q, "inquiryId");
        const Standing standing = inquiry_common::standingOf(ctx, q);
        if (standing == Standing::Lapsed) {
            ctx.db.updateRecord(ctx.userId, kind::inquiry, qid, QJsonObject{{QStringLiteral("state"), QStringLiteral("closed")}});
            continue;
        }
        // An asthma consultation goes on through its own contact flow.
        const bool asthma = q.value(QStringLiteral("asthma")).toBool();
        if (!asthma && (standing == Standing::Draft || standing == Standing::Payable)) return reply(4, qid);
        if (standing != Standing::Ended) return reply(2, qid);
        if (param::trimmedText(q, "state") == QStringLiteral("finished") && !q.value(QStringLiteral("evaluated")).toBool())
            return reply(3, param::trimmedText(q, "inquiryId"));
    }
    const QString id = ctx.db.saveRecord(ctx.userId, kind::inquiry, QJsonObject{
        {QStringLiteral("doctorId"), doctorId}, {QStringLiteral("userName"), param::trimmedText(p, "userName")},
        {QStringLiteral("state"), QStringLiteral("open")}, {QStringLiteral("createTime"), nowText(ctx)},
    }, QStringLiteral("inquiryId"));
    return reply(1, id);
});

// ---- the doctor's final opinion --------------------------------------------------------------------
// The final opinion on an inquiry: only the inquiry's own doctor (an account acting for a doctor
// record, profile "doctorId") gives it, once, while the inquiry runs. The patient's inquiry detail
// then carries it as "conclusion" (text under "backup", with its pictures under "images").
Registration inquiryConclusion("POST", "/ks-api/inquiry/form/conclusion", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = param::trimmedText(p, "inquiryStreamFormId");
    const auto owner = id.isEmpty() ? std::vector<QVariantMap>()
                                    : ctx.db.queryMaps(QStringLiteral("SELECT user_id FROM records WHERE kind = ? AND id = ?"),
                                                       {kind::inquiry, id.toLongLong()});
    const QString patient = owner.empty() ? QString() : owner.front().value(QStringLiteral("user_id")).toString();
    const auto q = patient.isEmpty() ? std::nullopt : ctx.db.record(patient, kind::inquiry, id);
    if (!q) return refuse(QStringLiteral("问诊不存在"));
    const auto me = ctx.db.user(ctx.userId);
    const QString doctor = me ? param::trimmedText(*me, "doctorId") : QString();
    if (doctor.isEmpty() || doctor != param::trimmedText(*q, "doctorId"))
        return Reply::fail(QStringLiteral("-403"), QStringLiteral("无权操作"));
    if (param::text(*q, "state") != QStringLiteral("open")) return refuse(QStringLiteral("问诊已结束"));
    if (q->contains(QStringLiteral("conclusion"))) return refuse(QStringLiteral("问诊意见已提交"));
    QJsonObject opinion = p.value(QStringLiteral("conclusion")).toObject();
    if (opinion.contains(QStringLiteral("content")) && !opinion.contains(QStringLiteral("backup")))
        opinion.insert(QStringLiteral("backup"), opinion.take(QStringLiteral("content")));
    if (param::trimmedText(opinion, "backup").isEmpty() && opinion.value(QStringLiteral("images")).toArray().isEmpty())
        return refuse(QStringLiteral("请填写问诊意见"));
    if (!ctx.db.updateRecord(patient, kind::inquiry, id, QJsonObject{{QStringLiteral("conclusion"), opinion}}))
        return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("提交失败"));
    return Reply::ok();
});

} // namespace
} // namespace followup_inquiry
} // namespace sandbox
