#include "core/CoreLayer.h"

#include "core/util/KQViewHelpers.h"

void registerCoreLayer() {
    KQUtils::installScreenTagging();
}
