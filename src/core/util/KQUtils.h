#pragma once
// KQUtils: the stateless helpers of the core, one namespace over several headers. (The view,
// navigation and label helpers of the shared widgets are in ui/util/.)
#include "core/session/KQUtilsUser.h"
#include "core/util/KQImageHelpers.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQSearchableDoctors.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
