#pragma once
#include "core/route/Routes.h"
