/*
 * Connects the chat screens to the router and gives other features a few calls into them.
 * registerChatRoutes stores factories that build and set up a controller for a route value, and
 * one opener that works on the navigation stack directly. The chat::service functions at the end
 * pass on to the screens' own methods.
 */
#include "core/route/ChatRoutes.h"
#include "chat/ChatFeature.h"
#include "chat/ChatService.h"

#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageBubbleCell.h"
#include "chat/NoticeCenterViewController.h"
#include "core/route/ProfileRoutes.h"
#include "core/session/NimbUser.h"

#include <QPointer>

void registerChatRoutes() {
    route::add<ChatRoute>([](const ChatRoute& r) {
        auto* chat = new ChatViewController;
        chat->setRecordId(r.recordId);
        chat->setRecordType(r.recordType);
        // An unset value leaves the controller's own default, while a given false is still passed
        // on.
        if (r.finished) chat->setIsChatFinished(*r.finished);
        if (!r.title.isEmpty()) chat->setTitle(r.title);
        chat->setTopViewHeight(r.topViewHeight);
        if (r.tipOpensHealthFile) {
            // A tap on the stored tip opens the basic health file.
            QPointer<ChatViewController> self(chat);
            // The chat keeps this block itself, so it holds a guarded pointer that turns null once
            // the chat is destroyed. Taps on cells other than tips do nothing here.
            chat->cellSelectBlock = [self](KQMessageBubbleCell* cell) {
                if (!self || !cell || cell->kqMessage().contentType != KQMessage::Tip) return;
                const NimbUser& user = NimbUser::sharedInstance();
                route::open(self.data(), BasicHealthDataRoute{user.userId(), user.realName()});
            };
        }
        return chat;
    });
    // The "secretary" link and the Me tab's entry.
    route::addOpener<SecretaryChatRoute>([](const SecretaryChatRoute& r, platform::NavigationController* stack) {
        ChatViewController::openSecretaryWithContent(r.content, stack);
    });
    route::add<NoticeCenterRoute>([](const NoticeCenterRoute&) { return new NoticeCenterViewController; });
}

namespace chat::service {

void navigationWithEventId(const QString& eventId, platform::NavigationController* nav) {
    NoticeCenterViewController::navigationWithEventId(eventId, nav);
}

void navigationWithEventModel(const KQEventModel& event, platform::NavigationController* nav) {
    NoticeCenterViewController::navigationWithEventModel(event, nav);
}

void setChatFinished(platform::ViewController* chat, bool finished) {
    // The cast gives null for a null pointer or another kind of screen, and the call then does
    // nothing.
    if (auto* conversation = qobject_cast<ChatViewController*>(chat)) conversation->setIsChatFinished(finished);
}

} // namespace chat::service
