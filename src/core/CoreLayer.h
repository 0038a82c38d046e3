#pragma once

// The core layer's part of the app's start: the screen hooks it installs (each screen's root view
// tagged with its screen). Called once, by registerAppFeatures() or by a test program's start,
// before any screen is made.
void registerCoreLayer();
