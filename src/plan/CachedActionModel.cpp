#include "plan/CachedActionModel.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"

void CachedActionModel::submitAllCachedAction() {
    if (KQUtils::currentUserId().isEmpty()) return;
    // The queue itself (its table, retry counts and the merged upload) arrives with the health
    // plans; until then there is nothing queued to submit.
    KQUtils::executeGlobalQueue([] {});
}
