#pragma once
// The server operation of the weather page (the detail of a city's weather), and the weather
// cities other features reach: the city list loaded at start-up and the selected city.
#include "core/model/WeatherModels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace weather::service {

using Api = std::shared_ptr<KQNetWorkApi>;
using Fail = std::function<void(const QJsonValue& reply)>;

// A weather detail as it arrived; applyTo merges it into the page's record (what it leaves out
// stays) and says whether the pollen index changed.
class WeatherDetail {
public:
    explicit WeatherDetail(QJsonObject detail) : m_detail(std::move(detail)) {}
    bool applyTo(WeatherModel& record) const { return applyDetailReply(record, m_detail); }
private:
    QJsonObject m_detail;
};

// GET "/weather/detail" ("天气详情") of a city (an empty code or name is left out). A reply that is
// not an object fails with an empty reply.
Api weatherDetail(const QString& cityCode, const QString& cityName, std::function<void(const WeatherDetail&)> success,
                  Fail failure);

// Loads the bundled city list once per installation (on a background thread), then starts one
// locating run of the device (KQLocationManager::loadAllCityFromFile).
void loadAllCityFromFile();
// The city whose weather is shown, if one was selected.
std::optional<KQWeatherCityModel> getSelectedCity();
// Selects the list city of that name ("市" left out); a name no list city has leaves the selection
// as it was and answers false.
bool setSelectedCity(const QString& name);

} // namespace weather::service
