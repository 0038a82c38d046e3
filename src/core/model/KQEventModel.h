#pragma once
// Message-centre events: one entry per conversation or notice of the signed-in user, kept in
// "KQEventModelTable" (one row per event and user). The chat feature pulls them from the server,
// stores them and confirms them back (chat::service, chatstore).
#include "core/model/KQMessage.h"
#include "core/model/Model.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>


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

    // The sort group of the notice centre's list, from the kind and the status.
    static void setEventModelPriority(KQEventModel& event);
    static bool isKnownEventType(qint64 type);
};

Q_DECLARE_METATYPE(KQEventModel)
