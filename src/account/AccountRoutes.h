#pragma once
#include "core/route/AccountRoutes.h"
