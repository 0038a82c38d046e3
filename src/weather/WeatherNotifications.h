#pragma once
#include "core/model/WeatherModels.h"

// The city of the weather index changed (chosen, located, or its index moved). A change seen by
// the weather screen carries the record as it was before.
struct WeatherCityChanged {
    static constexpr const char* kName = "KNotificationRefreshWeatherCityChanged";
    WeatherModel before;
};
