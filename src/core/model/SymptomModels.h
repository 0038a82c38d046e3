#pragma once
// Symptom, acute-attack, trigger and questionnaire records as the server sends them. Each maps
// from JSON by its field table; the cached ones are stored in "<Class>Table".
#include "core/model/Model.h"

#include <QList>
#include <QString>

// One option of a list (symptoms, attack items, treatments, contact items).
struct TargetOptionModel {
    QString code;
    QString name;
    bool select = false;
    qint64 createType = 0;   // 0 the server's item, 1 typed in by the user, 2 the add chip
    static const model::ModelTable<TargetOptionModel>& table();
};

// One symptom record.
struct SymptomRecordModel {
    QString currentUserId;   // local: owner of a cached row
    QString saveDate;        // local: "yyyy-MM-dd" the row was cached
    QString recoveryPlanStreamFormId;
    QString asthmaPlanDailyDataId;
    QString symptomId;
    QString date;            // "yyyy-MM-dd"
    QString time;            // "HH:mm"
    QString level;
    QString symptom;         // names joined by ";"
    QList<TargetOptionModel> dayTimeOptionList;
    QList<TargetOptionModel> nightOptionList;
    QString dispose;
    QString activityLimitSym;
    QString emotionSym;
    QString breathRateSym;
    QList<TargetOptionModel> disposeOptionList;
    QList<TargetOptionModel> activityLimitSymOptionList;
    QList<TargetOptionModel> emotionSymOptionList;
    QList<TargetOptionModel> breathRateSymOptionList;
    QList<TargetOptionModel> incentiveInfoOptionList;
    QString reason;          // parts joined by "/"
    bool cold = false;
    bool muchExercise = false;
    QString remark;
    static const model::ModelTable<SymptomRecordModel>& table();
};

// One day of the symptom history.
struct SymptomHistoryModel {
    QString currentUserId;
    QString date;
    QList<SymptomRecordModel> dailyAsthmaSymptomList;
    static const model::ModelTable<SymptomHistoryModel>& table();
};

// One option of an acute-attack list.
struct DisposeOptionModel {
    QString code;
    QString name;
    bool select = false;
    static const model::ModelTable<DisposeOptionModel>& table();
};

// One acute attack.
struct HealthAcuteAttackModel {
    QString currentUserId;
    QString saveDate;
    QString recoveryPlanStreamFormId;
    QString asthmaPlanDailyDataId;
    QString history_date;    // local: the history day the record came with
    QString date;            // "HH:mm"
    QString level;
    QString seizureId;
    qint64 pef = 0;
    qint64 symptomOptionSize = 0;
    QString disposeOption;
    QList<DisposeOptionModel> disposeOptionList;
    QList<DisposeOptionModel> activityLimitSymOptionList;
    QList<DisposeOptionModel> emotionSymOptionList;
    QList<DisposeOptionModel> breathRateSymOptionList;
    QString activityLimitSymOption;
    QString emotionSymOption;
    QString breathRateSymOption;
    QString activityLimitSym;
    QString emotionSym;
    QString breathRateSym;
    static const model::ModelTable<HealthAcuteAttackModel>& table();
};

// One trigger option.
struct AsthmaTriggerModel {
    QString code;
    QString name;
    bool select = false;
    qint64 createType = 0;   // 0 the server's, 1 typed in, 2 the add chip
    static const model::ModelTable<AsthmaTriggerModel>& table();
};

// The day's trigger exposure.
struct IncentiveInfoModel {
    QList<AsthmaTriggerModel> incentiveInfoOptionList;
    QString smoke;
    QList<AsthmaTriggerModel> smokeOptionList;
    static const model::ModelTable<IncentiveInfoModel>& table();
};

// One answer option of the questionnaire.
struct HealthAsthmaSymptomModel {
    QString code;
    QString name;
    bool select = false;
    static const model::ModelTable<HealthAsthmaSymptomModel>& table();
};
