/*
 * Pairs one province and city with its hospitals in each ProvinceHospitalModel, so a province with
 * several cities takes up several entries.
 */
#pragma once
#include "core/model/Model.h"

struct HospitalModel {
    QString hospitalId;   // "id"
    qint64 level = 0;
    QString name;
    QString provinceName;
    QString cityName;
    QString address;
    static const model::ModelTable<HospitalModel>& table();
};

struct ProvinceHospitalModel {
    QString province;
    QString city;
    QList<HospitalModel> hospitalDTOList;
    static const model::ModelTable<ProvinceHospitalModel>& table();
};
