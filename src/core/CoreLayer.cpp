/*
 * Turns on screen tagging, then the tracking of screens and taps.
 */
#include "core/CoreLayer.h"

#include "core/tracking/KQNetWorkTracking.h"
#include "core/util/KQViewOwners.h"

void registerCoreLayer() {
    KQUtils::installScreenTagging();
    KQNetWorkTracking::installScreenAndTapTracking();
}
