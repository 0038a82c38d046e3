#pragma once

// The plan feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerPlanFeature();

// Gives the screens of the feature's routes (core/route/PlanRoutes.h); called by the entry point.
void registerPlanRoutes();
