#pragma once
// The rules the symptom, acute-attack and trigger screens share: texts shown for a record, the
// cause text, the save bodies, and what follows the server's level after a save.
#include "core/model/SymptomModels.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace symptoms {


// Symptom names as stored ("A;B") as shown ("A,B").
QString shownSymptoms(const QString& stored);
// The cause text without one trailing "/".
QString shownReason(const QString& reason);
// Whether a record carries acute-attack items (a treatment or one of the three items).
bool isAttack(const SymptomRecordModel& record);
// The badge of an attack: the level, "注意" when the server gave none.
QString badgeLevel(const QString& level);

// The cause form's answers as the record's cause text: "<items>接触", "病毒诱发", "过量运动" and the
// remark, each only when it applies, joined by "/".
QString composeReason(const QStringList& selectedItems, bool cold, bool muchExercise, const QString& remark);

// Code of the first option with that name; empty when none matches.
QString codeByName(const QString& name, const QList<TargetOptionModel>& options);
QString codeByName(const QString& name, const QList<DisposeOptionModel>& options);

// What the symptom entry holds when it saves.
struct SymptomForm {
    QStringList symptomSelected;   // names, in the order chosen
    QStringList disposeSelected;   // names
    QString activityLimitSym, emotionSym, breathRateSym;   // codes
    QString timeString;            // "yyyy-MM-dd HH:mm"
    QString recoveryPlanStreamFormId, asthmaPlanDailyDataId, symptomId, userActionId;
    QDateTime selectDate;          // the plan day (with asthmaPlanDailyDataId)
    bool isEmpty() const;          // nothing chosen at all
    bool hasAttackItem() const;
};
// The save body: fields without a value are left out; "disposeOption" is always sent.
QJsonObject symptomSaveBody(const SymptomRecordModel& record, const SymptomForm& form);

// What follows a saved symptom record.
struct SymptomOutcome {
    enum class Kind { Advice, ControlReturn, Pop };
    Kind kind = Kind::Pop;
    QString title, detail;
    QStringList buttons;
};
SymptomOutcome symptomOutcome(const QString& level, bool hasAttackItem);

// What follows a saved acute attack: `control` returns to the list; otherwise the advice.
struct AttackOutcome {
    bool control = false;
    QString title, detail;
};
AttackOutcome attackOutcome(const QString& level);

// The attack save body: string and list fields that hold a value, the two integers always.
QJsonObject attackSaveBody(const HealthAcuteAttackModel& record);
// The peak-flow field takes a typed or pasted piece only when it is empty or digits alone.
bool acceptsPefText(const QString& replacement);

// The list save of the trigger list (one entry per option, the add chip skipped).
QJsonArray triggerListEntries(const QList<AsthmaTriggerModel>& options);
// The day save of trigger exposure.
QJsonObject triggerDayParams(const QList<AsthmaTriggerModel>& options, const QString& recoveryPlanStreamFormId,
                             const QString& actionId, const QString& smokeText,
                             const QList<AsthmaTriggerModel>& smokeOptions);

} // namespace symptoms
