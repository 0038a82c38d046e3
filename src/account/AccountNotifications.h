#pragma once

// The user bound a mobile number to the account.
struct UserMobileBound {
    static constexpr const char* kName = "kNotificationBoundUserMobile";
};
