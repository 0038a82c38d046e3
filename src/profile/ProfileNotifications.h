#pragma once

// The user's basic health data (height, weight, asthma type...) changed.
struct BasicHealthDataChanged {
    static constexpr const char* kName = "kNotificationRefreshBasicHealthData";
};
