#pragma once
#include "core/route/PayRoutes.h"
