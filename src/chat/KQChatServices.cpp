// The message centre's entries in the shell: push deliveries, the unread count of the badges, the
// event pull, the start-up indexes and the local push client's delivery channel.
#include "chat/KQEventModel.h"
#include "chat/KQMessageCenterManager.h"
#include "core/endpoints/KQWebHost.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/services/outside/PushOutlet.h"
#include "ui/app/KQShellServices.h"

namespace {
struct ChatServicesRegistration {
    ChatServicesRegistration() {
        KQShellServices& s = KQShellServices::shared();
        s.receiveSocketMessage = [](const QVariantMap& m) { KQMessageCenterManager::receiveSocketMessage(m); };
        s.receiveApplicationNotifacation = [](const QVariantMap& m) { KQMessageCenterManager::receiveApplicationNotifacation(m); };
        s.receiveApplicationNotifacationWhenActive = [](const QVariantMap& m) {
            KQMessageCenterManager::receiveApplicationNotifacationWhenActive(m);
        };
        s.queryAllDisplayedEventUnReadMessageCount = [](std::function<void(qint64)> block) {
            KQEventModel::queryAllDisplayedEventUnReadMessageCountWithCompletionBlock(std::move(block));
        };
        s.queryUnrecievedEvent = [] { KQEventModel::queryUnrecievedEventWithCompletionBlock(nullptr); };
        s.createMessageIndex = [] { KQMessage::createMessageIndex(); };
        s.createEventIndex = [] { KQEventModel::createEventIndex(); };
        s.createMessageTable = [] { KQMessage::saveMessage(KQMessage{}); };
        s.startPushOutlet = [] {
            // Only the local stand-in has a channel here; it polls the server of this build when that
            // server runs on this machine.
            auto* local = dynamic_cast<platform::LocalPushClient*>(&platform::PushClient::shared());
            if (local) platform::PushOutlet::shared().start(KQWebHost::getMainUrl() + QStringLiteral("/ks-api/push/outlet"), local);
        };
    }
};
const ChatServicesRegistration kChatServicesRegistration;
} // namespace
