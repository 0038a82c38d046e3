#pragma once

// Today's check-in of a health plan succeeded.
struct CheckInCompleted {
    static constexpr const char* kName = "kNotificationHealthCenterCheckInComplete";
};
