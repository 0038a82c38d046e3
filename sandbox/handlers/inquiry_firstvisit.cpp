// First-visit forms of an inquiry (adult and children's questionnaires): the form is checked
// (symptom list, symptom objects, purpose), then taken, kept on the open inquiry and charged by the
// follow-up form operation (inquiry_forms.cpp), so that both kinds of form share one way of being
// taken and paid; the inquiry then records the first-visit type and form.
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace sandbox {
namespace inquiry_firstvisit {
namespace {

const char* const kFollowUpFormPath = "/ks-api/inquiry/form/subsequent";
// A follow-up type the follow-up operation takes; the inquiry is set back to type 1 afterwards.
const char* const kStandInType = "2";

qint64 firstVisitType(const QJsonObject& o) {
    const QJsonValue v = o.value(QStringLiteral("inquiryType"));
    if (v.isDouble()) return v.toInteger(-1);
    bool ok = false;
    const qint64 n = v.toString().toLongLong(&ok);
    return ok ? n : -1;
}

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

// The follow-up form operation: takes the form once per open inquiry and charges for it.
const Handler* followUpFormHandler() {
    for (const Operation& op : builtInOperations())
        if (op.method == QLatin1String("POST") && op.path == QLatin1String(kFollowUpFormPath)) return &op.handler;
    return nullptr;
}

// The adult symptom objects and the answers each may carry.
const QMap<QString, QStringList>& adultFields() {
    static const QMap<QString, QStringList> fields = {
        {QStringLiteral("hemoptysis"),
         {"bloodVolume", "hemoptysisTime", "colorStatus", "incidentalSymptom", "personalHistory"}},
        {QStringLiteral("chestPain"),
         {"reason", "firstPainTime", "painSite", "property", "duringTime", "otherSite", "incidentalSymptom"}},
        {QStringLiteral("fever"),
         {"reason", "feverTime", "temperature", "feverCharacter", "duringTime", "incidentalSymptom", "breathSymptom",
          "digestiveSymptom", "urinarySymptom", "nerviouseSymptom", "rheumatologySymptom"}},
        {QStringLiteral("dyspnea"),
         {"reason", "duringTime", "painCharacter", "incidentalSymptom", "breathSymptom", "nerviouseSymptom",
          "cardiovascularSymptom"}},
        {QStringLiteral("cough"),
         {"reason", "coughTime", "breakUpCharacter", "hypotensorHistory", "noseThroatSymptom", "tracheaLungSymptom",
          "esophagealSymptom"}},
    };
    return fields;
}

// The children's symptom objects; their answers are keyed by the "c_" question keywords.
const QSet<QString>& childrenKeys() {
    static const QSet<QString> keys = {QStringLiteral("childrenVomit"), QStringLiteral("childrenCough"),
                                       QStringLiteral("childrenCongestion"), QStringLiteral("childrenFever"),
                                       QStringLiteral("childrenDyspnea")};
    return keys;
}

// Empty when the symptom object is well formed, else why not.
QString checkSymptomObject(const QString& key, const QJsonValue& value) {
    if (!value.isObject()) return QStringLiteral("症状内容格式错误");
    const QJsonObject answers = value.toObject();
    const bool children = childrenKeys().contains(key);
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        if (!it.value().isString()) return QStringLiteral("症状内容格式错误");
        const bool known = children ? it.key().startsWith(QLatin1String("c_")) : adultFields().value(key).contains(it.key());
        if (!known) return QStringLiteral("未知的症状问题");
    }
    return {};
}

QString checkPurpose(const QJsonValue& value) {
    if (value.isUndefined()) return {};
    if (!value.isObject()) return QStringLiteral("咨询目的格式错误");
    const QJsonObject purpose = value.toObject();
    const QJsonValue backup = purpose.value(QStringLiteral("backup"));
    if (!backup.isUndefined() && !backup.isString()) return QStringLiteral("咨询目的格式错误");
    // A voice remark: the stored file's address and its length in seconds, both or neither.
    const QJsonValue audio = purpose.value(QStringLiteral("audio"));
    const QJsonValue audioLen = purpose.value(QStringLiteral("audioLen"));
    if (audio.isUndefined() != audioLen.isUndefined()) return QStringLiteral("咨询目的格式错误");
    if (!audio.isUndefined() && (!audio.isString() || !audioLen.isDouble() || audioLen.toDouble() <= 0))
        return QStringLiteral("咨询目的格式错误");
    const QJsonValue images = purpose.value(QStringLiteral("images"));
    if (images.isUndefined()) return {};
    if (!images.isArray()) return QStringLiteral("咨询目的格式错误");
    for (const QJsonValue& image : images.toArray())
        if (!image.isString()) return QStringLiteral("咨询目的格式错误");
    return {};
}

Registration firstVisitForm("POST", "/ks-api/inquiry/form/first", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    // The adult form sends the text "1", the children's the number 1.
    if (firstVisitType(p) != 1) return refuse(QStringLiteral("问诊类型无效"));
    const QJsonValue names = p.value(QStringLiteral("symptomName"));
    if (!names.isArray() || names.toArray().isEmpty()) return refuse(QStringLiteral("请选择症状"));
    QSet<QString> chosen;
    for (const QJsonValue& name : names.toArray()) {
        const QString key = name.toString();
        if (!name.isString() || (!adultFields().contains(key) && !childrenKeys().contains(key)) || chosen.contains(key))
            return refuse(QStringLiteral("症状无效"));
        chosen.insert(key);
    }
    for (auto it = p.begin(); it != p.end(); ++it) {
        const bool symptomKey = adultFields().contains(it.key()) || childrenKeys().contains(it.key());
        if (!symptomKey) continue;
        if (!chosen.contains(it.key())) return refuse(QStringLiteral("症状无效"));
        const QString why = checkSymptomObject(it.key(), it.value());
        if (!why.isEmpty()) return refuse(why);
    }
    const QString why = checkPurpose(p.value(QStringLiteral("purpose")));
    if (!why.isEmpty()) return refuse(why);
    const Handler* accept = followUpFormHandler();
    if (!accept) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("提交失败"));
    Request forwarded = r;
    QJsonObject standIn = p;
    standIn.insert(QStringLiteral("inquiryType"), QString::fromLatin1(kStandInType));
    forwarded.body = QJsonDocument(standIn).toJson(QJsonDocument::Compact);
    const Reply reply = (*accept)(forwarded, ctx);
    const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
    if (envelope.value(QStringLiteral("result")).toString() != QString::fromLatin1(codes::kOk)) return reply;
    QJsonObject form = p;
    form.remove(QStringLiteral("inquiryStreamFormId"));
    const QString id = p.value(QStringLiteral("inquiryStreamFormId")).toVariant().toString();
    ctx.db.updateRecord(ctx.userId, kind::inquiry, id,
                        QJsonObject{{QStringLiteral("inquiryType"), 1}, {QStringLiteral("form"), form}});
    return reply;
});

} // namespace
} // namespace inquiry_firstvisit
} // namespace sandbox
