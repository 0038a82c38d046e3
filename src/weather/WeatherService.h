#pragma once
// The server operation of the weather page: the detail of a city's weather.
#include "weather/WeatherModels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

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

} // namespace weather::service
