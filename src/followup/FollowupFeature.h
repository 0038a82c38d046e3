#pragma once

// The followup feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerFollowupFeature();

// Gives the screens of the feature's routes (core/route/FollowupRoutes.h); called by the entry point.
void registerFollowupRoutes();
