#include "chat/ChatHooks.h"

#include "chat/ChatViewController.h"
#include "chat/KQEventModel.h"
#include "core/session/KQSessionHooks.h"
#include "ui/route/KQLinkActions.h"

void installChatHooks() {
    // The login hand-over pulls what arrived while nobody was logged in.
    KQSessionHooks::shared().pullUnreceivedEvents = [] { KQEventModel::queryUnrecievedEventWithCompletionBlock(nullptr); };
    // The "secretary" link and the Me tab's entry open the assistant's conversation.
    KQLinkActions::shared().openSecretaryWithContent = [](const QString& content, platform::NavigationController* nav) {
        ChatViewController::openSecretaryWithContent(content, nav);
    };
}
