#pragma once

// The symptoms feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerSymptomsFeature();

// Gives the screens of the feature's routes (core/route/SymptomsRoutes.h); called by the entry point.
void registerSymptomsRoutes();
