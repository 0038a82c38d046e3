#pragma once

// The healthdata feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerHealthdataFeature();

// Gives the screens of the feature's routes (core/route/HealthdataRoutes.h); called by the entry point.
void registerHealthdataRoutes();
