#pragma once
// The device's position as a phone app sees it: whether location services are on, the app's
// authorisation, a manager that delivers fixes to callbacks, and a reverse geocoder.
//
// Linux has no platform permission for positions, so an available source counts as authorised
// while in use. The machine's source (Qt Positioning) lives in the lazily loaded "kestova_location"
// module, mapped only when a run starts without a position given by a setting or a test. A
// position given through the user-defaults key kPositionSettingKey ("latitude,longitude") or
// through setSimulatedPosition() stands in for the source. With neither and no source, location
// services count as off; the environment variable KESTOVA_LOCATION=off turns the machine's source
// off altogether.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoCoordinate&) const = default;
};

enum class LocationAuthorization { NotDetermined, Restricted, Denied, AuthorizedWhenInUse };

class LocationManager : public QObject {
    Q_OBJECT
public:
    static constexpr double kAccuracyKilometer = 1000;
    static constexpr double kAccuracyThreeKilometers = 3000;
    static constexpr const char* kPositionSettingKey = "KestovaLocationPosition";
    // How long a run of the machine's source waits for its first fix before it fails.
    static constexpr int kFirstFixTimeoutMs = 10000;

    explicit LocationManager(QObject* parent = nullptr);
    ~LocationManager() override;

    static bool locationServicesEnabled();
    static LocationAuthorization authorizationStatus();
    // Nothing to ask on Linux; kept so callers read as on the phone.
    void requestWhenInUseAuthorization() {}

    void setDesiredAccuracy(double metres) { m_accuracy = metres; }
    double desiredAccuracy() const { return m_accuracy; }
    // Fixes closer than this to the last one delivered are dropped (metres; 0 = none).
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    double distanceFilter() const { return m_distanceFilter; }

    // Fixes and failures arrive on the main thread, on a later turn of the loop.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

    std::function<void(const QList<GeoCoordinate>& locations)> didUpdateLocations;
    std::function<void(const QString& description)> didFailWithError;

    // Test hooks (main thread). A position makes services on and access granted; an
    // authorisation or services flag overrides what the machine says; a failure text makes each
    // run fail with it. reset() clears them all.
    static void setSimulatedPosition(std::optional<GeoCoordinate> position);
    static void setSimulatedAuthorization(std::optional<LocationAuthorization> status);
    static void setSimulatedServicesEnabled(std::optional<bool> enabled);
    static void setSimulatedFailure(const QString& description);
    // A source that is installed but never delivers a fix nor a failure (no positioning service).
    static void setSimulatedSilentSource(bool silent);
    static void resetSimulation();
    static void setFirstFixTimeoutForTests(int ms);
    // How many runs reached a source (injected or real).
    static int startCount();

    // Meters between two positions on the earth's surface.
    static double distanceBetween(const GeoCoordinate& a, const GeoCoordinate& b);

private:
    void deliver(const GeoCoordinate& c);
    double m_accuracy = kAccuracyKilometer;
    double m_distanceFilter = 0;
    bool m_updating = false;
    quint64 m_run = 0;
    void* m_source = nullptr;
    std::optional<GeoCoordinate> m_last;
};

// Reverse geocoding without a network: the nearest city centre of the bundled table
// (resources/CityCentres.json, {"name","lat","lon"}) within kMaxDistance, answered on a later turn
// of the main loop. Localities are the administrative names ("杭州市"); an empty list when no
// centre is near enough (a place abroad, the sea); an error text when the table cannot be read.
class Geocoder {
public:
    static constexpr double kMaxDistance = 150000;
    using Done = std::function<void(const QStringList& localities, const QString& error)>;
    static void reverseGeocodeLocation(const GeoCoordinate& position, Done done);
    // The same lookup at once.
    static QStringList localitiesNear(const GeoCoordinate& position, QString* error = nullptr);
};

} // namespace platform
