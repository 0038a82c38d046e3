#pragma once
// Records the health file and self-test operations read their replies into (besides the asthma
// file and self-test models, core/model/ProfileModels.h).
#include "core/model/Model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The asthma file's summary ("/asthma/basicDoc"). The row values are kept as the server wrote them
// (a number or a text) for the rows that show them; `asthmaType` is read by the type rule.
struct AsthmaBasicDocRecord {
    QVariant firstInsultusTime, firstDiagnoseTime, lastYearInsultusCount, lastInsultusTime, hospitalizationCount,
        moreSymptomSeasons, smokingYears, cigarettesCountPerDay, quitSmokingYears;
    bool hasSmokingHistory = false, hasQuitSmokingHistory = false;
    QStringList allergyNames;   // the names of "targetOptionVOs"
    QJsonValue asthmaType;

    // nullopt when the reply is not an object.
    static std::optional<AsthmaBasicDocRecord> fromJson(const QJsonValue& data) {
        if (!data.isObject()) return std::nullopt;
        const QJsonObject d = data.toObject();
        auto v = [&](const char* key) { return d.value(QString::fromLatin1(key)).toVariant(); };
        AsthmaBasicDocRecord r;
        r.firstInsultusTime = v("firstInsultusTime");
        r.firstDiagnoseTime = v("firstDiagnoseTime");
        r.lastYearInsultusCount = v("lastYearInsultusCount");
        r.lastInsultusTime = v("lastInsultusTime");
        r.hospitalizationCount = v("hospitalizationCount");
        r.moreSymptomSeasons = v("moreSymptomSeasons");
        r.smokingYears = v("smokingYears");
        r.cigarettesCountPerDay = v("cigarettesCountPerDay");
        r.quitSmokingYears = v("quitSmokingYears");
        model::boolFromJson(d.value(QStringLiteral("hasSmokingHistory")), r.hasSmokingHistory);
        model::boolFromJson(d.value(QStringLiteral("hasQuitSmokingHistory")), r.hasQuitSmokingHistory);
        for (const QJsonValue& e : d.value(QStringLiteral("targetOptionVOs")).toArray())
            r.allergyNames << e.toObject().value(QStringLiteral("name")).toString();
        r.asthmaType = d.value(QStringLiteral("asthmaType"));
        return r;
    }
};

// One scene of the health file ("QueryUserHealth"). Marital status and career come as the text
// itself (`text`); the other scenes as a record with its id and the scene's field (`value`).
struct UserHealthRecord {
    std::optional<QString> text;   // the reply was the text itself
    std::optional<QString> id;     // the record's id, when the reply names one
    QString value;                 // the scene's field of the record (empty when none)

    static UserHealthRecord fromJson(const QJsonValue& data, const QString& fieldKey) {
        UserHealthRecord r;
        if (data.isString()) r.text = data.toString();
        const QJsonObject o = data.toObject();
        QString id;
        if (model::stringFromJson(o.value(QStringLiteral("id")), id)) r.id = id;
        if (!fieldKey.isEmpty()) r.value = o.value(fieldKey).toString();
        return r;
    }
};

// What a finished self-test earned.
struct SelfTestRewardRecord {
    qint64 coin = 0, exp = 0;

    static SelfTestRewardRecord fromJson(const QJsonValue& data) {
        const QJsonObject d = data.toObject();
        SelfTestRewardRecord r;
        model::int64FromJson(d.value(QStringLiteral("coin")), r.coin);
        model::int64FromJson(d.value(QStringLiteral("exp")), r.exp);
        return r;
    }
};
