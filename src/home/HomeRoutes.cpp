#include "home/HomeRoutes.h"

#include "home/NimbHomeViewController.h"

void registerHomeRoutes() {
    route::add<HomeRoute>([](const HomeRoute&) { return new NimbHomeViewController; });
}
