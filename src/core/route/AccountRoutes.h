#pragma once
// The account screens other features open: each a plain struct of the values it opens with.
#include "core/route/Routes.h"

#include <functional>

// The login and the registration, which the session presents over the root.
struct LoginRoute {};
struct RegistrationRoute {};

// The details form after a registration: with the mobile row when the user has no mobile yet; done
// is called when the user has completed it.
struct CompleteInfoRoute {
    bool showMobileCell = false;
    std::function<void()> done{};
};

// The Me tab's screen.
struct MyInfoRoute {};

// Today's task list as the Me tab opens it from outside the tab: once a user is logged in, the
// login screen otherwise. An opener (the home-screen shortcut "shortcuts.task").
struct MyInfoTaskListRoute {};

// The user's details; showLogout when the page offers to log out.
struct MyInfoDetailRoute {
    bool showLogout = false;
};

// Setting a password; passwordType 1 the payment password.
struct SetupPasswordRoute {
    qint64 passwordType = 0;
};
