// First-visit forms of an inquiry (adult and children's questionnaires): the form is checked
// (symptom list, symptom objects, purpose) and kept on the open inquiry like a follow-up form,
// and charged the same way.
#include "inquiry_common.h"

#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace sandbox {
namespace inquiry_firstvisit {
namespace {

using inquiry_common::integerOf;
using inquiry_common::refuse;
using inquiry_common::textOf;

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
    if (integerOf(p, "inquiryType") != 1) return refuse(QStringLiteral("问诊类型无效"));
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
    return inquiry_common::acceptForm(ctx, textOf(p, "inquiryStreamFormId"), 1, p);
});

} // namespace
} // namespace inquiry_firstvisit
} // namespace sandbox
