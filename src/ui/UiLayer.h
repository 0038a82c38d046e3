#pragma once

// The shared interface layer's part of the app's start: what it registers (the links it routes).
// Called once, by registerAppFeatures() or by a test program's start.
void registerUiLayer();
