// What the home writes while it draws a record: the weather row keeps the city's weather in the
// store, but a record that says what the store already holds (the cached one, drawn at every start)
// writes nothing.
#include "support/AppFixture.h"

#include "core/model/Store.h"
#include "home/NimbHomeCells.h"
#include "core/model/WeatherModels.h"

namespace {

class HomeStartWrites : public AppTest {};

std::optional<qint64> storedWeatherRow(const QString& city) {
    const auto row = model::Store::first<WeatherModel>(QStringLiteral("cityName = ?"), {city}, QStringLiteral("rowid DESC"));
    if (!row) return std::nullopt;
    return row->rowId;
}

TEST_F(HomeStartWrites, TheWeatherRowRewritesTheStoredWeatherOnlyWhenItChanged) {
    WeatherModel m;
    m.cityName = QStringLiteral("杭州");
    m.cityCode = QStringLiteral("101210101");
    m.kesiIndex = QStringLiteral("72");
    m.kesiLevel = QStringLiteral("轻度影响");
    m.tip = QStringLiteral("外出请佩戴口罩。");

    NimbHomeWeatherCell cell;
    cell.setWeatherModel(m);
    const std::optional<qint64> first = storedWeatherRow(m.cityName);
    ASSERT_TRUE(first.has_value()) << "a record with a city is kept";
    // Another city's row after it: a rewrite of the first city's row gets a row id of its own.
    WeatherModel other;
    other.cityName = QStringLiteral("北京");
    ASSERT_TRUE(weather::storeWeather(other));

    // The same record again (the next start draws the cached one): the stored row stays as it is.
    NimbHomeWeatherCell again;
    again.setWeatherModel(m);
    EXPECT_EQ(storedWeatherRow(m.cityName), first);
    EXPECT_EQ(model::Store::search<WeatherModel>().size(), 2);

    // A record that says something else replaces the stored one.
    m.tip = QStringLiteral("适宜户外活动。");
    again.setWeatherModel(m);
    const auto stored = weather::storedWeather(m.cityCode, m.cityName);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->tip, m.tip);
    EXPECT_NE(storedWeatherRow(m.cityName), first);
    EXPECT_EQ(model::Store::search<WeatherModel>().size(), 2);

    // A record without a city is shown, not kept.
    WeatherModel nameless;
    nameless.kesiIndex = QStringLiteral("10");
    again.setWeatherModel(nameless);
    EXPECT_EQ(model::Store::search<WeatherModel>().size(), 2);
}

} // namespace
