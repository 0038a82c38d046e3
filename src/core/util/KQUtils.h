#pragma once
// KQUtils: the stateless helpers, one namespace over several headers.
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewHelpers.h"
