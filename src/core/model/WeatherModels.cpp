/*
 * Maps the weather records to their tables, keeps one stored row per city and merges a detail
 * reply into a record. A reply goes through applyDetailReply, which fills the record with
 * display-ready texts and reports whether the index moved; storeWeather then replaces the city's
 * row and storedWeather reads it back. bandForLevel turns the stored level text into a word and
 * colour for display.
 */
#include "core/model/WeatherModels.h"

#include "core/model/Store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

using model::field;
using model::local;

const model::ModelTable<KQWeatherCityModel>& KQWeatherCityModel::table() {
    static const model::ModelTable<KQWeatherCityModel> t{"KQWeatherCityModelTable", "", {
        field("name", &KQWeatherCityModel::name),
        field("py", &KQWeatherCityModel::py),
        field("cityId", &KQWeatherCityModel::cityId),
        field("firstLetter", &KQWeatherCityModel::firstLetter),
        field("sp", &KQWeatherCityModel::sp),
        field("cityType", &KQWeatherCityModel::cityType),
    }, {"cityType"}};
    return t;
}

const model::ModelTable<TrendListModel>& TrendListModel::table() {
    static const model::ModelTable<TrendListModel> t{"TrendListModelTable", "", {
        field("date", &TrendListModel::date),
        field("dayOfWeek", &TrendListModel::dayOfWeek),
        field("kesiIndex", &TrendListModel::kesiIndex),
    }};
    return t;
}

const model::ModelTable<WeatherModel>& WeatherModel::table() {
    // These keys serve the table mapping; applyDetailReply reads the detail reply by hand, where
    // some keys differ, such as "aqi" for AQI.
    static const model::ModelTable<WeatherModel> t{"WeatherModelTable", "", {
        local("currentUserId", &WeatherModel::currentUserId),
        field("kesiIndex", &WeatherModel::kesiIndex),
        field("cityName", &WeatherModel::cityName),
        field("cityCode", &WeatherModel::cityCode),
        field("kesiLevel", &WeatherModel::kesiLevel),
        field("tip", &WeatherModel::tip),
        field("weather", &WeatherModel::weather),
        field("AQI", &WeatherModel::AQI),
        field("pollutionLevel", &WeatherModel::pollutionLevel),
        field("hum", &WeatherModel::hum),
        field("humidityLevel", &WeatherModel::humidityLevel),
        field("pres", &WeatherModel::pres),
        field("pressureLevel", &WeatherModel::pressureLevel),
        field("temp", &WeatherModel::temp),
        field("tempLevel", &WeatherModel::tempLevel),
        field("extremelyProneDisease", &WeatherModel::extremelyProneDisease),
        field("proneDisease", &WeatherModel::proneDisease),
        field("advertorialSearchList", &WeatherModel::advertorialSearchList),
        field("trendList", &WeatherModel::trendList),
        field("rank", &WeatherModel::rank),
        field("PM", &WeatherModel::PM),
        field("PM10", &WeatherModel::PM10),
        field("O3", &WeatherModel::O3),
        field("SO2", &WeatherModel::SO2),
        field("NO2", &WeatherModel::NO2),
        field("CO", &WeatherModel::CO),
    }, {"cityCode"}};
    return t;
}

namespace weather {

// Finds the band whose word occurs anywhere in the level text, so "重度污染" gives band 2. The "-"
// that applyDetailReply puts in for a missing level matches no word and gives nothing.
std::optional<Band> bandForLevel(const QString& kesiLevel) {
    if (kesiLevel.isEmpty()) return std::nullopt;
    static const Band bands[] = {
        {1, QStringLiteral("严重"), QColor(0x5B, 0x10, 0x2D)},
        {2, QStringLiteral("重度"), QColor(0x8B, 0x1D, 0x4C)},
        {3, QStringLiteral("中度"), QColor(0xE6, 0x19, 0x18)},
        {4, QStringLiteral("轻度"), QColor(0xEE, 0x88, 0x16)},
        {5, QStringLiteral("良好"), QColor(0xF3, 0xC4, 0x1C)},
        {6, QStringLiteral("优"), QColor(0x7A, 0xC3, 0x1E)},
    };
    // The first match wins, so a text holding two of the words gets the more severe band.
    for (const Band& b : bands)
        if (kesiLevel.contains(b.word)) return b;
    return std::nullopt;
}

namespace {
// IS rather than =, because in SQL a comparison with NULL by = is never true, and a city without a
// code or name would not be found again.
const QString kCityClause = QStringLiteral("cityCode IS ? AND cityName IS ?");
// Turns a null string into an SQL NULL, while an empty one stays an empty text; the two match
// different rows.
QVariant orNull(const QString& s) { return s.isNull() ? QVariant() : QVariant(s); }
} // namespace

// Replaces the row with the same code and name. The owner is not part of the match, so a city's
// row is replaced whichever user it was stored for.
bool storeWeather(const WeatherModel& record) {
    bool ok = false;
    model::Store::inTransaction([&] {
        model::Store::removeWhere<WeatherModel>(kCityClause, {orNull(record.cityCode), orNull(record.cityName)});
        ok = model::Store::save(record);
    });
    return ok;
}

std::optional<WeatherModel> storedWeather(const QString& cityCode, const QString& cityName) {
    // Newest row first, should several match.
    const auto row = model::Store::first<WeatherModel>(kCityClause, {orNull(cityCode), orNull(cityName)}, QStringLiteral("rowid DESC"));
    if (!row) return std::nullopt;
    return row->value;
}

qint64 integerIndex(const QString& text) {
    return model::leadingInteger(text);
}

namespace {
QString textOf(const QJsonValue& v) {
    QString s;
    model::stringFromJson(v, s);
    return s;
}
// The text of a key, or the fallback when the key is missing, null or empty.
QString textOr(const QJsonObject& o, const char* key, const QString& fallback) {
    // An empty text counts as missing here, so a label never ends up blank when a visible fallback
    // such as "-" is given.
    const QString s = textOf(o.value(QLatin1String(key)));
    return s.isEmpty() ? fallback : s;
}
} // namespace

// Overwrites the record with the reply and returns true if the index changed. Missing values are
// reset to a fallback or to null, not kept from before, except for the city name. The city code,
// the owner and the single pollutant values (PM to CO) are left untouched, so the caller has to
// supply them.
bool applyDetailReply(WeatherModel& record, const QJsonObject& data) {
    record.AQI = textOr(data, "aqi", QStringLiteral(""));
    if (const QString city = textOf(data.value(QStringLiteral("cityName"))); !city.isEmpty()) record.cityName = city;
    record.hum = textOr(data, "hum", QStringLiteral("-"));
    record.pres = textOr(data, "pres", QStringLiteral("-"));
    record.temp = textOr(data, "temp", QStringLiteral("-"));
    record.humidityLevel = textOf(data.value(QStringLiteral("humidityLevel")));
    record.pollutionLevel = textOf(data.value(QStringLiteral("pollutionLevel")));
    record.pressureLevel = textOf(data.value(QStringLiteral("pressureLevel")));
    record.tempLevel = textOf(data.value(QStringLiteral("tempLevel")));
    record.tip = textOf(data.value(QStringLiteral("tip")));

    bool changed = false;
    const QJsonValue index = data.value(QStringLiteral("kesiIndex"));
    bool hasIndex = false;
    qint64 value = 0;
    // Fractions are cut toward zero, so 87.9 becomes 87 and -3.7 becomes -3. The clamp is needed
    // because converting a double outside the integer's range is undefined.
    if (index.isDouble() && std::isfinite(index.toDouble())) {
        value = model::clampToInt64(std::trunc(index.toDouble()));
        hasIndex = true;
    } else if (index.isString()) {
        bool ok = false;
        // The index may also arrive as text and is then treated like a number; text without a
        // usable one leaves hasIndex false.
        const double d = model::leadingDouble(index.toString(), &ok);
        if (ok && std::isfinite(d)) {
            value = model::clampToInt64(std::trunc(d));
            hasIndex = true;
        }
    }
    if (hasIndex) {
        // Compare before the next line overwrites the old index: with "85" stored and 87 received,
        // changed is true.
        changed = integerIndex(record.kesiIndex) != value;
        record.kesiIndex = QString::number(value);
    } else {
        // A reply without an index shows "N-A" and does not count as a change, even if a number
        // stood here before.
        record.kesiIndex = QStringLiteral("N-A");
    }
    record.kesiLevel = textOr(data, "kesiLevel", QStringLiteral("-"));
    // Keeps the disease lists as raw JSON; anything but an array becomes a null value, so readers
    // find an array or nothing.
    const auto listOrAbsent = [&](const char* key) -> QJsonValue {
        const QJsonValue v = data.value(QLatin1String(key));
        return v.isArray() ? v : QJsonValue();
    };
    record.proneDisease = listOrAbsent("proneDisease");
    record.extremelyProneDisease = listOrAbsent("extremelyProneDisease");
    record.advertorialSearchList = model::fromJsonArray<InformationModel>(data.value(QStringLiteral("advertorialSearchList")));
    // The loop appends, so days from an earlier reply must go first or the trend would grow with
    // each refresh.
    record.trendList.clear();
    for (const QJsonValue& v : data.value(QStringLiteral("trendList")).toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        TrendListModel t;
        t.date = textOf(o.value(QStringLiteral("date")));
        t.kesiIndex = textOf(o.value(QStringLiteral("kesiIndex")));
        t.dayOfWeek = textOf(o.value(QStringLiteral("dayOfWeek")));
        record.trendList.push_back(t);
    }
    record.rank = textOr(data, "rank", QStringLiteral("-"));
    record.weather = textOf(data.value(QStringLiteral("weather")));
    return changed;
}

} // namespace weather
