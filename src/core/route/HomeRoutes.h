#pragma once
// The home screens other features open: each a plain struct of the values it opens with.
#include "core/route/Routes.h"

// The home tab's screen.
struct HomeRoute {};

// The home's scan action: the code scanner once a user is logged in, the login screen otherwise.
// An opener (the home-screen shortcut "shortcuts.scan").
struct HomeScanRoute {};

// The health data of the plan whose form id the user defaults hold ("recoveryPlanStreamFormId"),
// once a user is logged in; the login screen otherwise. An opener (the home-screen shortcut
// "shortcuts.plandata").
struct HomeHealthDataRoute {};

// The card that recommends finding a doctor, over the home tab (after a first login, for a user
// who follows no doctor yet).
struct RecommendDoctorCardRoute {};

// The evening's tasks are out (a "nightTask" notification): a home on show reloads under the
// indicator; otherwise it reloads and the home tab is selected at once (navigate) or offered by
// a message bar.
struct TaskUpdateRoute {
    bool navigate = false;
};
