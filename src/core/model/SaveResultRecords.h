#pragma once
// What the server answers when a health record is stored or a form is set up: the control level it
// judged, the new record's identifier and the figures computed with it. A missing or mistyped
// field stays at its empty value.
#include <QJsonValue>
#include <QString>

// A stored PEF reading ("添加/修改PEF值").
struct PefSaveResult {
    QString level;                      // the control level of the reading, empty when none
    QString pefId;                      // the reading's id, sent as a number or as text
    double pefDailyVariationRate = 0;   // the day's variability; a rate sent as text counts too
    static PefSaveResult fromJson(const QJsonValue& v);
};

// A stored symptom or acute attack: its level, and for a symptom the attack it opened.
struct SymptomSaveResult {
    QString level;
    QString seizureId;
    static SymptomSaveResult fromJson(const QJsonValue& v);
};

// The answer of the predicted-PEF query.
struct PefEstimate {
    qint64 estimatePEF = 0;
    static PefEstimate fromJson(const QJsonValue& v);
};

// The user's points after a change of the base information (coin and experience).
struct UserPointsResult {
    qint64 coin = 0;
    qint64 exp = 0;
    bool rewarded = false;   // the reply names coin or exp
    static UserPointsResult fromJson(const QJsonValue& v);
};

// A medicine taken outside the plan, as stored.
struct ExtraMedicineResult {
    QString extraMedicineId;
    static ExtraMedicineResult fromJson(const QJsonValue& v);
};
