#include "inquiry/ChestPainModel.h"
#include "inquiry/CoughModel.h"
#include "inquiry/DyspneaModel.h"
#include "inquiry/FeverModel.h"
#include "inquiry/FirstVisitAnswer.h"
#include "inquiry/HemoptysisModel.h"

namespace firstvisit {

QString joinInOptionOrder(const QStringList& options, const QStringList& ticked) {
    QStringList ordered;
    for (const QString& option : options)
        if (ticked.contains(option) && !ordered.contains(option)) ordered << option;
    return ordered.join(QLatin1Char(','));
}

void putAnswer(QJsonObject& object, const QString& key, const FirstVisitAnswer& answer) {
    if (answer) object.insert(key, *answer);
}

} // namespace firstvisit

using firstvisit::putAnswer;

QJsonObject CoughModel::formObject() const {
    QJsonObject o;
    putAnswer(o, QStringLiteral("reason"), reason);
    putAnswer(o, QStringLiteral("coughTime"), coughTime);
    putAnswer(o, QStringLiteral("breakUpCharacter"), breakUpCharacter);
    putAnswer(o, QStringLiteral("hypotensorHistory"), hypotensorHistory);
    putAnswer(o, QStringLiteral("noseThroatSymptom"), noseThroatSymptom);
    putAnswer(o, QStringLiteral("tracheaLungSymptom"), tracheaLungSymptom);
    putAnswer(o, QStringLiteral("esophagealSymptom"), esophagealSymptom);
    return o;
}

QJsonObject FeverModel::formObject() const {
    QJsonObject o;
    putAnswer(o, QStringLiteral("reason"), reason);
    putAnswer(o, QStringLiteral("feverTime"), feverTime);
    putAnswer(o, QStringLiteral("temperature"), temperature);
    putAnswer(o, QStringLiteral("feverCharacter"), feverCharacter);
    putAnswer(o, QStringLiteral("duringTime"), timeOfDuration);
    putAnswer(o, QStringLiteral("incidentalSymptom"), incidentalSymptom);
    putAnswer(o, QStringLiteral("breathSymptom"), breathSymptom);
    putAnswer(o, QStringLiteral("digestiveSymptom"), digestiveSymptom);
    putAnswer(o, QStringLiteral("urinarySymptom"), urinarySymptom);
    putAnswer(o, QStringLiteral("nerviouseSymptom"), nerviouseSymptom);
    putAnswer(o, QStringLiteral("rheumatologySymptom"), rheumatologySymptom);
    return o;
}

QJsonObject ChestPainModel::formObject() const {
    QJsonObject o;
    putAnswer(o, QStringLiteral("reason"), reason);
    putAnswer(o, QStringLiteral("firstPainTime"), firstPainTime);
    if (painSite && !painSite->isEmpty()) o.insert(QStringLiteral("painSite"), painSite->join(QLatin1Char(',')));
    putAnswer(o, QStringLiteral("property"), property);
    putAnswer(o, QStringLiteral("duringTime"), duringTime);
    putAnswer(o, QStringLiteral("otherSite"), otherSite);
    putAnswer(o, QStringLiteral("incidentalSymptom"), incidentalSymptom);
    return o;
}

QJsonObject DyspneaModel::formObject() const {
    QJsonObject o;
    putAnswer(o, QStringLiteral("reason"), reason);
    putAnswer(o, QStringLiteral("duringTime"), duringTime);
    putAnswer(o, QStringLiteral("painCharacter"), painCharacter);
    putAnswer(o, QStringLiteral("incidentalSymptom"), incidentalSymptom);
    putAnswer(o, QStringLiteral("breathSymptom"), breathSymptom);
    putAnswer(o, QStringLiteral("nerviouseSymptom"), nerviouseSymptom);
    putAnswer(o, QStringLiteral("cardiovascularSymptom"), cardiovascularSymptom);
    return o;
}

QJsonObject HemoptysisModel::formObject() const {
    QJsonObject o;
    putAnswer(o, QStringLiteral("bloodVolume"), bloodVolume);
    putAnswer(o, QStringLiteral("hemoptysisTime"), hemoptysisTime);
    putAnswer(o, QStringLiteral("colorStatus"), colorStatus);
    putAnswer(o, QStringLiteral("incidentalSymptom"), incidentalSymptom);
    putAnswer(o, QStringLiteral("personalHistory"), personalHistory);
    return o;
}
