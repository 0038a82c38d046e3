/*
 * Turns the server's answers to save and query requests into small records. Each fromJson starts
 * from a default-filled record, and a reply that is not an object is read as an empty one, so it
 * yields defaults and not an error.
 */
#include "core/model/SaveResultRecords.h"

#include "core/model/Model.h"

#include <QJsonObject>

PefSaveResult PefSaveResult::fromJson(const QJsonValue& v) {
    const QJsonObject o = v.toObject();
    PefSaveResult r;
    r.level = o.value(QStringLiteral("level")).toString();
    const QJsonValue id = o.value(QStringLiteral("pefId"));
    // QJsonValue::toString() gives an empty text for a number, so a numeric id is formatted by way
    // of an integer: 1234 becomes "1234".
    r.pefId = id.isDouble() ? QString::number(id.toInteger()) : id.toString();
    // Read like every other number of a reply, so a rate sent as text counts too.
    if (!model::doubleFromJson(o.value(QStringLiteral("pefDailyVariationRate")), r.pefDailyVariationRate))
        r.pefDailyVariationRate = 0;
    return r;
}

SymptomSaveResult SymptomSaveResult::fromJson(const QJsonValue& v) {
    const QJsonObject o = v.toObject();
    SymptomSaveResult r;
    r.level = o.value(QStringLiteral("level")).toString();
    model::stringFromJson(o.value(QStringLiteral("seizureId")), r.seizureId);
    return r;
}

PefEstimate PefEstimate::fromJson(const QJsonValue& v) {
    PefEstimate r;
    model::int64FromJson(v.toObject().value(QStringLiteral("estimatePEF")), r.estimatePEF);
    return r;
}

UserPointsResult UserPointsResult::fromJson(const QJsonValue& v) {
    const QJsonObject o = v.toObject();
    UserPointsResult r;
    // Goes by the presence of the keys, not their values: {"coin": 0} counts as rewarded, {} does
    // not.
    r.rewarded = o.contains(QStringLiteral("coin")) || o.contains(QStringLiteral("exp"));
    model::int64FromJson(o.value(QStringLiteral("coin")), r.coin);
    model::int64FromJson(o.value(QStringLiteral("exp")), r.exp);
    return r;
}

ExtraMedicineResult ExtraMedicineResult::fromJson(const QJsonValue& v) {
    ExtraMedicineResult r;
    model::stringFromJson(v.toObject().value(QStringLiteral("extraMedicineId")), r.extraMedicineId);
    return r;
}
