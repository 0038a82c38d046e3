#pragma once
// A doctor's consultation record as the server delivers it: the consultation, the consulted doctor,
// both sides' remarks and its state. Not stored; no screen shows it yet.
#include "core/model/Model.h"

#include <QJsonObject>
#include <QString>

struct DoctorConsultationModel {
    QString consultationId;          // JSON "id"
    QString consultaionedDoctorId;
    QJsonObject userRemarks;
    qint64 status = 0;
    QJsonObject doctorRemarks;

    static const model::ModelTable<DoctorConsultationModel>& table();
};
