#pragma once
// One chat message of a consultation session: the server's record, the row of "KQMessageTable"
// (one per message and signed-in user) and what the chat screen shows. The chat feature stores,
// sends and receives it (chat::service, chatstore).
#include "core/model/Model.h"

#include <QJsonArray>
#include <QList>
#include <QMetaType>
#include <QString>

struct KQMessage {
    enum ContentType : qint64 { Text = 0, Picture = 1, Voice = 2, Video = 3, Tip = 4 };
    enum SendStatus : qint64 { StatusNew = 1, StatusSending = 2, StatusDone = 3, StatusFailed = 4 };
    enum PlayState : qint64 { PlayNone = 0, PlayUnplayed = 1, PlayPlayed = 2 };

    QString currentUserId;     // local
    QString messageId;         // "id"
    QString senderId;
    QString senderName;
    QString senderAvatar;      // "senderPhotoUrl"
    QString recieverId;        // "receiverId"
    QString recieverName;
    QString recieverAvatar;    // "receiverPhotoUrl"
    QString content;
    QString voiceFilePath;     // local
    QString imageFilePath;     // local
    double voiceLength = 0;
    QString sendTime;          // "yyyy-MM-dd HH:mm:ss"
    qint64 sendDate = 0;       // milliseconds since 1970
    qint64 contentType = 0;
    qint64 recordType = 0;
    qint64 messageType = 0;    // 3: the doctor's final opinion
    QString recordId;          // the session (event) id
    QJsonArray announcementList;
    bool doctorTeamSendRecord = false;
    bool canSend = false;      // local
    qint64 isRead = 0;         // "readFlag"
    qint64 isPlayed = 0;       // local
    qint64 sendStatus = 0;     // local
    // local: 1 when the row came from a push or an answer to one's own send, or is dated after the
    // server's time of the pull that brought it: such a row never moves the conversation's cursor.
    qint64 unpulled = 0;

    // Sets sendDate and, while sendTime is unset, sendTime from it.
    void setSendDate(qint64 milliseconds);

    static const model::ModelTable<KQMessage>& table();
    // The server form; *ok false (and a default message) when the value is not an object.
    static KQMessage fromServerJson(const QJsonValue& value, bool* ok = nullptr);
    // The elements of an array that are objects.
    static QList<KQMessage> fromServerJsonArray(const QJsonValue& value);

    // The local message after its send succeeded: the server copy's values on it (its id, times,
    // receiver, kind and content), sent, read, no longer sendable, owned by `userId`.
    static KQMessage sentMessage(KQMessage local, const KQMessage& server, const QString& userId);
    // The preview line of a message of each content type (null: leave the preview unchanged).
    static QString previewText(const KQMessage& message);
};

Q_DECLARE_METATYPE(KQMessage)

// The body of the receipt request of offline consultations.
struct ConfirmMessageReceiveModel {
    QStringList messageIds;
    qint64 userType = 0;
    QString recordId;          // "id"
    qint64 recordType = 0;
    static const model::ModelTable<ConfirmMessageReceiveModel>& table();
};
