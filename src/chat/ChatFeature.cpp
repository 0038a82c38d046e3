#include "chat/ChatFeature.h"

#include "chat/ChatHooks.h"
#include "chat/ChatRoutes.h"
#include "chat/ChatViewController.h"
#include "chat/KQMessage.h"
#include "chat/NoticeCenterViewController.h"
#include "chat/SystemMessageViewController.h"
#include "chat/voice/AmrConverter.h"
#include "platform/foundation/ScreenRegistry.h"

void registerChatFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<ChatViewController>(QStringLiteral("ChatViewController"));
    screens.add<NoticeCenterViewController>(QStringLiteral("NoticeCenterViewController"));
    screens.add<SystemMessageViewController>(QStringLiteral("SystemMessageViewController"));
    // Recorded clips travel as AMR-NB: sending encodes them with this.
    KQMessage::setVoiceEncoder([](const QByteArray& recording) { return AmrConverter::encodeCafToAmr(recording); });
    installChatHooks();
    registerChatRoutes();
}
