#pragma once
#include "core/route/ChatRoutes.h"
