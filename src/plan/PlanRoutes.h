#pragma once
#include "core/route/PlanRoutes.h"
