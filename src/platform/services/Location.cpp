/*
 * Runs position updates from one of several sources and finds the nearest known city for a
 * position. A start tries a simulated failure first, then an injected position (simulated or from
 * the settings), then the machine's source in a lazily loaded module. Fixes from the last two pass
 * through deliver(), which applies the distance filter. Every answer is tagged with the run it
 * belongs to, so one that arrives after a stop or restart is dropped. The simulation state is
 * shared by all managers in the process.
 */
#include "platform/services/Location.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LazyModule.h"
#include "platform/services/LocationModule.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Process-wide overrides. An unset optional or an empty failure text means no override, so the
// real sources decide.
struct Simulation {
    std::optional<GeoCoordinate> position;
    std::optional<LocationAuthorization> authorization;
    std::optional<bool> servicesEnabled;
    QString failure;
    bool silent = false;   // a source that is there but never answers
    int starts = 0;
};

Simulation& simulation() {
    static Simulation s;
    return s;
}

// A position from the setting: "latitude,longitude" within the valid ranges.
std::optional<GeoCoordinate> settingPosition() {
    const QString text = UserDefaults::standard().stringForKey(QString::fromLatin1(LocationManager::kPositionSettingKey));
    const QStringList parts = text.split(u',');
    if (parts.size() != 2) return std::nullopt;
    bool okLat = false, okLon = false;
    const double lat = parts[0].trimmed().toDouble(&okLat), lon = parts[1].trimmed().toDouble(&okLon);
    if (!okLat || !okLon || !std::isfinite(lat) || !std::isfinite(lon) || std::abs(lat) > 90 || std::abs(lon) > 180)
        return std::nullopt;
    return GeoCoordinate{lat, lon};
}

std::optional<GeoCoordinate> injectedPosition() {
    if (simulation().position) return simulation().position;
    return settingPosition();
}

bool machineSourceAllowed() { return qgetenv("KESTOVA_LOCATION") != "off"; }

int& firstFixTimeout() {
    static int ms = LocationManager::kFirstFixTimeoutMs;
    return ms;
}
int firstFixTimeoutMs() { return firstFixTimeout(); }

bool machineSourceAvailable() {
    if (!machineSourceAllowed()) return false;
    static std::optional<bool> available;
    // The module is asked once and its answer kept for the process, while the environment switch
    // above is read on each call.
    if (!available) {
        auto fn = reinterpret_cast<LocationAvailableFn>(LazyModule::resolve(kLocationModule, "kestova_location_available"));
        available = fn && fn();
    }
    return *available;
}

} // namespace

LocationManager::LocationManager(QObject* parent) : QObject(parent) {}

LocationManager::~LocationManager() { stopUpdatingLocation(); }

bool LocationManager::locationServicesEnabled() {
    if (simulation().servicesEnabled) return *simulation().servicesEnabled;
    // A simulated source of whatever kind counts as present, so the machine is asked only when
    // nothing is simulated or set.
    if (injectedPosition() || !simulation().failure.isEmpty() || simulation().silent) return true;
    return machineSourceAvailable();
}

LocationAuthorization LocationManager::authorizationStatus() {
    if (simulation().authorization) return *simulation().authorization;
    if (injectedPosition() || !simulation().failure.isEmpty() || simulation().silent)
        return LocationAuthorization::AuthorizedWhenInUse;
    return machineSourceAvailable() ? LocationAuthorization::AuthorizedWhenInUse : LocationAuthorization::NotDetermined;
}

void LocationManager::startUpdatingLocation() {
    // Releases the source of an earlier run before a new one begins; m_last is cleared so that the
    // filter never holds back a run's first fix.
    stopUpdatingLocation();
    m_updating = true;
    m_last.reset();
    // Each callback below keeps this number. After start, stop, start, a fix queued by run 1 finds
    // m_run at 2 and is ignored, although m_updating is true again.
    const quint64 run = ++m_run;
    ++simulation().starts;
    // Queued callbacks can outlive the manager; the guarded pointer turns null when it is
    // destroyed.
    QPointer<LocationManager> self(this);
    if (!simulation().failure.isEmpty()) {
        const QString text = simulation().failure;
        dispatch::async_main([self, run, text] {
            if (self && self->m_updating && self->m_run == run && self->didFailWithError) self->didFailWithError(text);
        });
        return;
    }
    if (const auto position = injectedPosition()) {
        const GeoCoordinate c = *position;
        dispatch::async_main([self, run, c] {
            if (self && self->m_updating && self->m_run == run) self->deliver(c);
        });
        return;
    }
    auto start = machineSourceAllowed() && !simulation().silent
                     ? reinterpret_cast<LocationStartFn>(LazyModule::resolve(kLocationModule, "kestova_location_start"))
                     : nullptr;
    if (start) {
        m_source = start(m_accuracy >= kAccuracyKilometer,
                         [self, run](double lat, double lon, double) {
                             if (self && self->m_updating && self->m_run == run) self->deliver(GeoCoordinate{lat, lon});
                         },
                         [self, run](const QString& text) {
                             if (self && self->m_updating && self->m_run == run && self->didFailWithError)
                                 self->didFailWithError(text);
                         });
    }
    // No source could be started, so the run fails through the queue. A silent simulation skips
    // this and falls through to the timeout.
    if (!m_source && !simulation().silent) {
        dispatch::async_main([self, run] {
            if (self && self->m_updating && self->m_run == run && self->didFailWithError)
                self->didFailWithError(QStringLiteral("No position source is available."));
        });
        return;
    }
    // A source that is installed but has nothing to say (no positioning service running) would leave
    // the run waiting for ever: without a first fix in time the run fails.
    QTimer::singleShot(firstFixTimeoutMs(), this, [self, run] {
        // The timer is not cancelled by a stop or a fix; instead it checks here whether its run is
        // still current and still without a position.
        if (!self || !self->m_updating || self->m_run != run || self->m_last) return;
        // Stopping comes before the callback, so a handler that starts a new run does not have it
        // stopped again.
        self->stopUpdatingLocation();
        if (self->didFailWithError) self->didFailWithError(QStringLiteral("No position arrived in time."));
    });
}

void LocationManager::stopUpdatingLocation() {
    // Cleared first, so callbacks still queued for this run are ignored. With no source held the
    // rest is skipped, which makes repeated stops harmless.
    m_updating = false;
    if (m_source) {
        if (auto stop = reinterpret_cast<LocationStopFn>(LazyModule::resolve(kLocationModule, "kestova_location_stop")))
            stop(m_source);
        m_source = nullptr;
    }
}

void LocationManager::deliver(const GeoCoordinate& c) {
    // Within one run, a fix closer than the filter to the last one reported is dropped.
    if (m_last && m_distanceFilter > 0 && distanceBetween(*m_last, c) < m_distanceFilter) return;
    // Only reported fixes become the reference, so slow movement adds up. With a filter of 100 m,
    // a fix 60 m away is dropped and a later one 120 m from the same reference is reported.
    m_last = c;
    if (didUpdateLocations) didUpdateLocations({c});
}

void LocationManager::setSimulatedPosition(std::optional<GeoCoordinate> position) { simulation().position = position; }
void LocationManager::setSimulatedAuthorization(std::optional<LocationAuthorization> status) { simulation().authorization = status; }
void LocationManager::setSimulatedServicesEnabled(std::optional<bool> enabled) { simulation().servicesEnabled = enabled; }
void LocationManager::setSimulatedFailure(const QString& description) { simulation().failure = description; }
void LocationManager::setSimulatedSilentSource(bool silent) { simulation().silent = silent; }
void LocationManager::resetSimulation() {
    // Also sets the start count back to 0.
    simulation() = Simulation{};
    firstFixTimeout() = kFirstFixTimeoutMs;
}
void LocationManager::setFirstFixTimeoutForTests(int ms) { firstFixTimeout() = std::max(1, ms); }
int LocationManager::startCount() { return simulation().starts; }

double LocationManager::distanceBetween(const GeoCoordinate& a, const GeoCoordinate& b) {
    constexpr double kEarthRadius = 6371000.0;
    const double p1 = qDegreesToRadians(a.latitude), p2 = qDegreesToRadians(b.latitude);
    const double dp = p2 - p1, dl = qDegreesToRadians(b.longitude - a.longitude);
    // Haversine formula. One degree of latitude gives h of about 0.0000762 and a distance of about
    // 111195 m. Longitudes 179 and -179 need no special case, as the squared sine repeats every
    // 360 degrees of difference.
    const double h = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // Rounding can push the root slightly above 1 for opposite points, where asin() would return
    // NaN.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

QStringList Geocoder::localitiesNear(const GeoCoordinate& position, QString* error) {
    QFile f(paths::resource(QStringLiteral("CityCentres.json")));
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("The table of city centres cannot be read.");
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isArray()) {
        if (error) *error = QStringLiteral("The table of city centres cannot be read.");
        return {};
    }
    QString best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        // Entries without a name or with coordinates that are not JSON numbers are skipped; the
        // rest of the table still counts.
        if (name.isEmpty() || !o.value(QStringLiteral("lat")).isDouble() || !o.value(QStringLiteral("lon")).isDouble()) continue;
        const double d = LocationManager::distanceBetween(
            position, GeoCoordinate{o.value(QStringLiteral("lat")).toDouble(), o.value(QStringLiteral("lon")).toDouble()});
        // The strict comparison keeps the earlier entry when two are equally far away.
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    if (error) error->clear();
    // An empty list with a cleared error means that no city is near enough, which callers can tell
    // from an unreadable table.
    if (best.isEmpty() || bestDistance > kMaxDistance) return {};
    return {best};
}

void Geocoder::reverseGeocodeLocation(const GeoCoordinate& position, Done done) {
    // Position and callback are captured by value because the lookup, including reading the table,
    // runs after this function has returned.
    dispatch::async_main([position, done] {
        QString error;
        const QStringList found = localitiesNear(position, &error);
        if (done) done(found, error);
    });
}

} // namespace platform
