#pragma once
// The weather cities and the device's city: loads the server's city list from the bundled
// "WeatherCityList.json" once per installation, locates the device (one fix per run), turns the
// position into a list city, keeps the selected city, and offers once to switch the selection to
// the located city. One instance per process, created on the main thread.
#include "core/model/WeatherModels.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "platform/ui/screens/AlertController.h"

namespace platform { class LocationManager; struct GeoCoordinate; }

inline constexpr const char* kWeatherCancelCityKey = "KQWeatherCancelCityKey";

class KQLocationManager : public QObject {
    Q_OBJECT
public:
    using CompleteBlock = std::function<void(const std::optional<KQWeatherCityModel>& city, const QString& message)>;

    static KQLocationManager& sharedInstance();

    // Loads the list on a background thread when the table has none, then (on the main thread)
    // starts a locating run with a completion that does nothing.
    void loadAllCityFromFile();
    // The list load itself, synchronously: answers the number of rows inserted (0 when the table
    // already had list rows, or the file is missing or unreadable).
    static int loadCityListIfNeeded();

    // One locating run. The completion gets the located row or nothing with a message: "定位失败",
    // "定位服务未开启" (access denied) or the failure's text; with location services off it is never
    // called. Passing no completion stores the located row but never offers a switch.
    void startLocationWithCompleteBlock(CompleteBlock block);

    static std::optional<KQWeatherCityModel> getLocationCity();
    static void clearLocationCity();
    static std::optional<KQWeatherCityModel> getSelectedCity();
    // Replaces the selected row by a copy of the list row of that name. A name that matches no list
    // row leaves the selection as it was and answers false.
    static bool setSelectedCity(const QString& name);
    // The list row (list or hot city) of the name, with every "市" removed; nothing for no name.
    static std::optional<KQWeatherCityModel> getCityWithCityName(const QString& name);

    void ckeckCanSwitchCity();
    bool showedAlert() const { return m_showedAlert; }
    platform::AlertController* switchAlert() const { return m_alert; }

    // Seconds the start-up run waits after the list load, so the position source is not mapped
    // while the first screen is being built. Tests set 0.
    static void setStartupLocateDelay(double seconds);
    // Drops the run in progress, its completion and the alert state (tests).
    void resetForTests();

private:
    KQLocationManager();
    void didUpdateLocations(const platform::GeoCoordinate& position);
    void didFailWithError(const QString& description);
    static bool storeCopy(const QString& name, qint64 type);

    platform::LocationManager* m_locationManager = nullptr;
    CompleteBlock m_completeBlock;
    bool m_hasCompleteBlock = false;
    bool m_showedAlert = false;
    quint64 m_run = 0;
    QPointer<platform::AlertController> m_alert;
};
