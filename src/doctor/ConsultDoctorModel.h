#pragma once
#include "core/model/DoctorProfileModel.h"
#include "core/model/DoctorTeamModel.h"
#include "core/model/KnowledgeModels.h"
#include <QJsonObject>
#include <QList>

// The ask-doctor tab's data: the reply of the ask-doctor page, mapped whole. The views count
// `countdown` down in place, so a model handed to a second view goes on from where the first left it.
struct ConsultDoctorModel {
    QList<SelectDiseaseModel> diseaseList;
    QList<DoctorProfileModel> doctorProfileList;   // the recommended doctors
    QList<DoctorTeamModel> doctorTeamProfileList;  // the expert teams
    qint64 freeClinicNum = -1;   // -1 (also when the reply lacks the key): today's free clinic has not opened yet
    qint64 countdown = -1;       // seconds until it opens

    // The reply's data; a list missing or of another type is empty.
    static ConsultDoctorModel fromReply(const QJsonObject& data);
};
