#include "chat/ChatFeature.h"
#include "chat/ChatService.h"

#include "chat/ChatHooks.h"
#include "core/route/ChatRoutes.h"
#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "chat/NoticeCenterViewController.h"
#include "chat/SystemMessageViewController.h"
#include "ui/voice/AmrConverter.h"
#include "core/db/Database.h"
#include "platform/foundation/ScreenRegistry.h"

void registerChatFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<ChatViewController>();
    screens.add<NoticeCenterViewController>();
    screens.add<SystemMessageViewController>();
    // Recorded clips travel as AMR-NB: sending encodes them with this.
    chat::service::setVoiceEncoder([](const QByteArray& recording) { return AmrConverter::encodeCafToAmr(recording); });
    // Own messages not sent yet live only in this device's table: a damaged file gives them up last.
    db::Database::keepOnDamage(QStringLiteral("KQMessageTable"), QStringLiteral("sendStatus IN (1, 2, 4) AND contentType != 4"));
    installChatHooks();
    registerChatRoutes();
}
