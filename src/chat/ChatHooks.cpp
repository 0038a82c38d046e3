#include "chat/ChatHooks.h"
#include "chat/ChatService.h"

#include "core/model/KQEventModel.h"
#include "core/session/KQSessionHooks.h"

void installChatHooks() {
    // The login hand-over pulls what arrived while nobody was logged in.
    KQSessionHooks::shared().pullUnreceivedEvents = [] { chat::service::queryUnrecievedEventWithCompletionBlock(nullptr); };
}
