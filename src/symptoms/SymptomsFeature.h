#pragma once

// The symptoms feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerSymptomsFeature();
