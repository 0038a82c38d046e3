#pragma once

// The user's peak-flow meter was set up (the predicted value is known).
struct PefInitialized {
    static constexpr const char* kName = "kNotificationInitPefSuccess";
};
