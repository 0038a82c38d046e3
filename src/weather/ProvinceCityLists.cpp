/*
 * Loads a JSON array of records from a resource file and returns it as a typed list. A failed load
 * travels as nullopt from readArray to the caller, which keeps it distinct from a list that is
 * merely empty. The data is not kept between calls; only the field tables are.
 */
#include "weather/ProvinceCityLists.h"

#include "platform/foundation/Paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using model::field;

namespace {
std::optional<QJsonArray> readArray(const QString& file) {
    QFile f(platform::paths::resource(file));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    // A syntax error and a valid document with an object at its root both end in nullopt, just
    // like a file that does not open.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    return doc.array();
}
} // namespace

const model::ModelTable<ProvinceModel>& ProvinceModel::table() {
    // The static local is built on the first call and lives until the program ends, so the
    // returned reference stays valid.
    static const model::ModelTable<ProvinceModel> t{"ProvinceModelTable", "", {
        field("code", &ProvinceModel::code),
        field("provinceId", &ProvinceModel::provinceId),
        field("name", &ProvinceModel::name),
    }};
    return t;
}

const model::ModelTable<CityModel>& CityModel::table() {
    static const model::ModelTable<CityModel> t{"CityModelTable", "", {
        field("code", &CityModel::code),
        field("cityId", &CityModel::cityId),
        field("name", &CityModel::name),
        field("parentCode", &CityModel::parentCode),
    }};
    return t;
}

std::optional<QList<ProvinceModel>> ProvinceModel::provinceList() {
    const auto array = readArray(QStringLiteral("ProvinceList.json"));
    if (!array) return std::nullopt;
    return model::fromJsonArray<ProvinceModel>(*array);
}

std::optional<QList<CityModel>> CityModel::cityListForProvince(const QString& provinceCode) {
    const auto array = readArray(QStringLiteral("CityList.json"));
    if (!array) return std::nullopt;
    QList<CityModel> out;
    // The whole file is parsed and converted before the filter picks one province, so asking for
    // several provinces repeats that work each time.
    for (const CityModel& c : model::fromJsonArray<CityModel>(*array))
        if (c.parentCode == provinceCode) out.push_back(c);
    return out;
}
