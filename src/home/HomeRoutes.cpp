#include "core/route/HomeRoutes.h"
#include "home/HomeFeature.h"

#include "home/NimbHomeViewController.h"

void registerHomeRoutes() {
    route::add<HomeRoute>([](const HomeRoute&) { return new NimbHomeViewController; });
}
