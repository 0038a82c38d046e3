#pragma once
// One chat message of a consultation session: the server's record, the row of "KQMessageTable"
// (one per message and signed-in user) and what the chat screen shows. Every query is limited to
// the current user's rows unless told otherwise; values in conditions are bound arguments.
#include "core/model/Model.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <functional>
#include <optional>

class KQEventModel;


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

    // ---- store ----
    // Insert-or-replace on (messageId, currentUserId).
    static bool saveMessage(const KQMessage& message);
    static bool saveMessages(const QList<KQMessage>& messages);
    // Deletes the current user's row with that id.
    static bool deleteMessageWithId(const QString& messageId);
    // The server's copy of a sent message takes the place of the row under the device's temporary
    // id, in one transaction: the table holds one or the other, never neither nor both. False
    // (and the temporary row kept) when the copy cannot be stored.
    static bool replaceMessage(const QString& temporaryId, const KQMessage& sent);
    // Counts the stores above in this run (from 1): a read of the table kept aside is current while
    // the count is the one it was read at.
    static quint64 storeChanges();
    // The local message after its send succeeded: the server copy's values on it (its id, times,
    // receiver, kind and content), sent, read, no longer sendable, owned by `userId`.
    static KQMessage sentMessage(KQMessage local, const KQMessage& server, const QString& userId);
    static void createMessageIndex();

    static void queryMessageListWithRecordId(const QString& recordId, std::function<void(QList<KQMessage>)> resultBlock);
    static void queryMessageCountWithRecordId(const QString& recordId, std::function<void(qint64)> resultBlock);
    static void queryLastMessageWithRecordId(const QString& recordId,
                                             std::function<void(std::optional<KQMessage>)> resultBlock);
    static std::optional<KQMessage> queryLastMessageWithRecordId(const QString& recordId);
    // The parameters of an incremental load of a record's conversation: {idKey: recordId} with
    // "all" true when the device holds none of its messages for the current user, else "all" false
    // and "lastModifyTime" = the send time of the newest stored one. Read in the background;
    // `then` runs on the main queue.
    static void querySyncParameters(const QString& recordId, const QString& idKey, std::function<void(QJsonObject)> then);
    static std::optional<KQMessage> queryLastConclusionMessageWithRecordId(const QString& recordId);
    static std::optional<KQMessage> getLastMessageWithRecordType(qint64 recordType);
    static qint64 getUnreadMessagesCountWithRecordTypes(const QList<qint64>& recordTypes);
    static qint64 getMessageCountWithRecordTypes(const QList<qint64>& recordTypes);
    static qint64 queryUnreadMessagesCountWithRecordId(const QString& recordId);
    // Any user's row.
    static bool existMessageWithId(const QString& messageId);
    static bool isMyMessage(const KQMessage& message);
    static void generateTipMessageWithRecordId(const QString& recordId, const QString& tip, const QDateTime& date,
                                               const QString& messageId, qint64 recordType);

    // Paging for the chat list (synchronous): the session's rows, newest first, from offset, at most
    // count; and one message of the current user by id.
    static QList<KQMessage> queryMessagePageWithRecordId(const QString& recordId, int offset, int count);
    static std::optional<KQMessage> queryMessageWithId(const QString& messageId);

    // ---- sending, receiving, receipts ----
    using CompletionBlock = std::function<void(bool success, std::optional<KQMessage> message)>;
    static void uploadMessageWithMessage(const KQMessage& message, CompletionBlock completionBlock);
    static void sendMessageWithMessage(const KQMessage& message, CompletionBlock completionBlock);
    // Stores what the server sent. By default the messages came in a reply of the conversation's
    // list (or of the message centre's, with `pulledBefore`, the latest time the server's reply may
    // carry);
    // `pushed` for a push, whose rows never move the conversation's cursor.
    static void receiveMessages(const QList<KQMessage>& messages, bool confirmToServer, bool pushed = false,
                                std::optional<qint64> pulledBefore = std::nullopt);
    // The conversation's pull cursor: the newest time of what its lists brought (none before the
    // first); a sync asks for what is newer.
    static std::optional<qint64> queryPullCursorWithRecordId(const QString& recordId);
    // Own messages whose send did not end with the server's copy here (left new or sending by a
    // run that stopped, or failed with the answer lost) are looked up on the server by their
    // temporary id: one the server has takes the server's copy (no resend is offered), the others
    // stay as they are, shown as failed, to be sent again by the user. Messages being sent at the
    // time are left alone. Nothing is sent. `done` (optional, main queue) gets the number settled.
    static void reconcileUnsentMessages(std::function<void(int)> done = nullptr);
    // What the user is told when a sent message could not be kept on the device.
    static QString notKeptText();
    static void confirmReadMessageList(const QList<KQMessage>& messages);
    static void markReadWithRecordId(const QString& recordId);
    static void markReadWithRecordType(qint64 recordType);
    static void markReadWithDoctorId(const QString& doctorId);
    static void setEventStatusWithMessageList(const QList<KQMessage>& messages);
    static void setEventStatus(KQEventModel event, const KQMessage& message);
    // The preview line of a message of each content type (null: leave the preview unchanged).
    static QString previewText(const KQMessage& message);

    // The encoder of recorded voice clips (the cached recording in, AMR-NB file bytes out; empty on
    // failure), set by the voice code when it is linked in. Without one a voice message fails to send.
    using VoiceEncoder = std::function<QByteArray(const QByteArray& recording)>;
    static void setVoiceEncoder(VoiceEncoder encoder);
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
