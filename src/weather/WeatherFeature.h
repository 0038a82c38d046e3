#pragma once

// The weather feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerWeatherFeature();
// The weather's routes (the breathing-index screen).
void registerWeatherRoutes();
