#pragma once
#include "core/route/MedicineRoutes.h"
