#pragma once
// Chat screen tests: an in-house build pointed at the in-process sandbox, the demo user logged
// in, and helpers to store messages of a session and to open the chat screen.
#include "support/ScreenFixture.h"
#include "chat/ChatStore.h"

#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageBubbleCell.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include <QJsonObject>
#include <QTimeZone>

class ChatTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        if (qEnvironmentVariableIsSet("CHAT_TEST_LOG")) server().setRequestLog([](const QString& l) { fprintf(stderr, "%s\n", qPrintable(l)); });
    }

    static constexpr qint64 kBase = 1765000000000;   // a send time in milliseconds

    // A message of the session; from the doctor unless `mine`.
    KQMessage message(const QString& id, const QString& recordId, qint64 sendDate, bool mine = false,
                      qint64 contentType = KQMessage::Text, const QString& content = QStringLiteral("你好")) const {
        KQMessage m;
        m.messageId = id;
        m.recordId = recordId;
        m.currentUserId = user.userId;
        m.senderId = mine ? user.userId : QStringLiteral("doctor-1");
        m.recieverId = mine ? QStringLiteral("doctor-1") : user.userId;
        m.content = content;
        m.contentType = contentType;
        m.recordType = 1;
        m.sendDate = sendDate;
        m.sendTime = QDateTime::fromMSecsSinceEpoch(sendDate, QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        m.isRead = 1;
        m.sendStatus = KQMessage::StatusDone;
        return m;
    }
    // n messages of a session, one minute and a second apart, ids "<prefix>0".."<prefix>n-1".
    void storeMessages(const QString& recordId, int n, const QString& prefix = QStringLiteral("m"), qint64 start = kBase) {
        QList<KQMessage> list;
        for (int i = 0; i < n; ++i) list << message(prefix + QString::number(i), recordId, start + i * 61000);
        ASSERT_TRUE(chatstore::saveMessages(list));
    }

    // A chat screen in a navigation stack in the phone window.
    ChatViewController* openChat(const QString& recordId, qint64 recordType, bool finished = false,
                                 const QString& title = QStringLiteral("王医生")) {
        auto* chat = new ChatViewController;
        chat->setRecordType(recordType);
        chat->setRecordId(recordId);
        chat->setTitle(title);
        chat->setIsChatFinished(finished);
        nav = test::openInNavigation(chat);
        EXPECT_TRUE(waitUntil([&] { return chat->isViewLoaded() && chat->chatTableView(); }));
        runEventLoop(0);
        return chat;
    }
    static QStringList shownIds(ChatTableView* list) {
        QStringList ids;
        for (KQMessageBubbleCell* c : list->cellArray()) ids << c->kqMessage().messageId;
        return ids;
    }

    platform::NavigationController* nav = nullptr;
};
