#pragma once

// The profile feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerProfileFeature();

// Gives the screens of the feature's routes (core/route/ProfileRoutes.h); called by the entry point.
void registerProfileRoutes();
