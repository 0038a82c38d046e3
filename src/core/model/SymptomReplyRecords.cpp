/*
 * Reads two whole symptom replies into typed lists, leaving the single records to their field
 * tables. Input of the wrong shape turns into empty objects or arrays, so it yields empty results
 * rather than an error.
 */
#include "core/model/SymptomReplyRecords.h"

#include "core/model/Model.h"

#include <QJsonArray>
#include <QJsonObject>

AsthmaSymptomOptions AsthmaSymptomOptions::fromJson(const QJsonValue& v) {
    const QJsonObject d = v.toObject();
    AsthmaSymptomOptions o;
    o.day = model::fromJsonArray<HealthAsthmaSymptomModel>(d.value(QStringLiteral("dayTimeOptionList")));
    o.night = model::fromJsonArray<HealthAsthmaSymptomModel>(d.value(QStringLiteral("nightOptionList")));
    o.defecate = model::fromJsonArray<HealthAsthmaSymptomModel>(d.value(QStringLiteral("defecateOptionList")));
    o.digestion = model::fromJsonArray<HealthAsthmaSymptomModel>(d.value(QStringLiteral("digestionOptionList")));
    return o;
}

QList<QList<HealthAcuteAttackModel>> acuteAttackHistoryFromJson(const QJsonValue& v) {
    QList<QList<HealthAcuteAttackModel>> all;
    for (const QJsonValue& entry : v.toArray()) {
        const QJsonObject day = entry.toObject();
        QString date;
        model::stringFromJson(day.value(QStringLiteral("date")), date);
        QList<HealthAcuteAttackModel> records =
            model::fromJsonArray<HealthAcuteAttackModel>(day.value(QStringLiteral("emergencyRecordList")));
        // The day stands on the group, not on its records, so it is copied down before the
        // grouping is all that holds it.
        for (auto& r : records) r.history_date = date;
        // Appended even when empty, which keeps result positions equal to those in the reply.
        all.append(records);
    }
    return all;
}
