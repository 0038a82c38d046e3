#pragma once
#include "core/route/PefRoutes.h"
