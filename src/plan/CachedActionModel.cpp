#include "plan/CachedActionModel.h"

#include "core/session/KQSessionHooks.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"

namespace {
// The login hand-over flushes the queue.
const KQSessionHookRegistration kSubmitOnLogin(&KQSessionHooks::submitCachedActions,
                                               [] { CachedActionModel::submitAllCachedAction(); });
} // namespace

void CachedActionModel::submitAllCachedAction() {
    if (KQUtils::currentUserId().isEmpty()) return;
    // The queue itself (its table, retry counts and the merged upload) arrives with the health
    // plans; until then there is nothing queued to submit.
    KQUtils::executeGlobalQueue([] {});
}
