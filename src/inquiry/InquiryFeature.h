#pragma once

// The inquiry feature's entry point: registers what it gives the app (its screens, by class name).
// Called once, by registerAppFeatures() or by a test program that links this feature.
void registerInquiryFeature();

// Gives the screens of the feature's routes (core/route/InquiryRoutes.h); called by the entry point.
void registerInquiryRoutes();
