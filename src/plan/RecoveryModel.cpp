#include "plan/RecoveryModel.h"
