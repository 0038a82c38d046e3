#pragma once
#include "core/route/DoctorRoutes.h"
