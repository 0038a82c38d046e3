#include "core/CoreLayer.h"

#include "core/tracking/KQNetWorkTracking.h"
#include "core/util/KQViewHelpers.h"

void registerCoreLayer() {
    KQUtils::installScreenTagging();
    KQNetWorkTracking::installScreenAndTapTracking();
}
