// The position service: services and access from an injected or configured position, one fix per
// run delivered later on the main loop, failures, and the offline reverse geocoder.
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Location.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

using platform::GeoCoordinate;
using platform::LocationManager;

namespace {

// Simulation state is static and the position setting lives in the shared defaults, so both would
// leak into later tests. The destructor cleans up even when a failed ASSERT returns early. Declare
// it first in a test, so that it is destroyed last, after the manager.
struct LocationSimulationGuard {
    LocationSimulationGuard() { LocationManager::resetSimulation(); }
    ~LocationSimulationGuard() {
        LocationManager::resetSimulation();
        platform::UserDefaults::standard().remove(QString::fromLatin1(LocationManager::kPositionSettingKey));
    }
};

TEST(ServicesLocation, InjectedPositionTurnsServicesOnAndArrivesLater) {
    LocationSimulationGuard guard;
    LocationManager::setSimulatedServicesEnabled(false);
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
    // nullopt lifts the forced answer without choosing one, which lets the injected position
    // decide whether services are on.
    LocationManager::setSimulatedServicesEnabled(std::nullopt);
    LocationManager::setSimulatedPosition(GeoCoordinate{30.27, 120.16});
    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    EXPECT_EQ(LocationManager::authorizationStatus(), platform::LocationAuthorization::AuthorizedWhenInUse);

    LocationManager manager;
    QList<GeoCoordinate> fixes;
    manager.didUpdateLocations = [&](const QList<GeoCoordinate>& l) { fixes += l; };
    manager.startUpdatingLocation();
    EXPECT_TRUE(fixes.isEmpty());   // never within the call
    ASSERT_TRUE(testsupport::waitUntil([&] { return !fixes.isEmpty(); }));
    EXPECT_EQ(fixes.first(), (GeoCoordinate{30.27, 120.16}));

    // A run stopped before its fix reports nothing.
    fixes.clear();
    manager.startUpdatingLocation();
    manager.stopUpdatingLocation();
    // Spins the loop so that a fix still queued from the stopped run would get its chance to
    // arrive and fail the check.
    testsupport::runEventLoop(20);
    EXPECT_TRUE(fixes.isEmpty());
}

TEST(ServicesLocation, SettingPositionAndFailures) {
    LocationSimulationGuard guard;
    auto& defaults = platform::UserDefaults::standard();
    const QString key = QString::fromLatin1(LocationManager::kPositionSettingKey);
    LocationManager manager;
    QList<GeoCoordinate> fixes;
    QStringList failures;
    manager.didUpdateLocations = [&](const QList<GeoCoordinate>& l) { fixes += l; };
    manager.didFailWithError = [&](const QString& e) { failures << e; };

    // No position is injected in this test, so the fix has to come from this setting: latitude,
    // comma, longitude, with a space allowed after the comma.
    defaults.setValue(key, QStringLiteral("31.23, 121.47"));
    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    manager.startUpdatingLocation();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !fixes.isEmpty(); }));
    EXPECT_EQ(fixes.first(), (GeoCoordinate{31.23, 121.47}));

    // Unusable settings are no position.
    LocationManager::setSimulatedServicesEnabled(std::nullopt);
    // In turn: a latitude beyond 90, no number, a single number, and NaN. Comparisons with NaN are
    // false, so a test for values outside the range would not catch it by itself.
    for (const char* bad : {"91,0", "abc", "30", "nan,1"}) {
        defaults.setValue(key, QString::fromLatin1(bad));
        LocationManager::setSimulatedFailure(QString());
        // With no position and the machine's source kept out, services are off.
        qputenv("KESTOVA_LOCATION", "off");
        EXPECT_FALSE(LocationManager::locationServicesEnabled()) << bad;
        // The variable holds for the whole process and must not reach the failure check below. The
        // EXPECT above does not return on failure, so this line is reached for each value.
        qunsetenv("KESTOVA_LOCATION");
    }

    LocationManager::setSimulatedFailure(QStringLiteral("no fix"));
    manager.startUpdatingLocation();
    // The failure comes through the event loop, like a fix, so the test has to wait for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !failures.isEmpty(); }));
    EXPECT_EQ(failures.first(), "no fix");
}

TEST(ServicesLocation, ReverseGeocoderFindsTheNearestCityCentreNearby) {
    // A null locality means that no city may be found there.
    const struct { double lat, lon; const char* locality; } cases[] = {
        {30.30, 120.10, "杭州市"},    // a few kilometres from the centre
        {31.20, 121.50, "上海市"},
        {39.95, 116.30, "北京市"},
        {48.85, 2.35, nullptr},       // abroad
        {25.0, 135.0, nullptr},       // the open sea
    };
    for (const auto& c : cases) {
        const QStringList found = platform::Geocoder::localitiesNear(GeoCoordinate{c.lat, c.lon});
        if (c.locality) {
            // first() needs a non-empty list, so a wrong size ends the test here.
            ASSERT_EQ(found.size(), 1) << c.locality;
            EXPECT_EQ(found.first(), QString::fromUtf8(c.locality));
        } else {
            EXPECT_TRUE(found.isEmpty()) << c.lat << "," << c.lon;
        }
    }
    QStringList answer;
    bool called = false;
    // Unlike localitiesNear, this answers through a callback after the call has returned. The
    // callback writes to locals by reference, so the test must wait for it before leaving.
    platform::Geocoder::reverseGeocodeLocation(GeoCoordinate{30.27, 120.16}, [&](const QStringList& l, const QString& error) {
        answer = l;
        EXPECT_TRUE(error.isEmpty());
        called = true;
    });
    EXPECT_FALSE(called);
    ASSERT_TRUE(testsupport::waitUntil([&] { return called; }));
    EXPECT_EQ(answer, QStringList{QStringLiteral("杭州市")});
    // The result is in metres. The points lie about 107 km apart north to south and 125 km east to
    // west, which makes roughly 165 km; the tolerance accepts 160 to 170.
    EXPECT_NEAR(LocationManager::distanceBetween({30.27, 120.16}, {31.23, 121.47}) / 1000, 165, 5);
}

} // namespace
