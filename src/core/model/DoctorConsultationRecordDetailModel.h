#pragma once
#include "core/model/Model.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A doctor consultation record as its detail request returns it.
struct DoctorConsultationRecordDetailModel {
    QString consultationId;
    QString consultationStreamId;   // JSON "id"
    QString consultaionedDoctorId;
    qint64 status = 0;
    QJsonObject userRemarks;
    QJsonObject doctorRemarks;
    QJsonArray recordDetailDTOList;
    static const model::ModelTable<DoctorConsultationRecordDetailModel>& table();
};
