/*
 * Sends the weather-detail request and wraps its reply in a WeatherDetail, and forwards the
 * city-list and selected-city calls to KQLocationManager.
 */
#include "weather/WeatherService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "weather/KQLocationManager.h"

namespace weather::service {

Api weatherDetail(const QString& cityCode, const QString& cityName, std::function<void(const WeatherDetail&)> success,
                  Fail failure) {
    QJsonObject params;
    kqrequest::putIfSet(params, "cityCode", cityCode);
    kqrequest::putIfSet(params, "cityName", cityName);
    return kqrequest::start(params, KQWebHost::weatherDetailUrl(), QStringLiteral("天气详情"), 0,
                            [success, failure](const QJsonValue& data) {
                                // WeatherDetail needs a JSON object, so other replies are turned
                                // into a failure here, while failure is also passed to start() for
                                // its own errors. Both callbacks may be left empty, hence the
                                // tests: calling an empty std::function throws.
                                if (!data.isObject()) {
                                    if (failure) failure(QJsonValue());
                                    return;
                                }
                                if (success) success(WeatherDetail(data.toObject()));
                            },
                            failure);
}

void loadAllCityFromFile() { KQLocationManager::sharedInstance().loadAllCityFromFile(); }

std::optional<KQWeatherCityModel> getSelectedCity() { return KQLocationManager::getSelectedCity(); }

bool setSelectedCity(const QString& name) { return KQLocationManager::setSelectedCity(name); }

} // namespace weather::service
