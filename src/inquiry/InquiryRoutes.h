#pragma once
#include "core/route/InquiryRoutes.h"
