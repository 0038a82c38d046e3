#pragma once

// The application became active again (it was in the background).
struct ApplicationBecameActive {
    static constexpr const char* kName = "UIApplicationDidBecomeActiveNotification";
};
