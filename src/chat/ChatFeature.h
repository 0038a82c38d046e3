#pragma once

// The chat feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerChatFeature();

// Gives the screens of the feature's routes (core/route/ChatRoutes.h); called by the entry point.
void registerChatRoutes();
