/*
 * Maps the ask-doctor reply onto ConsultDoctorModel, filling gaps with empty lists and -1.
 */
#include "doctor/ConsultDoctorModel.h"

#include <QJsonArray>

ConsultDoctorModel ConsultDoctorModel::fromReply(const QJsonObject& data) {
    ConsultDoctorModel m;
    m.diseaseList = model::fromJsonArray<SelectDiseaseModel>(data.value(QStringLiteral("diseaseList")));
    m.doctorProfileList = model::fromJsonArray<DoctorProfileModel>(data.value(QStringLiteral("doctorProfileList")));
    for (const QJsonValue& v : data.value(QStringLiteral("doctorTeamProfileList")).toArray())
        if (v.isObject()) m.doctorTeamProfileList.append(DoctorTeamModel::ParseWithDict(v.toObject()));
    // Accepts whole JSON numbers only: 30 gives 30, while 3.5, the string "30" and an absent key
    // all give -1.
    auto whole = [&data](const char* key) {
        const QJsonValue v = data.value(QLatin1String(key));
        return v.isDouble() ? v.toInteger(-1) : qint64(-1);
    };
    m.freeClinicNum = whole("freeClinicNum");
    m.countdown = whole("countdown");
    return m;
}
