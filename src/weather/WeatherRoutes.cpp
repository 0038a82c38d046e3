/*
 * Tells the router how to open a WeatherRoute: a new weather screen that receives the route's
 * record and completion block before it is returned.
 */
#include "core/route/WeatherRoutes.h"
#include "weather/WeatherFeature.h"

#include "weather/WeatherViewController.h"

void registerWeatherRoutes() {
    route::add<WeatherRoute>([](const WeatherRoute& r) {
        auto* screen = new WeatherViewController;
        screen->setWeather(r.weather);
        screen->setQueryCompleteBlock(r.queryComplete);
        return screen;
    });
}
