#pragma once
// The provinces and the cities of one province, read from the bundled "ProvinceList.json" and
// "CityList.json" afresh on every call.
#include "core/model/Model.h"

#include <QList>
#include <QString>
#include <optional>

struct ProvinceModel {
    QString code;
    QString provinceId;
    QString name;
    static const model::ModelTable<ProvinceModel>& table();
    // All provinces in file order; nothing when the file cannot be read or is not a JSON array.
    static std::optional<QList<ProvinceModel>> provinceList();
};

struct CityModel {
    QString code;
    QString cityId;
    QString name;
    QString parentCode;   // the province's code
    static const model::ModelTable<CityModel>& table();
    // The cities whose parentCode equals the code, in file order (empty when none); nothing when
    // the file cannot be read or is not a JSON array.
    static std::optional<QList<CityModel>> cityListForProvince(const QString& provinceCode);
};
