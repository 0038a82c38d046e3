#pragma once

// The discover feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerDiscoverFeature();

// Gives the screens of the feature's routes (core/route/DiscoverRoutes.h); called by the entry point.
void registerDiscoverRoutes();
