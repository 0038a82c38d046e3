#pragma once
// Message-centre events: one entry per conversation or notice of the signed-in user, kept in
// "KQEventModelTable" (one row per event and user), pulled from the server and confirmed back.
// Asynchronous operations call their block once on the main queue, only when one was given.
#include "chat/KQMessage.h"
#include "core/model/Model.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <functional>
#include <optional>


class KQEventModel {
public:
    QString currentUserId;       // local
    QString eventId;             // "sessionId"
    QString senderId;
    QString senderName;
    QString senderHeadUrl;
    QString eventContent;        // "content"
    QString eventTitle;          // "title"
    qint64 eventType = 0;        // "sessionType"
    qint64 lastModifyTime = 0;   // milliseconds since 1970
    qint64 unReceiveNum = 0;
    qint64 eventStatus = 0;      // "sessionStatus"
    qint64 operationType = 0;    // 3: deleted by the server
    QList<KQMessage> eventMessageList;   // "detailDTOList", not stored
    qint64 eventPriority = 0;    // local: sort group
    qint64 deleteFlag = 0;       // local: 1 deleted
    // local: 1 when the row came from a push or one event's answer, or is dated after the server's
    // time of the pull that brought it: such a row never moves the pull cursor.
    qint64 unpulled = 0;
    QString serviceDoctorId;
    QString serviceDoctorName;
    QString doctorTeamId;
    QList<KQEventModel> children;

    QDateTime lastModifyDate() const;

    static const model::ModelTable<KQEventModel>& table();
    static KQEventModel fromServerJson(const QJsonValue& value, bool* ok = nullptr);
    static QList<KQEventModel> fromServerJsonArray(const QJsonValue& value);

    // ---- store ----
    static bool saveEvent(const KQEventModel& event);   // insert-or-replace on (eventId, currentUserId)
    static void createEventIndex();
    static QList<KQEventModel> queryEventList();
    static void queryAllEventListWithCompletionBlock(std::function<void(QList<KQEventModel>)> block);
    // Up to `count` events of the notice centre's list from `offset` on, in its order (sort group,
    // then newest first); `more` tells whether rows follow the page.
    static void queryEventPage(int offset, int count, std::function<void(QList<KQEventModel>, bool more)> block);
    static void queryEventListWithType(qint64 eventType, std::function<void(QList<KQEventModel>)> block);
    static void queryTeamEventListWithTeamId(const QString& teamId, std::function<void(QList<KQEventModel>)> block);
    static void queryNonTeamEventListWithCompletionBlock(std::function<void(QList<KQEventModel>)> block);
    static std::optional<KQEventModel> queryEventWithEventId(const QString& eventId);
    // The stored event, else the server's (stored on arrival); nullopt when neither.
    static void queryEventWithId(const QString& eventId, std::function<void(std::optional<KQEventModel>)> block);
    static void queryUnreadMessageCountWithEventList(const QList<KQEventModel>& events, std::function<void(qint64)> block);
    static void queryAllDisplayedEventUnReadMessageCountWithCompletionBlock(std::function<void(qint64)> block);
    static void queryDisplayedTeamEventUnReadMessageCountWithTeamId(const QString& teamId, std::function<void(qint64)> block);
    static void setEventStatus(qint64 status, const QString& eventId);
    static void markReadWithEventId(const QString& eventId);
    static void setEventModelPriority(KQEventModel& event);
    // Synchronous counterparts of the displayed unread counts (any thread).
    static qint64 displayedUnreadMessageCount();

    // ---- server ----
    // Logged in: pulls the events newer than the newest stored one, stores and confirms them.
    // Nobody logged in: the block gets false at once.
    static void queryUnrecievedEventWithCompletionBlock(std::function<void(bool)> block);
    // The id of the user's assistant session (the event of type 6): `known` when it names that
    // session, else the stored one, else the one a pull of the unreceived events brings; empty when
    // there is none (nobody logged in, the pull failed). The block runs on the main queue.
    static void queryAssistantSessionId(const QString& known, std::function<void(QString)> block);
    // Stores and confirms events. `pulledBefore` is the server's time when the list that brought them
    // was asked for (a reply of the list); without it they came otherwise (a push, one event): such
    // rows are kept apart from the pull cursor, and a push of an unknown kind, or naming a standing
    // conversation (system messages, assistant) other than the user's own, is dropped.
    static void confirmReceiveEventList(const QList<KQEventModel>& events, std::function<void(bool)> block,
                                        std::optional<qint64> pulledBefore = std::nullopt);
    // The pull cursor: the newest time of the rows the server's lists brought (none before the first).
    static std::optional<qint64> pullCursor(const QString& userId);
    static bool isKnownEventType(qint64 type);
    // The notice centre's delete: hidden locally (deleteFlag 1), its messages read, DELETE sent.
    static void deleteEvent(const KQEventModel& event);
};

Q_DECLARE_METATYPE(KQEventModel)
