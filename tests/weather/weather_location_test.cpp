// The weather cities: the list load, the lookup by name, the located and selected rows, and the
// offer to switch to the located city with its remembered refusal.
#include "weather_fixture.h"

#include "core/model/Store.h"
#include "platform/foundation/UserDefaults.h"
#include "core/model/WeatherModels.h"

#include <QTemporaryDir>

namespace {

using WeatherLocationTest = WeatherTest;
using City = KQWeatherCityModel;

std::optional<KQWeatherCityModel> runLocating(bool withCompletion, QString* message = nullptr) {
    bool done = false;
    std::optional<KQWeatherCityModel> result;
    if (withCompletion) {
        KQLocationManager::sharedInstance().startLocationWithCompleteBlock(
            [&](const std::optional<KQWeatherCityModel>& city, const QString& text) {
                result = city;
                if (message) *message = text;
                done = true;
            });
        test::waitUntil([&] { return done; });
    } else {
        const int before = platform::LocationManager::startCount();
        KQLocationManager::sharedInstance().startLocationWithCompleteBlock(nullptr);
        test::waitUntil([&] { return platform::LocationManager::startCount() > before && KQLocationManager::getLocationCity(); });
        result = KQLocationManager::getLocationCity();
    }
    return result;
}

TEST_F(WeatherLocationTest, ListLoadsOnceWithHotCitiesAndIndexLetters) {
    ASSERT_GT(KQLocationManager::loadCityListIfNeeded(), 50);
    EXPECT_EQ(KQLocationManager::loadCityListIfNeeded(), 0);   // once per installation
    const auto hot = model::Store::search<City>(QStringLiteral("cityType = 1"));
    QStringList hotNames;
    for (const City& c : hot) hotNames << c.name;
    hotNames.sort();
    QStringList expected = {"北京", "上海", "广州", "深圳", "杭州", "南京", "郑州", "青岛", "武汉", "成都"};
    expected.sort();
    EXPECT_EQ(hotNames, expected);
    // A hot city is stored only as hot.
    EXPECT_EQ(model::Store::rowCount<City>(QStringLiteral("name = ? AND cityType = 0"), {QStringLiteral("杭州")}), 0);
    const auto hz = KQLocationManager::getCityWithCityName(QStringLiteral("杭州"));
    ASSERT_TRUE(hz.has_value());
    EXPECT_EQ(hz->firstLetter, "H");
    EXPECT_EQ(hz->sp, "hz");
    EXPECT_FALSE(hz->cityId.isEmpty());
}

TEST_F(WeatherLocationTest, ListFileEdgeCases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = qgetenv("KESTOVA_RESOURCES");
    qputenv("KESTOVA_RESOURCES", dir.path().toUtf8());
    EXPECT_EQ(KQLocationManager::loadCityListIfNeeded(), 0);   // no file: nothing, tried again later
    QFile f(dir.filePath(QStringLiteral("WeatherCityList.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"([{"name":"京","py":"Jing","id":"9","sp":"j"},{"name":"无拼音","py":"","id":"8","sp":""},{"py":"x"},7])");
    f.close();
    EXPECT_EQ(KQLocationManager::loadCityListIfNeeded(), 2);
    if (old.isNull()) qunsetenv("KESTOVA_RESOURCES");
    else qputenv("KESTOVA_RESOURCES", old);
    const auto jing = KQLocationManager::getCityWithCityName(QStringLiteral("京"));
    ASSERT_TRUE(jing.has_value());
    EXPECT_EQ(jing->cityType, City::HotCity);   // "北京" contains "京"
    EXPECT_EQ(KQLocationManager::getCityWithCityName(QStringLiteral("无拼音"))->firstLetter, "#");
}

TEST_F(WeatherLocationTest, LookupRemovesEveryShiAndUnknownNamesKeepTheSelection) {
    loadCities();
    for (const char* name : {"杭州市", "杭市州", "杭州"})
        EXPECT_EQ(KQLocationManager::getCityWithCityName(QString::fromUtf8(name))->name, "杭州") << name;
    EXPECT_FALSE(KQLocationManager::getCityWithCityName(QString()).has_value());
    EXPECT_FALSE(KQLocationManager::getCityWithCityName(QStringLiteral("市")).has_value());

    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("杭州市")));
    const auto selected = KQLocationManager::getSelectedCity();
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->name, "杭州");
    EXPECT_TRUE(selected->py.isEmpty());
    // A home reply without a city, or a place abroad: the selection stays, no empty row appears.
    for (const char* unknown : {"", "Paris", "东京"}) {
        EXPECT_FALSE(KQLocationManager::setSelectedCity(QString::fromUtf8(unknown))) << unknown;
        EXPECT_EQ(KQLocationManager::getSelectedCity()->name, "杭州") << unknown;
    }
    EXPECT_EQ(model::Store::rowCount<City>(QStringLiteral("cityType = 3")), 1);
}

TEST_F(WeatherLocationTest, FirstLocationSelectsSilentlyAndARunWithoutCompletionNeverOffers) {
    loadCities();
    CityChangeSpy spy;
    locateAt(kHangzhouLat, kHangzhouLon);
    // Without a completion: the located row is stored, nothing is selected or offered.
    EXPECT_EQ(runLocating(false)->name, "杭州");
    EXPECT_FALSE(KQLocationManager::getSelectedCity().has_value());
    // With one: the located city becomes the selection, without an alert or a notification.
    QString message = QStringLiteral("unset");
    const auto city = runLocating(true, &message);
    ASSERT_TRUE(city.has_value());
    EXPECT_EQ(city->name, "杭州");
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(KQLocationManager::getSelectedCity()->name, "杭州");
    test::processEvents();
    EXPECT_FALSE(test::currentAlertTexts().shown);
    EXPECT_TRUE(spy.posts.empty());
}

TEST_F(WeatherLocationTest, SwitchOfferIsRememberedWhenRefusedAndPostsOnceWhenAccepted) {
    loadCities();
    CityChangeSpy spy;
    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("上海")));
    locateAt(kHangzhouLat, kHangzhouLon);
    runLocating(true);
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "检测到您现在在杭州，是否切换到杭州");
    // A second run while the alert is open does not open another.
    runLocating(true);
    EXPECT_EQ(platform::AlertController::visibleAlerts().size(), 1);
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QString::fromLatin1(kWeatherCancelCityKey)), "杭州");
    EXPECT_EQ(KQLocationManager::getSelectedCity()->name, "上海");

    // Refused: no further offer for that city.
    runLocating(true);
    test::processEvents();
    EXPECT_FALSE(test::currentAlertTexts().shown);

    // Located in another city and refused again: the remembered name is replaced.
    ASSERT_TRUE(KQLocationManager::setSelectedCity(QStringLiteral("北京")));
    locateAt(kShanghaiLat, kShanghaiLon);
    runLocating(true);
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QString::fromLatin1(kWeatherCancelCityKey)), "上海");

    // So Hangzhou is offered again; accepting selects it, forgets the refusal and posts once.
    locateAt(kHangzhouLat, kHangzhouLon);
    runLocating(true);
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("切换")));
    ASSERT_TRUE(test::waitUntil([&] { return !spy.posts.empty(); }));
    test::processEvents();
    EXPECT_EQ(spy.posts.size(), 1u);
    EXPECT_EQ(KQLocationManager::getSelectedCity()->name, "杭州");
    EXPECT_FALSE(platform::UserDefaults::standard().contains(QString::fromLatin1(kWeatherCancelCityKey)));
}

TEST_F(WeatherLocationTest, AccessStatesAndFailuresReachTheCompletion) {
    loadCities();
    locateAt(kHangzhouLat, kHangzhouLon);
    runLocating(false);
    ASSERT_TRUE(KQLocationManager::getLocationCity().has_value());

    QString message;
    // Services off: no run starts, the completion is never called and the located row stays.
    platform::LocationManager::setSimulatedServicesEnabled(false);
    int calls = 0;
    const int starts = platform::LocationManager::startCount();
    KQLocationManager::sharedInstance().startLocationWithCompleteBlock(
        [&](const std::optional<KQWeatherCityModel>&, const QString&) { ++calls; });
    runEventLoop(50);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(platform::LocationManager::startCount(), starts);
    EXPECT_TRUE(KQLocationManager::getLocationCity().has_value());
    platform::LocationManager::setSimulatedServicesEnabled(std::nullopt);

    // A failing source, and a place far from every city: messages, the row kept.
    platform::LocationManager::setSimulatedFailure(QStringLiteral("source failed"));
    EXPECT_FALSE(runLocating(true, &message).has_value());
    EXPECT_EQ(message, "source failed");
    platform::LocationManager::setSimulatedFailure(QString());
    locateAt(48.85, 2.35);
    EXPECT_FALSE(runLocating(true, &message).has_value());
    EXPECT_EQ(message, "定位失败");
    EXPECT_EQ(KQLocationManager::getLocationCity()->name, "杭州");

    // Denied and restricted access delete the located row.
    platform::LocationManager::setSimulatedAuthorization(platform::LocationAuthorization::Denied);
    EXPECT_FALSE(runLocating(true, &message).has_value());
    EXPECT_EQ(message, "定位服务未开启");
    EXPECT_FALSE(KQLocationManager::getLocationCity().has_value());
    platform::LocationManager::setSimulatedAuthorization(platform::LocationAuthorization::Restricted);
    EXPECT_FALSE(runLocating(true, &message).has_value());
    EXPECT_EQ(message, "定位失败");
}

TEST_F(WeatherLocationTest, StartUpLoadsTheListOffTheMainThreadThenLocates) {
    locateAt(kHangzhouLat, kHangzhouLon);
    KQLocationManager::sharedInstance().loadAllCityFromFile();
    ASSERT_TRUE(test::waitUntil([] { return KQLocationManager::getSelectedCity().has_value(); }));
    EXPECT_EQ(KQLocationManager::getSelectedCity()->name, "杭州");
    EXPECT_GT(model::Store::rowCount<City>(QStringLiteral("cityType = 0")), 50);
}

} // namespace
