#pragma once
#include "core/route/FollowupRoutes.h"
