#pragma once
#include "core/route/SymptomsRoutes.h"
