/*
 * Turns symptom, attack and trigger data into display texts, JSON request bodies and the step that
 * follows a save. The functions keep no state between calls; they work from their arguments, so
 * screens can call them in any order. The save bodies share putRuleText, which drops empty
 * strings, and the symptom body translates chosen names into option codes through codeByName or a
 * direct search. The outcome functions map the level text to a title and advice by exact
 * comparison.
 */
#include "symptoms/SymptomRules.h"

#include "core/util/KQDateHelper.h"

namespace symptoms {

namespace {
// An empty value leaves the key out altogether instead of sending an empty string.
void putRuleText(QJsonObject& o, const char* key, const QString& value) {
    if (!value.isEmpty()) o.insert(QString::fromLatin1(key), value);
}
// One template serves both option types, since each has a name and a code. With duplicate names
// the earlier option wins.
template <typename Option> QString firstCode(const QString& name, const QList<Option>& options) {
    for (const Option& o : options)
        if (o.name == name) return o.code;
    return {};
}
} // namespace

QString shownSymptoms(const QString& stored) {
    QString s = stored;
    return s.replace(u';', u',');
}

QString shownReason(const QString& reason) {
    // Just one slash goes: "a/b/" becomes "a/b", while "a//" becomes "a/".
    return reason.endsWith(u'/') ? reason.left(reason.size() - 1) : reason;
}

bool isAttack(const SymptomRecordModel& r) {
    // Symptoms alone do not make a record an attack; one of these four fields must be filled.
    return !r.dispose.isEmpty() || !r.activityLimitSym.isEmpty() || !r.emotionSym.isEmpty() || !r.breathRateSym.isEmpty();
}

QString badgeLevel(const QString& level) { return level.isEmpty() ? QStringLiteral("注意") : level; }

// Items "A" and "B" with a cold and the remark "x" give "A,B接触/病毒诱发/x"; with no answers the text
// is empty. A "/" inside the remark is not escaped, so the result cannot be split back reliably.
QString composeReason(const QStringList& items, bool cold, bool muchExercise, const QString& remark) {
    QStringList parts;
    if (!items.isEmpty()) parts << items.join(u',') + QStringLiteral("接触");
    if (cold) parts << QStringLiteral("病毒诱发");
    if (muchExercise) parts << QStringLiteral("过量运动");
    if (!remark.isEmpty()) parts << remark;
    return parts.join(u'/');
}

QString codeByName(const QString& name, const QList<TargetOptionModel>& options) { return firstCode(name, options); }
QString codeByName(const QString& name, const QList<DisposeOptionModel>& options) { return firstCode(name, options); }

bool SymptomForm::isEmpty() const {
    // Ids and the time do not count as content. A form with symptoms alone is not empty here, yet
    // hasAttackItem is false for it.
    return symptomSelected.isEmpty() && disposeSelected.isEmpty() && activityLimitSym.isEmpty() && breathRateSym.isEmpty()
           && emotionSym.isEmpty();
}

bool SymptomForm::hasAttackItem() const {
    return !disposeSelected.isEmpty() || !activityLimitSym.isEmpty() || !breathRateSym.isEmpty() || !emotionSym.isEmpty();
}

QJsonObject symptomSaveBody(const SymptomRecordModel& record, const SymptomForm& form) {
    QJsonObject body;
    putRuleText(body, "activityLimitSym", form.activityLimitSym);
    putRuleText(body, "asthmaPlanDailyDataId", form.asthmaPlanDailyDataId);
    putRuleText(body, "breathRateSym", form.breathRateSym);
    // The flag is sent as the number 1 or 0, not as a JSON boolean.
    body.insert(QStringLiteral("cold"), qint64(record.cold ? 1 : 0));
    QString date = form.timeString;
    // Both the daily id and a valid plan day are needed; otherwise timeString is sent as it
    // stands.
    if (!form.asthmaPlanDailyDataId.isEmpty() && form.selectDate.isValid()) {
        // A plan day keeps its own day; only the clock time comes from the form.
        const QDateTime moment = KQDateHelper::dateWithString(form.timeString, QStringLiteral("yyyy-MM-dd HH:mm"));
        // If the text does not parse, its last five characters serve as the clock, which is the
        // "HH:mm" part of the expected format. A form time of 08:30 thus lands on the plan day at
        // 08:30.
        const QString clock = moment.isValid() ? KQDateHelper::stringWithDate(moment, QStringLiteral("HH:mm"))
                                               : form.timeString.right(5);
        date = KQDateHelper::stringWithDate(form.selectDate, QStringLiteral("yyyy-MM-dd")) + u' ' + clock;
    }
    putRuleText(body, "date", date);
    QStringList dispose;
    for (const QString& name : form.disposeSelected) {
        const QString code = codeByName(name, record.disposeOptionList);
        // Names without a matching code are dropped, so codes "a" and "b" give "a;b" and no match
        // gives an empty string.
        if (!code.isEmpty()) dispose << code;
    }
    body.insert(QStringLiteral("disposeOption"), dispose.join(u';'));
    putRuleText(body, "emotionSym", form.emotionSym);
    QJsonArray contacts;
    for (const TargetOptionModel& o : record.incentiveInfoOptionList) {
        // An option with createType 2 stays out of the list even when it is selected.
        if (!o.select || o.createType == 2) continue;
        QJsonObject dto{{QStringLiteral("createType"), o.createType}, {QStringLiteral("effectType"), 0},
                        {QStringLiteral("name"), o.name}};
        // An option without a code is identified by its name alone, so no id key is sent for it.
        if (!o.code.isEmpty()) dto.insert(QStringLiteral("incentiveInfoListId"), o.code);
        contacts.append(dto);
    }
    body.insert(QStringLiteral("incentiveInfoList"), contacts);
    body.insert(QStringLiteral("muchExercise"), qint64(record.muchExercise ? 1 : 0));
    QJsonArray night;
    // The outer loop runs over the chosen names, which keeps the codes in the order of choice
    // rather than of the option list. The break takes the first option of that name; a name
    // without a match adds nothing.
    for (const QString& name : form.symptomSelected) {
        for (const TargetOptionModel& o : record.nightOptionList) {
            if (o.name == name) { night.append(o.code); break; }
        }
    }
    body.insert(QStringLiteral("nightOptionList"), night);
    putRuleText(body, "recoveryPlanStreamFormId", form.recoveryPlanStreamFormId);
    putRuleText(body, "remark", record.remark);
    putRuleText(body, "symptomId", form.symptomId);
    putRuleText(body, "userActionId", form.userActionId);
    return body;
}

SymptomOutcome symptomOutcome(const QString& level, bool hasAttackItem) {
    const QStringList twoButtons{QStringLiteral("取消"), QStringLiteral("问医生")};
    const QStringList threeButtons{QStringLiteral("取消"), QStringLiteral("问医生"), QStringLiteral("去医院")};
    SymptomOutcome out;
    // Without attack items the level is ignored: even "控制" leads to this advice.
    if (!hasAttackItem) {
        out.kind = SymptomOutcome::Kind::Advice;
        out.title = QStringLiteral("注意");
        out.detail = QStringLiteral("哮喘控制中出现异常需要使用急性缓解药物，询问医生给出最专业的治疗方案和建议，你可以在科思呼吸咨询一下专业医生。");
        out.buttons = twoButtons;
        return out;
    }
    // The hospital flag adds the third button, which here goes with "中度" and "轻度" only.
    struct Row { const char16_t* level; const char16_t* detail; bool hospital; };
    static const Row rows[] = {
        {u"危重", u"您这次急性发作的程度非常严重，发作时需要加用急性缓解药物，并且立刻去医院进行急救，若您已经得到缓解，可以在线向您的私人医生发起咨询。", false},
        {u"重度", u"您这次急性发作的程度非常严重，需要加用急性缓解药物，并且立刻去医院进行急救，若您已经得到缓解，可以在线向您的私人医生发起咨询。", false},
        {u"注意", u"系统不能判断出您的哮喘发作程度，需要联系医生进行判断。", false},
        {u"中度", u"您这次急性发作比较严重，需要加用急性缓解药物，并去医院就诊，您可以尝试使用科思呼吸的去医院功能帮您快速安排就医（该功能目前只对部分地区开放），您也可以对医生进行哮喘咨询。", true},
        {u"轻度", u"您这次急性发作有所缓解，但是您需要向医生进行咨询，您可以尝试使用科思呼吸的去医院功能帮您快速安排就医（该功能目前只对部分地区开放），您也可以对医生进行哮喘咨询。", true},
    };
    if (level == QStringLiteral("控制")) {
        out.kind = SymptomOutcome::Kind::ControlReturn;
        return out;
    }
    for (const Row& r : rows) {
        if (level == QString::fromUtf16(r.level)) {
            out.kind = SymptomOutcome::Kind::Advice;
            out.title = level;
            out.detail = QString::fromUtf16(r.detail);
            out.buttons = r.hospital ? threeButtons : twoButtons;
            return out;
        }
    }
    // An empty or unlisted level ends here with no text or buttons, unlike attackOutcome, which
    // falls back to the "注意" advice.
    out.kind = SymptomOutcome::Kind::Pop;
    return out;
}

AttackOutcome attackOutcome(const QString& level) {
    AttackOutcome out;
    // For "控制" the title and detail stay empty, so callers should test control before showing any
    // advice.
    if (level == QStringLiteral("控制")) {
        out.control = true;
        return out;
    }
    struct Row { const char16_t* level; const char16_t* detail; };
    static const Row rows[] = {
        {u"危重", u"该次急性发作的程度非常严重，\n你已经用药了吗？\n一定要去医院咨询医生！"},
        {u"重度", u"该次急性发作的程度很严重，\n你已经用药了吗？\n一定要去医院咨询医生！"},
        {u"中度", u"该次急性发作的程度为中度，\n你已经用药了吗？\n症状若没好转的话需要去医院联系医生。"},
        {u"轻度", u"该次急性发作的程度为轻度，\n你已经用药了吗？\n症状好转后也应该咨询医生，注意自己哮喘管理。"},
    };
    for (const Row& r : rows) {
        if (level == QString::fromUtf16(r.level)) {
            out.title = level;
            out.detail = QString::fromUtf16(r.detail);
            return out;
        }
    }
    // Reached by each level not matched above, including an empty one, so a result without control
    // always carries a title and text.
    out.title = QStringLiteral("注意");
    out.detail = QStringLiteral("系统不能判断出你的哮喘发作程度，\n需要联系医生进行判断。");
    return out;
}

QJsonObject attackSaveBody(const HealthAcuteAttackModel& r) {
    QJsonObject body;
    putRuleText(body, "recoveryPlanStreamFormId", r.recoveryPlanStreamFormId);
    putRuleText(body, "asthmaPlanDailyDataId", r.asthmaPlanDailyDataId);
    putRuleText(body, "date", r.date);
    putRuleText(body, "level", r.level);
    // A record without a seizureId is sent with no such key.
    putRuleText(body, "seizureId", r.seizureId);
    body.insert(QStringLiteral("pef"), r.pef);
    body.insert(QStringLiteral("symptomOptionSize"), r.symptomOptionSize);
    putRuleText(body, "disposeOption", r.disposeOption);
    putRuleText(body, "activityLimitSym", r.activityLimitSym);
    putRuleText(body, "emotionSym", r.emotionSym);
    putRuleText(body, "breathRateSym", r.breathRateSym);
    return body;
}

bool acceptsPefText(const QString& replacement) {
    // An empty piece skips the loop and is accepted, which lets deletions through. The comparison
    // admits ASCII digits only, so full-width digits, signs and points are refused; length and
    // range are not checked.
    for (QChar c : replacement)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QJsonArray triggerListEntries(const QList<AsthmaTriggerModel>& options) {
    QJsonArray out;
    for (const AsthmaTriggerModel& o : options) {
        // Built-in or not, the shape depends on createType: type 0 always carries its id and uses
        // effectType 0 for selected and 1 for unselected. Type 1 has no id, and when unselected it
        // shrinks to its name. Other types add no entry.
        if (o.createType == 0) {
            out.append(QJsonObject{{QStringLiteral("name"), o.name}, {QStringLiteral("createType"), 0},
                                   {QStringLiteral("incentiveInfoListId"), o.code},
                                   {QStringLiteral("effectType"), o.select ? 0 : 1}});
        } else if (o.createType == 1) {
            if (o.select)
                out.append(QJsonObject{{QStringLiteral("name"), o.name}, {QStringLiteral("effectType"), 0},
                                       {QStringLiteral("createType"), 1}});
            else
                out.append(QJsonObject{{QStringLiteral("name"), o.name}});
        }
    }
    return out;
}

QJsonObject triggerDayParams(const QList<AsthmaTriggerModel>& options, const QString& formId, const QString& actionId,
                             const QString& smokeText, const QList<AsthmaTriggerModel>& smokeOptions) {
    // Here the list holds plain codes, not objects as in symptomSaveBody. Selected options without
    // a code are left out, and the key is sent even when the array is empty.
    QJsonArray codes;
    for (const AsthmaTriggerModel& o : options)
        if (o.select && !o.code.isEmpty()) codes.append(o.code);
    QJsonObject p{{QStringLiteral("incentiveInfoList"), codes}};
    putRuleText(p, "recoveryPlanStreamFormId", formId);
    putRuleText(p, "userActionId", actionId);
    for (const AsthmaTriggerModel& o : smokeOptions) {
        // The smoke answer is matched by its shown text and sent as a code; when no option has
        // that name, the key is absent.
        if (o.name == smokeText) {
            p.insert(QStringLiteral("smoke"), o.code);
            break;
        }
    }
    return p;
}

} // namespace symptoms
