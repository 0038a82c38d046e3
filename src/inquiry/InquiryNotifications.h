#pragma once

// The doctors the user follows changed (a follow or unfollow succeeded).
struct AttentionDoctorsChanged {
    static constexpr const char* kName = "kNotificationRefreshAttentionDoctorList";
};
