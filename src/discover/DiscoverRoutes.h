#pragma once
#include "core/route/DiscoverRoutes.h"
