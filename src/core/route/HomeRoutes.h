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
