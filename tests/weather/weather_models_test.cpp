// The band rule, the copy of a weather-detail reply with its fallbacks, the one-row-per-city
// weather cache, and the province and city lists.
#include "weather_fixture.h"

#include "core/model/Store.h"
#include "weather/ProvinceCityLists.h"
#include "core/model/WeatherModels.h"

#include <QTemporaryDir>

namespace {

using WeatherModelsTest = WeatherTest;

// bandForLevel looks for band words inside the text, in a fixed order from worst to best, and
// stops at the first one it finds. "严重重度" holds the words of bands 1 and 2 and has to give order
// 1, so reordering the bands changes results for mixed texts.
TEST(WeatherBandRule, FirstBandWordFoundWinsInFixedOrder) {
    struct Case { const char* level; int order; unsigned color; };
    const Case cases[] = {
        {"严重影响", 1, 0x5B102D}, {"重度污染", 2, 0x8B1D4C}, {"中度", 3, 0xE61918},
        {"轻度良好", 4, 0xEE8816},   // both words: the earlier one wins
        {"良好", 5, 0xF3C41C},      {"优良", 6, 0x7AC31E},    // "优良" holds "优", not "良好"
        {"优秀", 6, 0x7AC31E},      {"严重重度", 1, 0x5B102D},
    };
    for (const Case& c : cases) {
        const auto band = weather::bandForLevel(QString::fromUtf8(c.level));
        // An absent band must end the test here, because the next lines dereference the optional.
        ASSERT_TRUE(band.has_value()) << c.level;
        EXPECT_EQ(band->order, c.order) << c.level;
        // QColor built from a QRgb ignores the alpha byte and is opaque, so the table can leave
        // alpha out.
        EXPECT_EQ(band->color, QColor(QRgb(c.color))) << c.level;
    }
    // No band word, an empty and an absent word: no band (never the first band).
    for (const QString& none : {QStringLiteral("-"), QStringLiteral("一般"), QString(""), QString()})
        EXPECT_FALSE(weather::bandForLevel(none).has_value()) << none.toStdString();
}

// One record passes through four replies in turn, its index going "N-A", "85", "85", "N-A", "72".
// Each return value depends on what the reply before it left behind, so the steps can't be
// reordered.
TEST(WeatherDetailReply, CopiesValuesWithTheirFallbacks) {
    WeatherModel w;
    w.cityName = QStringLiteral("杭州");
    w.kesiIndex = QStringLiteral("N-A");
    const bool changed = weather::applyDetailReply(w, QJsonObject{
        {"aqi", 86}, {"cityName", "杭州"}, {"kesiIndex", 85.9}, {"kesiLevel", "良好"}, {"tip", "适合出行"},
        {"weather", "多云"}, {"pollutionLevel", "良"},
        {"proneDisease", QJsonArray{QJsonObject{{"sick", "感冒"}, {"sickId", "1005"}}}},
        {"advertorialSearchList", QJsonArray{QJsonObject{{"title", "T"}, {"mediaUrl", "http://x/a.png"}}}},
        {"trendList", QJsonArray{QJsonObject{{"date", "2026-12-17"}, {"kesiIndex", 70}, {"dayOfWeek", "今天"}}, "junk"}},
    });
    EXPECT_TRUE(changed);   // "N-A" counts as 0
    // The index is cut, not rounded: 85.9 becomes "85" here, and the text "72.6" becomes "72"
    // further down.
    EXPECT_EQ(w.kesiIndex, "85");
    EXPECT_EQ(w.AQI, "86");
    EXPECT_EQ(w.kesiLevel, "良好");
    EXPECT_EQ(w.hum, "-");
    EXPECT_EQ(w.pres, "-");
    EXPECT_EQ(w.temp, "-");
    EXPECT_EQ(w.rank, "-");
    EXPECT_TRUE(w.hasProneDisease());
    EXPECT_FALSE(w.hasExtremelyProneDisease());   // absent, not an empty list
    ASSERT_EQ(w.proneDiseases().size(), 1);
    EXPECT_EQ(w.proneDiseases().first().sickId, "1005");
    // The reply's list holds one object and the string "junk"; entries that are not objects are
    // dropped.
    ASSERT_EQ(w.trendList.size(), 1);
    EXPECT_EQ(w.trendList.first().kesiIndex, "70");
    EXPECT_EQ(w.advertorialSearchList.size(), 1);

    // The same index again is no change; a reply without an index stores "N-A" and an empty AQI.
    EXPECT_FALSE(weather::applyDetailReply(w, QJsonObject{{"kesiIndex", "85"}}));
    // The stored index falls from "85" to "N-A", yet this reports no change, so losing the index
    // does not count as a new one.
    EXPECT_FALSE(weather::applyDetailReply(w, QJsonObject{{"cityName", "杭州"}}));
    EXPECT_EQ(w.kesiIndex, "N-A");
    EXPECT_EQ(w.AQI, "");
    EXPECT_EQ(w.kesiLevel, "-");
    EXPECT_EQ(w.cityName, "杭州");
    EXPECT_TRUE(w.trendList.isEmpty());
    EXPECT_TRUE(weather::applyDetailReply(w, QJsonObject{{"kesiIndex", "72.6"}}));
    EXPECT_EQ(w.kesiIndex, "72");
}

// storeWeather replaces the row of the same city. Three stores with 70, 71 and 72 leave a single
// Hangzhou row holding "72", and Shanghai adds the second row.
TEST_F(WeatherModelsTest, CacheKeepsOneRowPerCityAndTheDiseaseListsAsSent) {
    WeatherModel hz;
    hz.cityName = QStringLiteral("杭州");
    hz.cityCode = QStringLiteral("1330100");
    hz.kesiIndex = QStringLiteral("70");
    // Only this list is set; the extremely prone one stays unset, so the round trip can tell empty
    // from absent.
    hz.proneDisease = QJsonArray{};
    WeatherModel sh = hz;
    sh.cityName = QStringLiteral("上海");
    sh.cityCode = QStringLiteral("1310100");
    for (int i = 0; i < 3; ++i) {   // three home replies for the same city
        hz.kesiIndex = QString::number(70 + i);
        ASSERT_TRUE(weather::storeWeather(hz));
    }
    ASSERT_TRUE(weather::storeWeather(sh));
    EXPECT_EQ(model::Store::rowCount<WeatherModel>(), 2);
    const auto stored = weather::storedWeather(QStringLiteral("1330100"), QStringLiteral("杭州"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->kesiIndex, "72");
    EXPECT_TRUE(stored->hasProneDisease());            // an empty list stays a list
    EXPECT_FALSE(stored->hasExtremelyProneDisease());  // an absent one stays absent
    // Both code and name must match: Hangzhou's code with Shanghai's name finds nothing, although
    // each city has a row.
    EXPECT_FALSE(weather::storedWeather(QStringLiteral("1330100"), QStringLiteral("上海")).has_value());
}

TEST(ProvinceCityLists, ReadBundledListsAndFilterByProvince) {
    const auto provinces = ProvinceModel::provinceList();
    ASSERT_TRUE(provinces.has_value());
    ASSERT_GE(provinces->size(), 34);
    EXPECT_EQ(provinces->first().name, "北京市");
    const auto zhejiang = CityModel::cityListForProvince(QStringLiteral("330000"));
    ASSERT_TRUE(zhejiang.has_value());
    ASSERT_FALSE(zhejiang->isEmpty());
    EXPECT_EQ(zhejiang->first().name, "杭州市");
    for (const CityModel& c : *zhejiang) EXPECT_EQ(c.parentCode, "330000");
    const auto none = CityModel::cityListForProvince(QStringLiteral("999999"));
    ASSERT_TRUE(none.has_value());   // an empty list, not nothing
    EXPECT_TRUE(none->isEmpty());
}

// The files are read anew at each call. The broken list is written between two calls, so a list
// kept in memory would make this fail.
TEST(ProvinceCityLists, MissingOrBrokenFilesGiveNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // qgetenv gives a null array for an unset variable and an empty one for an empty value; the
    // restore at the end relies on that difference.
    const QByteArray old = qgetenv("KESTOVA_RESOURCES");
    qputenv("KESTOVA_RESOURCES", dir.path().toUtf8());
    EXPECT_FALSE(ProvinceModel::provinceList().has_value());
    EXPECT_FALSE(CityModel::cityListForProvince(QStringLiteral("330000")).has_value());
    QFile broken(dir.filePath(QStringLiteral("CityList.json")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[{\"code\": ");
    // Closing flushes the text, so the next call really meets the truncated JSON.
    broken.close();
    EXPECT_FALSE(CityModel::cityListForProvince(QStringLiteral("330000")).has_value());
    if (old.isNull()) qunsetenv("KESTOVA_RESOURCES");
    else qputenv("KESTOVA_RESOURCES", old);
}

} // namespace
