/*
 * Fills the city table from a bundled list, finds the device's position and turns it into one of
 * the listed cities. A run goes from the permission check through a position fix and a reverse
 * geocode to a stored located row, and then to the offer to switch cities. List rows, the located
 * city and the selected city share one table and are told apart by cityType; the last two are
 * copies of a list row, so a city can be located or selected only after the list is loaded. A run
 * counter lets late geocoder replies be recognised and dropped.
 */
#include "weather/KQLocationManager.h"

#include "core/model/Store.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Notify.h"
#include "weather/WeatherNotifications.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Location.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Handed out by reference so that the setter can write it. The value is read when the list load
// has finished, so a later change no longer affects that start.
double& startupLocateDelay() {
    static double seconds = 2.0;
    return seconds;
}

// The parentheses matter because getCityWithCityName appends " AND name = ?". AND binds tighter
// than OR, so without them every row of type 0 would match whatever its name.
const QString kListClause = QStringLiteral("(cityType = 0 OR cityType = 1)");

QString textOf(const QJsonObject& o, const char* key) {
    QString s;
    model::stringFromJson(o.value(QLatin1String(key)), s);
    return s;
}

} // namespace

KQLocationManager& KQLocationManager::sharedInstance() {
    static KQLocationManager* manager = new KQLocationManager();
    return *manager;
}

KQLocationManager::KQLocationManager() {
    m_locationManager = new platform::LocationManager(this);
    m_locationManager->setDesiredAccuracy(platform::LocationManager::kAccuracyKilometer);
    m_locationManager->setDistanceFilter(platform::LocationManager::kAccuracyThreeKilometers);
    // Only the last position of a batch is used; an empty batch is ignored and the run goes on
    // waiting.
    m_locationManager->didUpdateLocations = [this](const QList<platform::GeoCoordinate>& locations) {
        if (!locations.isEmpty()) didUpdateLocations(locations.last());
    };
    m_locationManager->didFailWithError = [this](const QString& text) { didFailWithError(text); };
}

void KQLocationManager::setStartupLocateDelay(double seconds) { startupLocateDelay() = seconds; }

void KQLocationManager::resetForTests() {
    m_locationManager->stopUpdatingLocation();
    // A geocoder reply still under way carries the old number and is dropped when it arrives.
    ++m_run;
    m_completeBlock = nullptr;
    m_hasCompleteBlock = false;
    m_showedAlert = false;
    m_alert = nullptr;
}

int KQLocationManager::loadCityListIfNeeded() {
    // Only list rows count here, so a stored located or selected city does not keep the list from
    // loading.
    if (model::Store::rowCount<KQWeatherCityModel>(kListClause) > 0) return 0;
    QFile f(platform::paths::resource(QStringLiteral("WeatherCityList.json")));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QJsonArray elements = QJsonDocument::fromJson(f.readAll()).array();   // unreadable: empty
    static const QStringList hotNames = {QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                                         QStringLiteral("深圳"), QStringLiteral("杭州"), QStringLiteral("南京"),
                                         QStringLiteral("郑州"), QStringLiteral("青岛"), QStringLiteral("武汉"),
                                         QStringLiteral("成都")};
    QList<KQWeatherCityModel> rows;
    rows.reserve(elements.size());
    for (const QJsonValue& v : elements) {
        const QJsonObject o = v.toObject();
        KQWeatherCityModel city;
        city.name = textOf(o, "name");
        if (city.name.isEmpty()) continue;   // a nameless entry can be neither found nor shown
        city.py = textOf(o, "py");
        city.cityId = textOf(o, "id");
        city.sp = textOf(o, "sp");
        // A py of "beijing" gives "b"; an entry without one is filed under "#".
        city.firstLetter = city.py.isEmpty() ? QStringLiteral("#") : city.py.left(1);
        city.cityType = KQWeatherCityModel::ListCity;
        for (const QString& hot : hotNames) {
            // The hot name must contain the list name, not the reverse: "北京" matches, "北京市" would
            // not. An empty name would match the first hot city, which the skip above rules out.
            if (hot.contains(city.name)) {
                city.cityType = KQWeatherCityModel::HotCity;
                break;
            }
        }
        rows.push_back(city);
    }
    if (rows.isEmpty() || !model::Store::saveAll(rows)) return 0;
    return int(rows.size());
}

void KQLocationManager::loadAllCityFromFile() {
    platform::dispatch::async_background([] {
        loadCityListIfNeeded();
        platform::dispatch::async_main([] {
            platform::dispatch::after(startupLocateDelay(), [] {
                // The empty lambda still counts as a completion, so this run may select the
                // located city or offer a switch. Passing nullptr would stop after storing the
                // row.
                KQLocationManager::sharedInstance().startLocationWithCompleteBlock(
                    [](const std::optional<KQWeatherCityModel>&, const QString&) {});
            });
        });
    });
}

// The newest call's completion replaces the earlier one, even when the permission check then ends
// the call.
void KQLocationManager::startLocationWithCompleteBlock(CompleteBlock block) {
    m_completeBlock = block;
    m_hasCompleteBlock = static_cast<bool>(block);
    using Auth = platform::LocationAuthorization;
    // Holds its own copy of the block and queues it on the main thread, so a later call that
    // replaces m_completeBlock cannot change who gets this message.
    const auto report = [block](const QString& message) {
        if (block) platform::dispatch::async_main([block, message] { block(std::nullopt, message); });
    };
    // Location services off: no run starts, nothing is reported, the located row stays as it was.
    if (!platform::LocationManager::locationServicesEnabled()) return;
    const Auth status = platform::LocationManager::authorizationStatus();
    if (status == Auth::Restricted) {
        clearLocationCity();
        report(QStringLiteral("定位失败"));
        platform::ProgressHUD::showInfo(QStringLiteral("定位服务当前不可用！"));
        return;
    }
    if (status == Auth::Denied) {
        clearLocationCity();
        report(QStringLiteral("定位服务未开启"));
        return;
    }
    // Updates are requested right away, without waiting for the user's answer.
    if (status == Auth::NotDetermined) m_locationManager->requestWhenInUseAuthorization();
    ++m_run;
    m_locationManager->startUpdatingLocation();
}

void KQLocationManager::didUpdateLocations(const platform::GeoCoordinate& position) {
    m_locationManager->stopUpdatingLocation();   // one fix per run
    // Remembered so the reply can be matched to its run: if run 4 asks and run 5 starts before the
    // answer, 4 no longer equals m_run and the reply is ignored.
    const quint64 run = m_run;
    QPointer<KQLocationManager> self(this);
    platform::Geocoder::reverseGeocodeLocation(position, [self, run](const QStringList& localities, const QString& error) {
        if (!self || self->m_run != run) return;
        // A local copy keeps the function alive while it runs, even if it starts another run and
        // so replaces m_completeBlock.
        const CompleteBlock block = self->m_completeBlock;
        if (!error.isEmpty()) {
            if (block) block(std::nullopt, error);
            return;
        }
        // A place with no list city (abroad, at sea) keeps the located row as it was.
        if (localities.isEmpty() || !storeCopy(localities.first(), KQWeatherCityModel::LocatedCity)) {
            if (block) block(std::nullopt, QStringLiteral("定位失败"));
            return;
        }
        if (!self->m_hasCompleteBlock) return;
        // Runs before the completion, so when nothing was selected yet, the located city is
        // already the selected one when the caller hears of it. A switch alert may still be
        // unanswered then.
        self->ckeckCanSwitchCity();
        if (block) block(getLocationCity(), QString());
    });
}

// The located row is kept here, unlike with denied or restricted access, which clears it.
void KQLocationManager::didFailWithError(const QString& description) {
    if (m_completeBlock) m_completeBlock(std::nullopt, description);
}

std::optional<KQWeatherCityModel> KQLocationManager::getCityWithCityName(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    QString plain = name;
    // "北京市" is looked up as "北京", and "市" alone becomes empty and finds nothing. The list's own
    // names are not stripped, so the match is exact against what the file held.
    plain.remove(QChar(0x5E02));   // every "市"
    if (plain.isEmpty()) return std::nullopt;
    const auto row = model::Store::first<KQWeatherCityModel>(kListClause + QStringLiteral(" AND name = ?"), {plain});
    if (!row) return std::nullopt;
    return row->value;
}

bool KQLocationManager::storeCopy(const QString& name, qint64 type) {
    // Looked up before anything is removed, so an unknown name leaves the old row in place.
    const auto found = getCityWithCityName(name);
    if (!found) return false;
    KQWeatherCityModel copy;
    copy.name = found->name;
    copy.cityId = found->cityId;
    copy.firstLetter = found->firstLetter;
    copy.sp = found->sp;
    copy.cityType = type;
    bool ok = false;
    // Removing and saving together keeps one row per copied type, and readers can take the first
    // match.
    model::Store::inTransaction([&] {
        model::Store::removeWhere<KQWeatherCityModel>(QStringLiteral("cityType = ?"), {type});
        ok = model::Store::save(copy);
    });
    return ok;
}

std::optional<KQWeatherCityModel> KQLocationManager::getLocationCity() {
    // The literal 2 must stay equal to LocatedCity, the type under which storeCopy writes this
    // row.
    const auto row = model::Store::first<KQWeatherCityModel>(QStringLiteral("cityType = 2"));
    if (!row) return std::nullopt;
    return row->value;
}

void KQLocationManager::clearLocationCity() {
    model::Store::removeWhere<KQWeatherCityModel>(QStringLiteral("cityType = 2"));
}

std::optional<KQWeatherCityModel> KQLocationManager::getSelectedCity() {
    // Likewise, 3 must stay equal to SelectedCity.
    const auto row = model::Store::first<KQWeatherCityModel>(QStringLiteral("cityType = 3"));
    if (!row) return std::nullopt;
    return row->value;
}

bool KQLocationManager::setSelectedCity(const QString& name) {
    // Posts no WeatherCityChanged; a caller that wants listeners to refresh posts it afterwards,
    // as the switch alert does.
    return storeCopy(name, KQWeatherCityModel::SelectedCity);
}

void KQLocationManager::ckeckCanSwitchCity() {
    const auto located = getLocationCity();
    const auto selected = getSelectedCity();
    // With no selection yet, the located city is taken without asking.
    if (!selected) {
        if (located) setSelectedCity(located->name);
        return;
    }
    if (!located || located->name == selected->name) return;
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // Only the last refused city is remembered: after refusing 杭州 and then 南京, being in 杭州 asks
    // again. The flag prevents a second alert while one is open.
    if (defaults.stringForKey(QString::fromLatin1(kWeatherCancelCityKey)) == located->name || m_showedAlert) return;
    m_showedAlert = true;
    // Copied so that the answer applies to the city named in the question, even if a later run
    // stores another located row.
    const QString name = located->name;
    QPointer<KQLocationManager> self(this);
    m_alert = platform::AlertController::showAlert(
        QStringLiteral("检测到您现在在%1，是否切换到%1").arg(name), QString(), QStringLiteral("取消"),
        {QStringLiteral("切换")}, [self, name](int index) {
            if (self) self->m_showedAlert = false;
            platform::UserDefaults& d = platform::UserDefaults::standard();
            // Index 1 is "切换"; any other index counts as a refusal and is remembered.
            if (index == 1) {
                // Accepting forgets the earlier refusal, so that city can be offered again later.
                d.remove(QString::fromLatin1(kWeatherCancelCityKey));
                setSelectedCity(name);
                platform::dispatch::async_main([] {
                    notify::post(WeatherCityChanged{});
                });
            } else {
                d.setValue(QString::fromLatin1(kWeatherCancelCityKey), name);
            }
        });
}
