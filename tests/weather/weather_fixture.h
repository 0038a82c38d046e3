#pragma once
// Weather tests: an in-house build pointed at the in-process sandbox, the city list loaded into
// this test's fresh database, no position source but the one a test injects, and the location
// manager's run and alert state cleared around each test.
#include "support/AppFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Notify.h"
#include "weather/WeatherNotifications.h"
#include "platform/services/Location.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "weather/KQLocationManager.h"

#include <QJsonArray>
#include <QJsonObject>

class WeatherTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        testsupport::useSandboxSession(server().baseUrl());
        test::resetUi();
        platform::LocationManager::resetSimulation();
        platform::LocationManager::setSimulatedServicesEnabled(false);
        KQLocationManager::sharedInstance().resetForTests();
        KQLocationManager::setStartupLocateDelay(0);
    }
    void TearDown() override {
        platform::dispatch::waitForBackground();
        runEventLoop(20);
        test::resetUi();
        if (auto* w = platform::Window::shared()) w->reset();
        platform::ProgressHUD::resetForTests();
        KQLocationManager::sharedInstance().resetForTests();
        platform::LocationManager::resetSimulation();
        runEventLoop(10);
        AppTest::TearDown();
    }

    static void loadCities() { KQLocationManager::loadCityListIfNeeded(); }

    // The device is at a position (services on, access granted).
    static void locateAt(double latitude, double longitude) {
        platform::LocationManager::setSimulatedServicesEnabled(std::nullopt);
        platform::LocationManager::setSimulatedPosition(platform::GeoCoordinate{latitude, longitude});
    }
    static constexpr double kHangzhouLat = 30.27, kHangzhouLon = 120.16;
    static constexpr double kShanghaiLat = 31.23, kShanghaiLon = 121.47;

    // Counts the posts of the city-change notification (with what they carry).
    struct CityChangeSpy {
        CityChangeSpy() {
            notify::observe<WeatherCityChanged>(&owner, [this](const WeatherCityChanged& n) { posts.push_back(n); });
        }
        QObject owner;
        std::vector<WeatherCityChanged> posts;
    };
};
