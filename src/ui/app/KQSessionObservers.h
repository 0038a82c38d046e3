#pragma once

// A screen that implements one of these hears of the session's changes for as long as it lives,
// from the moment its view loads (the screen hooks subscribe it to LoggedIn / LoggedOut).
class KQLoginObserver {
public:
    virtual ~KQLoginObserver() = default;
    virtual void loginSuccess() = 0;
};

class KQLogoutObserver {
public:
    virtual ~KQLogoutObserver() = default;
    virtual void logoutSuccess() = 0;
};
