// A user's inquiries as their screens read them: the running state with the remaining minutes
// ("/inquiry/detail"), the whole record with its form ("/inquiry/form"), both with the messages of
// the inquiry's conversation (all of them, or those after "lastModifyTime"), the reminder to the
// doctor and finishing the inquiry. The inquiry records are those of followup_inquiry.cpp
// ("inquiry"), the form the one inquiry_forms.cpp stored, the messages those of the message centre
// (chat_messages_state.h).
// An inquiry runs kInquiryMinutes from the doctor's first answer on the server's clock.
#include "chat_messages_state.h"
#include "inquiry_common.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace sandbox {
namespace inquiry_detail {
namespace {

constexpr qint64 kInquiryMinutes = 24 * 60;

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

bool truthy(const QString& s) { return s == QStringLiteral("true") || s == QStringLiteral("1"); }

// The conversation's messages for the user: all, or those sent after `after` (ms), oldest first.
QJsonArray messagesOf(Context& ctx, const QString& inquiryId, bool all, qint64 after) {
    chatstate::ensureSchema(ctx.db);
    QJsonArray out;
    const auto rows = ctx.db.queryMaps(QStringLiteral("SELECT json FROM chat_messages WHERE user_id = ? AND session_id = ? "
                                                      "AND send_date > ? ORDER BY send_date"),
                                       {ctx.userId, inquiryId, all ? qint64(-1) : after});
    for (const QVariantMap& r : rows) {
        const QJsonObject m = QJsonDocument::fromJson(r.value(QStringLiteral("json")).toString().toUtf8()).object();
        if (!m.isEmpty()) out.append(m);
    }
    return out;
}

// Send time of the doctor's first message in the conversation, 0 when the doctor has not answered.
qint64 firstAnswerMs(Context& ctx, const QString& inquiryId, const QString& doctorId) {
    for (const QJsonValue& v : messagesOf(ctx, inquiryId, true, 0)) {
        const QJsonObject m = v.toObject();
        if (param::text(m, "senderId") == doctorId) return m.value(QStringLiteral("sendDate")).toInteger();
    }
    return 0;
}

// Minutes left of a running inquiry; -1 while the doctor has not answered.
qint64 surplusMinutes(Context& ctx, const QJsonObject& inquiry) {
    const qint64 first = firstAnswerMs(ctx, param::text(inquiry, "inquiryId"), param::text(inquiry, "doctorId"));
    if (first <= 0) return -1;
    const qint64 elapsed = (chatstate::nowMs(ctx) - first) / 60000;
    return std::max<qint64>(0, kInquiryMinutes - elapsed);
}

// 1 waiting for the doctor, 2 waiting for the evaluation, 3 ended, 4 running.
qint64 statusOf(const QJsonObject& inquiry, qint64 surplus) {
    const QString state = param::text(inquiry, "state");
    if (state == QStringLiteral("finished")) return inquiry.value(QStringLiteral("evaluated")).toBool() ? 3 : 2;
    if (state == QStringLiteral("closed")) return 3;
    if (surplus == 0) return 2;
    return surplus < 0 ? 1 : 4;
}

struct Asked {
    std::optional<QJsonObject> inquiry;
    bool all = true;
    qint64 after = 0;
};

// The caller's own inquiry named by `idKey`, and the message window asked for.
Asked asked(const Request& r, Context& ctx, const char* idKey) {
    Asked a;
    const QJsonObject p = r.json();
    const QString id = param::text(p, idKey);
    if (!id.isEmpty()) a.inquiry = ctx.db.record(ctx.userId, kind::inquiry, id);
    a.all = !p.contains(QStringLiteral("all")) || truthy(param::text(p, "all"));
    a.after = param::text(p, "lastModifyTime").toLongLong();
    return a;
}

Registration inquiryDetail("GET", "/ks-api/inquiry/detail", Auth::User, [](const Request& r, Context& ctx) {
    const Asked a = asked(r, ctx, "InquiryId");
    if (!a.inquiry) return refuse(QStringLiteral("问诊不存在"));
    const QJsonObject& q = *a.inquiry;
    const qint64 surplus = surplusMinutes(ctx, q);
    const QJsonObject purpose = q.value(QStringLiteral("form")).toObject().value(QStringLiteral("purpose")).toObject();
    return Reply::ok(QJsonObject{
        {QStringLiteral("inquiryStreamFormId"), param::text(q, "inquiryId")},
        {QStringLiteral("backup"), purpose.value(QStringLiteral("backup")).toString()},
        {QStringLiteral("createTime"), param::text(q, "createTime")},
        {QStringLiteral("surplusTime"), surplus},
        {QStringLiteral("formStatus"), statusOf(q, surplus)},
        {QStringLiteral("inquiryType"), q.value(QStringLiteral("inquiryType")).toInteger()},
        {QStringLiteral("recordDetailDTOList"), messagesOf(ctx, param::text(q, "inquiryId"), a.all, a.after)},
    });
});

// The record keys of the form's answer dictionaries and lists, copied as the form sent them.
const char* const kFormKeys[] = {
    "pastMedicalHistory", "pastSurgical", "medicineInfos", "laboratorySheets", "chestPain", "cough", "dyspnea",
    "fever", "hemoptysis", "childrenCongestion", "childrenCough", "childrenDyspnea", "childrenFever",
    "childrenVomit", "childrenAIL", "childrenAURI", "childrenAcuteBronchitis", "childrenBronchialAsthma",
    "childrenPneumonia", "childrenRhinitis", "interstitialPneumoniaSYM", "chronicCoughSYM", "snoringSYM",
    "cancerInterventionSYM", "pulmonaryEmbolismSYM", "pulmonaryNodulesSYM", "copdSYM", "bronchiectasisSYM",
    "coldSYM", "pulmonaryInfectionSYM", "snoringPT", "cancerInterventionPT", "pePT", "copdPT", "bronchiectasisPT",
    "asthmaAct"};

Registration inquiryForm("GET", "/ks-api/inquiry/form", Auth::User, [](const Request& r, Context& ctx) {
    const Asked a = asked(r, ctx, "inquiryStreamFormId");
    if (!a.inquiry) return refuse(QStringLiteral("问诊不存在"));
    const QJsonObject& q = *a.inquiry;
    const QString id = param::text(q, "inquiryId");
    const qint64 surplus = surplusMinutes(ctx, q);
    const QJsonObject sent = q.value(QStringLiteral("form")).toObject();
    QJsonObject out{{QStringLiteral("inquiryStreamFormId"), id},
                    {QStringLiteral("status"), statusOf(q, surplus)},
                    {QStringLiteral("inquiryType"), q.value(QStringLiteral("inquiryType")).toInteger()},
                    {QStringLiteral("createTime"), param::text(q, "createTime")},
                    {QStringLiteral("noticeStatus"), q.value(QStringLiteral("reminded")).toBool() ? 1 : 0},
                    {QStringLiteral("userDTO"), QJsonObject{{QStringLiteral("id"), ctx.userId},
                                                            {QStringLiteral("realName"), param::text(q, "userName")}}},
                    {QStringLiteral("recordDetailDTOList"), messagesOf(ctx, id, a.all, a.after)}};
    if (const auto doctor = ctx.db.record(QString(), kind::doctor, param::text(q, "doctorId")))
        out.insert(QStringLiteral("doctorDTO"), QJsonObject{{QStringLiteral("id"), param::text(*doctor, "doctorId")},
                                                            {QStringLiteral("name"), param::text(*doctor, "name")},
                                                            {QStringLiteral("headUrl"), param::text(*doctor, "headUrl")},
                                                            {QStringLiteral("clinicLevel"), param::text(*doctor, "title")},
                                                            {QStringLiteral("hospitalName"), param::text(*doctor, "hospitalName")}});
    const QJsonObject purpose = sent.value(QStringLiteral("purpose")).toObject();
    if (!purpose.isEmpty()) {
        QJsonArray pictures;
        for (const QJsonValue& url : purpose.value(QStringLiteral("images")).toArray())
            pictures.append(QJsonObject{{QStringLiteral("originalUrl"), url}, {QStringLiteral("image"), url}});
        QJsonObject info{{QStringLiteral("word"), purpose.value(QStringLiteral("backup"))},
                         {QStringLiteral("picture"), pictures}};
        // A recorded voice in place of the text: its stored file and length in seconds.
        if (purpose.value(QStringLiteral("audio")).isString()) {
            info.insert(QStringLiteral("audio"), purpose.value(QStringLiteral("audio")));
            info.insert(QStringLiteral("audioLen"), purpose.value(QStringLiteral("audioLen")).toDouble());
        }
        out.insert(QStringLiteral("additionalInfo"), info);
    }
    // A follow-up form sends one answers object under each of its answer sections' keywords, with
    // the medicines ("medicineInfoList") and photos ("pictureList") inside it and "pointSum" when
    // the ACT test was taken: the record gives the lists their own keys and the ACT answers only
    // for a test taken.
    const QString kMedicines = QStringLiteral("medicineInfoList"), kPictures = QStringLiteral("pictureList");
    const QString kPointSum = QStringLiteral("pointSum"), kAct = QStringLiteral("asthmaAct");
    QJsonArray medicines, pictures;
    for (const char* key : kFormKeys) {
        const QString k = QString::fromLatin1(key);
        if (!sent.contains(k)) continue;
        QJsonValue v = sent.value(k);
        if (v.isObject()) {
            QJsonObject answers = v.toObject();
            if (medicines.isEmpty() && answers.value(kMedicines).isArray()) medicines = answers.value(kMedicines).toArray();
            if (pictures.isEmpty() && answers.value(kPictures).isArray()) pictures = answers.value(kPictures).toArray();
            answers.remove(kMedicines);
            answers.remove(kPictures);
            if (k == kAct && !answers.contains(kPointSum)) continue;   // no test taken
            if (k != kAct) answers.remove(kPointSum);
            if (answers.isEmpty()) continue;
            v = answers;
        }
        out.insert(k, v);
    }
    // A form without any answer section sends the lists beside its other parameters.
    if (medicines.isEmpty() && sent.value(kMedicines).isArray()) medicines = sent.value(kMedicines).toArray();
    if (pictures.isEmpty() && sent.value(kPictures).isArray()) pictures = sent.value(kPictures).toArray();
    if (!out.contains(QStringLiteral("medicineInfos")) && !medicines.isEmpty()) out.insert(QStringLiteral("medicineInfos"), medicines);
    if (!out.contains(QStringLiteral("laboratorySheets")) && !pictures.isEmpty()) out.insert(QStringLiteral("laboratorySheets"), pictures);
    if (q.contains(QStringLiteral("conclusion"))) out.insert(QStringLiteral("conclusion"), q.value(QStringLiteral("conclusion")));
    return Reply::ok(out);
});

// Reminds the doctor of the caller's inquiry that waits for the doctor's answer.
Registration remind("POST", "/ks-api/event/notice/inquiry", Auth::User, [](const Request& r, Context& ctx) {
    const QString id = param::text(r.json(), "inquiryId");
    const auto q = id.isEmpty() ? std::nullopt : ctx.db.record(ctx.userId, kind::inquiry, id);
    if (!q) return refuse(QStringLiteral("问诊不存在"));
    if (param::text(*q, "state") != QStringLiteral("open")) return refuse(QStringLiteral("问诊已结束"));
    ctx.db.updateRecord(ctx.userId, kind::inquiry, id, QJsonObject{{QStringLiteral("reminded"), true}});
    return Reply::ok();
});

// The user finishes the inquiry: it then waits for the evaluation.
Registration finishInquiry("PUT", "/ks-api/inquiry/finish", Auth::User, [](const Request& r, Context& ctx) {
    const QString id = param::trimmedText(r.json(), "inquiryStreamFormId");
    const auto inquiry = ctx.db.record(ctx.userId, kind::inquiry, id);
    if (!inquiry) return refuse(QStringLiteral("问诊不存在"));
    ctx.db.updateRecord(ctx.userId, kind::inquiry, id, QJsonObject{{QStringLiteral("state"), QStringLiteral("finished")}});
    inquiry_common::setInquiryEventStatus(ctx, ctx.userId, id, 2);   // waits for the evaluation
    return Reply::ok();
});

} // namespace
} // namespace inquiry_detail
} // namespace sandbox
