#pragma once

// What the session posts when the user or the user's access changes (on the main thread).

// A user has logged in (after the session's values are stored).
struct LoggedIn {
    static constexpr const char* kName = "kNotificationLoginSuccess";
};
// The user has logged out (the session's values are cleared).
struct LoggedOut {
    static constexpr const char* kName = "kNotificationHasLogout";
};
// What is shown of the user (name, picture, plan) may have changed: after a login, a logout or a
// fresh copy of the user's details.
struct UserInfoChanged {
    static constexpr const char* kName = "kNotificationRefreshUserInfo";
};
// The access token was renewed.
struct AccessTokenRenewed {
    static constexpr const char* kName = "kNotificationModifyAccessTokenSuccess";
};
