#pragma once
#include "core/route/ProfileRoutes.h"
