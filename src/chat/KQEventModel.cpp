#include "chat/KQEventModel.h"

#include "core/session/KQSessionHooks.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"

namespace {
// The login hand-over pulls what arrived while nobody was logged in.
const KQSessionHookRegistration kPullOnLogin(&KQSessionHooks::pullUnreceivedEvents,
                                             [] { KQEventModel::queryUnrecievedEventWithCompletionBlock(nullptr); });
} // namespace

void KQEventModel::queryUnrecievedEventWithCompletionBlock(std::function<void(bool)> block) {
    if (KQUtils::currentUserId().isEmpty()) {
        if (block) block(false);
        return;
    }
    // The pull, storage and receipt of events arrive with the message centre; until then the pull
    // finds nothing new.
    KQUtils::executeGlobalQueue([block] {
        if (block) KQUtils::executeMainQueue([block] { block(false); });
    });
}
