// The weather service against the sandbox: a city's detail merged into the page's record as the
// server computed it, and a reply that is no detail, or no city, a failure that changes nothing.
#include "weather_fixture.h"

#include "weather/WeatherService.h"

namespace {

class WeatherServiceTest : public WeatherTest {};

TEST_F(WeatherServiceTest, ADetailIsMergedIntoTheRecordAndAnUnreadableOneFails) {
    struct Case {
        const char* name;
        QString code, cityName;
        // Left empty, the sandbox answers by itself; a value replaces its reply to the detail
        // request for this case alone.
        std::optional<sandbox::Reply> scripted;
        bool arrives;
    };
    const Case cases[] = {
        {"a city by its code", QStringLiteral("101010100"), QStringLiteral("北京"), std::nullopt, true},
        {"a city by its name only", QString(), QStringLiteral("上海"), std::nullopt, true},
        {"no city at all", QString(), QString(), std::nullopt, false},
        {"a list for a detail", QStringLiteral("101010100"), QString(), sandbox::Reply::ok(QJsonArray{1}), false},
    };
    for (const Case& c : cases) {
        if (c.scripted) server().script(QStringLiteral("GET /ks-api/weather/detail"), *c.scripted);
        WeatherModel record;
        // A city name no case asks for, so a failed request that still wrote to the record would
        // show up below.
        record.cityName = QStringLiteral("旧");
        // Both callbacks set done, so the wait ends on success or failure; only the success one
        // sets arrived, which tells the two apart.
        bool done = false, arrived = false;
        weather::service::weatherDetail(c.code, c.cityName, [&](const weather::service::WeatherDetail& d) {
            d.applyTo(record);
            arrived = done = true;
        }, [&](const QJsonValue&) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; })) << c.name;
        // Runs before the checks and the continue, so a scripted reply can't carry over into the
        // next case.
        server().clearScripts();
        EXPECT_EQ(arrived, c.arrives) << c.name;
        if (!c.arrives) {
            EXPECT_EQ(record.cityName, QStringLiteral("旧")) << c.name;
            continue;
        }
        // The index is held as text: "72" parses and passes, while "" or "n/a" leaves number false
        // and fails whatever the range.
        bool number = false;
        const int index = record.kesiIndex.toInt(&number);
        EXPECT_TRUE(number && index >= 30 && index <= 100) << c.name << ": " << record.kesiIndex.toStdString();
        EXPECT_FALSE(record.kesiLevel.isEmpty()) << c.name;
        EXPECT_FALSE(record.tip.isEmpty()) << c.name;
    }
}

} // namespace
