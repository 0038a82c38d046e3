#pragma once
// The symptom replies read whole: the questionnaire's option lists and the acute-attack history.
#include "core/model/SymptomModels.h"

#include <QJsonValue>
#include <QList>

// The options of the asthma symptom questionnaire ("查询哮喘症状"), by part of the day.
struct AsthmaSymptomOptions {
    QList<HealthAsthmaSymptomModel> day, night, defecate, digestion;
    static AsthmaSymptomOptions fromJson(const QJsonValue& v);
};

// The acute-attack history: a list of days, each {"date", "emergencyRecordList"}; a list of records
// per entry, in order, each record marked with its day (an entry that is no day gives an empty list).
QList<QList<HealthAcuteAttackModel>> acuteAttackHistoryFromJson(const QJsonValue& v);
