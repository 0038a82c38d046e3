#pragma once
// The home screens other features open: each a plain struct of the values it opens with.
#include "core/route/Routes.h"

// The home tab's screen.
struct HomeRoute {};
