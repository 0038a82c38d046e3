#pragma once
// The account screens other features open: each a plain struct of the values it opens with.
#include "core/route/Routes.h"

// The Me tab's screen.
struct MyInfoRoute {};

// The user's details; showLogout when the page offers to log out.
struct MyInfoDetailRoute {
    bool showLogout = false;
};

// Setting a password; passwordType 1 the payment password.
struct SetupPasswordRoute {
    qint64 passwordType = 0;
};
