#pragma once
// The breathing-index screen, which the home's weather card opens.
#include "core/model/WeatherModels.h"
#include "core/route/Routes.h"

#include <functional>
#include <optional>

// The weather of a city with its breathing index, shown from what the card holds (nothing: the
// located or selected city's); queryComplete hears each weather the screen loads.
struct WeatherRoute {
    std::optional<WeatherModel> weather{};
    std::function<void(const WeatherModel&)> queryComplete{};
};
