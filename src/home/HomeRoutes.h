#pragma once
// The home screens other features open: each a plain struct of the values it opens with.
#include "ui/route/Routes.h"

// The home tab's screen.
struct HomeRoute {};

void registerHomeRoutes();
