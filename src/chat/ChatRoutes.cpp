#include "core/route/ChatRoutes.h"
#include "chat/ChatFeature.h"

#include "chat/ChatViewController.h"
#include "chat/NoticeCenterViewController.h"

void registerChatRoutes() {
    route::add<ChatRoute>([](const ChatRoute& r) {
        auto* chat = new ChatViewController;
        chat->setRecordId(r.recordId);
        chat->setRecordType(r.recordType);
        if (r.finished) chat->setIsChatFinished(*r.finished);
        if (!r.title.isEmpty()) chat->setTitle(r.title);
        return chat;
    });
    // The "secretary" link and the Me tab's entry.
    route::addOpener<SecretaryChatRoute>([](const SecretaryChatRoute& r, platform::NavigationController* stack) {
        ChatViewController::openSecretaryWithContent(r.content, stack);
    });
    route::add<NoticeCenterRoute>([](const NoticeCenterRoute&) { return new NoticeCenterViewController; });
}
