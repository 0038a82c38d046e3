#pragma once
#include "core/route/HealthdataRoutes.h"
