/*
 * Registers the home screen with the shared registry, then the openers of the home routes.
 */
#include "home/HomeFeature.h"

#include "core/route/HomeRoutes.h"
#include "home/NimbHomeViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerHomeFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<NimbHomeViewController>();
    registerHomeRoutes();
}
