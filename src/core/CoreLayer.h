#pragma once

// The core layer's part of the app's start: the screen hooks it installs (each screen's root view
// tagged with its screen, the screen-load and tap trackers). Called once,
// after the program has settled its home, by registerAppFeatures() or by a test program's
// start, before any screen is made.
void registerCoreLayer();
