/*
 * Turns the questionnaire's answer records into the JSON objects of the form. Each record lists
 * its form keys beside the members they come from, and a shared helper copies over the fields that
 * hold a value. A new question therefore needs an entry here as well as a field, or its answer is
 * never sent.
 */
#include "inquiry/ChestPainModel.h"
#include "inquiry/CoughModel.h"
#include "inquiry/DyspneaModel.h"
#include "inquiry/FeverModel.h"
#include "inquiry/FirstVisitAnswer.h"
#include "inquiry/HemoptysisModel.h"

namespace firstvisit {

// Walks the options, not the ticks, so the tapping order has no effect. With options 感冒, 冷空气, 抽烟
// and ticks 抽烟, 感冒 the result is "感冒,抽烟". An option listed twice is taken once.
QString joinInOptionOrder(const QStringList& options, const QStringList& ticked) {
    QStringList ordered;
    for (const QString& option : options)
        if (ticked.contains(option) && !ordered.contains(option)) ordered << option;
    return ordered.join(QLatin1Char(','));
}

void putAnswer(QJsonObject& object, const QString& key, const FirstVisitAnswer& answer) {
    // Tests for a value, not for text: an answer of "" is inserted, an unset one leaves the key
    // out.
    if (answer) object.insert(key, *answer);
}

} // namespace firstvisit

// The remark is not among the entries, so this object never carries it.
QJsonObject CoughModel::formObject() const {
    return firstvisit::answeredFields(*this, {
        {"reason", &CoughModel::reason},
        {"coughTime", &CoughModel::coughTime},
        {"breakUpCharacter", &CoughModel::breakUpCharacter},
        {"hypotensorHistory", &CoughModel::hypotensorHistory},
        {"noseThroatSymptom", &CoughModel::noseThroatSymptom},
        {"tracheaLungSymptom", &CoughModel::tracheaLungSymptom},
        {"esophagealSymptom", &CoughModel::esophagealSymptom}});
}

// The key and member names differ for the duration: timeOfDuration is sent as "duringTime".
// Renaming the member is free, renaming the key changes the form.
QJsonObject FeverModel::formObject() const {
    return firstvisit::answeredFields(*this, {
        {"reason", &FeverModel::reason},
        {"feverTime", &FeverModel::feverTime},
        {"temperature", &FeverModel::temperature},
        {"feverCharacter", &FeverModel::feverCharacter},
        {"duringTime", &FeverModel::timeOfDuration},
        {"incidentalSymptom", &FeverModel::incidentalSymptom},
        {"breathSymptom", &FeverModel::breathSymptom},
        {"digestiveSymptom", &FeverModel::digestiveSymptom},
        {"urinarySymptom", &FeverModel::urinarySymptom},
        {"nerviouseSymptom", &FeverModel::nerviouseSymptom},
        {"rheumatologySymptom", &FeverModel::rheumatologySymptom}});
}

QJsonObject ChestPainModel::formObject() const {
    QJsonObject o = firstvisit::answeredFields(*this, {
        {"reason", &ChestPainModel::reason},
        {"firstPainTime", &ChestPainModel::firstPainTime},
        {"property", &ChestPainModel::property},
        {"duringTime", &ChestPainModel::duringTime},
        {"otherSite", &ChestPainModel::otherSite},
        {"incidentalSymptom", &ChestPainModel::incidentalSymptom}});
    // The pain sites are a list rather than a text, so they bypass the helper. Two sites are
    // joined by a comma into one string; an empty list is omitted like an unset one, unlike the
    // empty texts above.
    if (painSite && !painSite->isEmpty()) o.insert(QStringLiteral("painSite"), painSite->join(QLatin1Char(',')));
    return o;
}

// As with cough, the remark stays out of the object.
QJsonObject DyspneaModel::formObject() const {
    return firstvisit::answeredFields(*this, {
        {"reason", &DyspneaModel::reason},
        {"duringTime", &DyspneaModel::duringTime},
        {"painCharacter", &DyspneaModel::painCharacter},
        {"incidentalSymptom", &DyspneaModel::incidentalSymptom},
        {"breathSymptom", &DyspneaModel::breathSymptom},
        {"nerviouseSymptom", &DyspneaModel::nerviouseSymptom},
        {"cardiovascularSymptom", &DyspneaModel::cardiovascularSymptom}});
}

QJsonObject HemoptysisModel::formObject() const {
    return firstvisit::answeredFields(*this, {
        {"bloodVolume", &HemoptysisModel::bloodVolume},
        {"hemoptysisTime", &HemoptysisModel::hemoptysisTime},
        {"colorStatus", &HemoptysisModel::colorStatus},
        {"incidentalSymptom", &HemoptysisModel::incidentalSymptom},
        {"personalHistory", &HemoptysisModel::personalHistory}});
}
