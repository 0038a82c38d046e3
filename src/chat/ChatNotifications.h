#pragma once
#include "core/model/KQEventModel.h"
#include "core/model/KQMessage.h"

#include <QList>
#include <QString>

// What the message transfer and the event model post (on the main thread).

// A message of the user's was sent (as the server stored it).
struct MessageSent {
    static constexpr const char* kName = "kNotificationTypeSendIM";
    KQMessage message;
};
// Messages were stored in the local database.
struct MessagesStored {
    static constexpr const char* kName = "kNotificationTypeIMIntoDb";
    QList<KQMessage> messages;
};
// New messages of a conversation arrived (to be confirmed to the server).
struct MessagesReceived {
    static constexpr const char* kName = "kNotificationTypeRecieveIM";
    QString sessionId;
};
// Messages were confirmed read.
struct MessagesReadConfirmed {
    static constexpr const char* kName = "kNotificationTypeConfirmReadIM";
};
// Conversations (events) arrived from the server.
struct EventsReceived {
    static constexpr const char* kName = "kNotificationTypeRecieveEvent";
    QList<KQEventModel> events;
};
// The message centre's unread count changed (KQMessageCenterManager owns it).
struct UnreadCountChanged {
    static constexpr const char* kName = "kNotificationUnreadCountChanged";
    qint64 count = 0;
};
// The message centre's list of events may read otherwise now (events arrived, a message came or
// went out): KQMessageCenterManager announces it for the screens that show the list.
struct EventListChanged {
    static constexpr const char* kName = "kNotificationEventListChanged";
};
// The system messages changed (one was read or removed).
struct SystemMessagesChanged {
    static constexpr const char* kName = "kNotificationRefreshSystemMessage";
};
// A quick note was chosen for the chat's input bar (posted as the chat appears again).
struct QuickNoteSelected {
    static constexpr const char* kName = "kQuickNoteDidSelectNotification";
    QString text;
};
