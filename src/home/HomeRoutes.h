#pragma once
#include "core/route/HomeRoutes.h"
