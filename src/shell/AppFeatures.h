#pragma once

// The one place that wires the app: the layers' start, then every feature's entry point, in the
// order src/CMakeLists.txt states (_features), lowest first. main(), the benchmarks and the tests
// of the whole app call it once, before any screen is opened; a second call does nothing.
void registerAppFeatures();
