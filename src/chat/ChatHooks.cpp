#include "chat/ChatHooks.h"

#include "chat/KQEventModel.h"
#include "core/session/KQSessionHooks.h"

void installChatHooks() {
    // The login hand-over pulls what arrived while nobody was logged in.
    KQSessionHooks::shared().pullUnreceivedEvents = [] { KQEventModel::queryUnrecievedEventWithCompletionBlock(nullptr); };
}
