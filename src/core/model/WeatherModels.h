#pragma once
// The weather records: a city of the server's weather list (with its role: list, hot, located or
// selected city), the weather of one city with its breathing index, one day of the index trend,
// and the band rule that turns the server's band word into one of six colours.
#include "core/model/Model.h"
#include "core/model/KnowledgeModels.h"

#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

struct KQWeatherCityModel {
    enum CityType : qint64 { ListCity = 0, HotCity = 1, LocatedCity = 2, SelectedCity = 3 };
    QString name;          // Chinese name without "市"
    QString py;            // full pinyin (empty in located and selected rows)
    QString cityId;        // the server's id, sent as "cityCode"
    QString firstLetter;   // first character of py, or "#"
    QString sp;            // short pinyin
    qint64 cityType = ListCity;
    static const model::ModelTable<KQWeatherCityModel>& table();
};

// One day of the breathing-index trend.
struct TrendListModel {
    QString date;        // "yyyy-MM-dd"
    QString dayOfWeek;   // as the server words it
    QString kesiIndex;   // the index as text
    static const model::ModelTable<TrendListModel>& table();
};

struct WeatherModel {
    QString currentUserId;
    QString kesiIndex;        // digits, or "N-A"
    QString cityName;
    QString cityCode;
    QString kesiLevel;        // the server's band word, "-" when a detail reply had none
    QString tip;
    QString weather;
    QString AQI;
    QString pollutionLevel;
    QString hum;
    QString humidityLevel;
    QString pres;
    QString pressureLevel;
    QString temp;
    QString tempLevel;
    // The disease lists as they came: an array, or nothing when the reply had none (the disease
    // row tells "none sent" from "an empty list").
    QJsonValue extremelyProneDisease;
    QJsonValue proneDisease;
    QList<InformationModel> advertorialSearchList;
    QList<TrendListModel> trendList;
    QString rank;
    QString PM, PM10, O3, SO2, NO2, CO;

    bool hasProneDisease() const { return proneDisease.isArray(); }
    bool hasExtremelyProneDisease() const { return extremelyProneDisease.isArray(); }
    QList<DiseaseDetailModel> proneDiseases() const { return model::fromJsonArray<DiseaseDetailModel>(proneDisease); }
    QList<DiseaseDetailModel> extremelyProneDiseases() const {
        return model::fromJsonArray<DiseaseDetailModel>(extremelyProneDisease);
    }
    static const model::ModelTable<WeatherModel>& table();
};

Q_DECLARE_METATYPE(WeatherModel)

namespace weather {

// One of the six bands of the breathing index.
struct Band {
    int order = 0;    // 1 "严重" ... 6 "优"
    QString word;     // the band's own word
    QColor color;
};
// The band whose word the text contains, testing "严重", "重度", "中度", "轻度", "良好", "优" in this
// order (first hit wins); none for a text that contains none of them, an empty or an absent text.
std::optional<Band> bandForLevel(const QString& kesiLevel);

// The weather cache keeps one row per city: saving a record replaces the stored row of its
// city (same cityCode and cityName) and never adds a second one.
bool storeWeather(const WeatherModel& record);
// The stored record of the city, if any.
std::optional<WeatherModel> storedWeather(const QString& cityCode, const QString& cityName);

// Copies a weather-detail reply into the record with the fallbacks of the screen: "aqi" to AQI
// (empty when missing), "-" for missing hum/pres/temp/kesiLevel/rank, "N-A" for a missing index,
// else the index's integer part. Answers whether the integer index differs from the one the
// record held before (an absent or "N-A" index counts as 0); only a reply carrying an index can
// differ.
bool applyDetailReply(WeatherModel& record, const QJsonObject& data);

// The integer value of an index text as the screen compares it ("N-A", empty and junk give 0).
qint64 integerIndex(const QString& text);

} // namespace weather
