#pragma once
#include "core/route/QrcodeRoutes.h"
