/*
 * Puts the city-list screen and the weather screen in the shared screen registry, then lets
 * registerWeatherRoutes() add the route.
 */
#include "weather/WeatherFeature.h"

#include "platform/foundation/ScreenRegistry.h"
#include "weather/KQWeatherCityListViewController.h"
#include "weather/WeatherViewController.h"

void registerWeatherFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<KQWeatherCityListViewController>();
    screens.add<WeatherViewController>();
    registerWeatherRoutes();
}
