#pragma once

// The home feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerHomeFeature();

// Gives the screens of the feature's routes (core/route/HomeRoutes.h); called by the entry point.
void registerHomeRoutes();
