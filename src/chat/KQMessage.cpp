/*
 * Stores chat messages in KQMessageTable and reads them back as lists, pages, counts, newest rows
 * and the pull cursor. Reads first make sure the table is there through chatstore::ensure, then
 * search it; the single-row ones share firstMessage and the counting ones countMessages. Writes
 * that reach the store raise a counter, which storeChanges hands out so that a kept copy of a read
 * can be checked for age. Queries with a callback note the user at once, read on the global queue
 * and answer on the main queue; those that return a value block the caller.
 */
#include "chat/KQMessage.h"

#include "chat/ChatStore.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"

#include <QUuid>
#include <atomic>

using model::field;
using model::local;

namespace {
const QString kMessageIdColumn = QStringLiteral("messageId");
// The rowid settles ties: of two rows dated 1000 with rowids 7 and 9, row 9 comes first, so "the
// newest" is one definite row.
const QString kMsgOrderNewest = QStringLiteral("sendDate DESC, rowid DESC");

// Returns the marks of an IN list and appends the values to args in the same order: {4, 9} gives
// "?,?" and adds 4 and 9. Marks are bound by position, so arguments that follow the list in the
// condition must be appended after this call.
QString typeList(const QList<qint64>& types, QVariantList& args) {
    QStringList marks;
    for (qint64 t : types) {
        marks << QStringLiteral("?");
        args << t;
    }
    return marks.join(u',');
}

// Asks for one row from offset 0 in newest-first order, so the condition alone decides which
// newest message is meant. An empty result becomes nullopt.
std::optional<KQMessage> firstMessage(const QString& where, const QVariantList& args) {
    chatstore::ensure<KQMessage>(kMessageIdColumn);
    const auto rows = model::Store::search<KQMessage>(where, args, kMsgOrderNewest, 0, 1);
    if (rows.isEmpty()) return std::nullopt;
    return rows.front();
}

// Rows that move a conversation's cursor: what the server's lists brought, not one's own unsent
// messages (dated by this device) nor tips.
const QString kPulledRows = QStringLiteral(" AND unpulled IS NOT 1 AND contentType != 4 AND sendStatus NOT IN (1, 2, 4)");

// With rows dated 3000 (failed send), 2000 (push) and 1000 (from a list), the first two are
// filtered out and the cursor is 1000. Taking 3000 instead would make the next sync skip messages
// the server has dated between 1000 and 3000.
std::optional<qint64> pullCursor(const QString& recordId, const QString& uid) {
    if (uid.isEmpty()) return std::nullopt;
    // IS NOT 1 also keeps rows whose unpulled is NULL, which a plain != 1 would drop.
    const auto newest = firstMessage(QStringLiteral("recordId = ? AND currentUserId = ?") + kPulledRows, {recordId, uid});
    if (!newest) return std::nullopt;
    return newest->sendDate;
}

qint64 countMessages(const QString& where, const QVariantList& args) {
    chatstore::ensure<KQMessage>(kMessageIdColumn);
    return model::Store::rowCount<KQMessage>(where, args);
}
} // namespace

// With two names, the first is the server's key and the second the column, so SQL conditions must
// use the second: messageId, not id. Entries made with local are this device's own values and no
// part of the server form. The table is built once, on the first call.
const model::ModelTable<KQMessage>& KQMessage::table() {
    static const model::ModelTable<KQMessage> t{"KQMessageTable", "", {
        local("currentUserId", &KQMessage::currentUserId),
        field("id", "messageId", &KQMessage::messageId),
        field("senderId", &KQMessage::senderId),
        field("senderName", &KQMessage::senderName),
        field("senderPhotoUrl", "senderAvatar", &KQMessage::senderAvatar),
        field("receiverId", "recieverId", &KQMessage::recieverId),
        field("recieverName", &KQMessage::recieverName),
        field("receiverPhotoUrl", "recieverAvatar", &KQMessage::recieverAvatar),
        field("content", &KQMessage::content),
        local("voiceFilePath", &KQMessage::voiceFilePath),
        local("imageFilePath", &KQMessage::imageFilePath),
        field("voiceLength", &KQMessage::voiceLength),
        field("sendTime", &KQMessage::sendTime),
        field("sendDate", &KQMessage::sendDate),
        field("contentType", &KQMessage::contentType),
        field("recordType", &KQMessage::recordType),
        field("messageType", &KQMessage::messageType),
        field("recordId", &KQMessage::recordId),
        field("announcementList", &KQMessage::announcementList),
        field("doctorTeamSendRecord", &KQMessage::doctorTeamSendRecord),
        local("canSend", &KQMessage::canSend),
        field("readFlag", "isRead", &KQMessage::isRead),
        local("isPlayed", &KQMessage::isPlayed),
        local("sendStatus", &KQMessage::sendStatus),
        local("unpulled", &KQMessage::unpulled),
    }};
    return t;
}

// A sendTime already set is kept, so a caller that wants another display time must assign sendTime
// before calling this.
void KQMessage::setSendDate(qint64 milliseconds) {
    sendDate = milliseconds;
    if (sendTime.isEmpty())
        sendTime = KQDateHelper::stringFromDate(QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC));
}

KQMessage KQMessage::fromServerJson(const QJsonValue& value, bool* ok) {
    if (ok) *ok = value.isObject();
    if (!value.isObject()) return KQMessage{};
    // When the object has no sendDate key, sendTime stays empty; filling it from the default 0
    // would show a time in 1970.
    KQMessage m = model::fromJson<KQMessage>(value.toObject());
    // The date fills the display time unless the reply carried one.
    if (m.sendTime.isEmpty() && value.toObject().contains(QStringLiteral("sendDate")))
        m.setSendDate(m.sendDate);
    return m;
}

QList<KQMessage> KQMessage::fromServerJsonArray(const QJsonValue& value) {
    return chatstore::mapServerArray<KQMessage>(value);
}

namespace {
// Atomic because stores and readers may be on different threads. It starts at 1, so a reader that
// begins with 0 finds its copy out of date.
std::atomic<quint64> g_storeChanges{1};
// Counted once the store is done, so that a read taken at the old count is read again.
struct CountsStore {
    // A local of this type is destroyed after the return value has been worked out, hence after
    // the write. Failed stores are counted too, which costs a reader one needless read but never
    // hides a change.
    ~CountsStore() { ++g_storeChanges; }
};
} // namespace

quint64 KQMessage::storeChanges() { return g_storeChanges.load(); }

bool KQMessage::saveMessage(const KQMessage& message) {
    CountsStore counted;
    return chatstore::save(message, kMessageIdColumn);
}

bool KQMessage::saveMessages(const QList<KQMessage>& messages) {
    CountsStore counted;
    return chatstore::saveAll(messages, kMessageIdColumn);
}

bool KQMessage::deleteMessageWithId(const QString& messageId) {
    if (messageId.isEmpty()) return false;
    // Declared after the check for an empty id, so a call that touches nothing leaves the count
    // alone.
    CountsStore counted;
    chatstore::ensure<KQMessage>(kMessageIdColumn);
    return model::Store::removeWhere<KQMessage>(QStringLiteral("messageId = ? AND currentUserId = ?"),
                                                {messageId, chatstore::currentUser()}) > 0;
}

// Deletes the temporary row and inserts the server's copy under the user named in `sent`, not the
// one signed in now, so an answer that arrives after a change of account still lands with its
// owner.
bool KQMessage::replaceMessage(const QString& temporaryId, const KQMessage& sent) {
    // The message id and the user id together identify a row, so a copy lacking either is refused
    // before anything is deleted.
    if (sent.messageId.isEmpty() || sent.currentUserId.isEmpty()) return false;
    CountsStore counted;
    bool ok = false;
    const bool committed = model::Store::queue().inTransaction([&](db::Database& d, bool& rollback) {
        ok = chatstore::detail::ready<KQMessage>(d, kMessageIdColumn);
        // When both ids are equal there is nothing separate to delete: the insert below replaces
        // that row itself.
        if (ok && !temporaryId.isEmpty() && temporaryId != sent.messageId)
            ok = d.executeUpdate(QStringLiteral("DELETE FROM KQMessageTable WHERE messageId = ? AND currentUserId = ?"),
                                 {temporaryId, sent.currentUserId});
        if (ok) ok = chatstore::detail::insertReplacing(d, sent);
        // A failed insert also undoes the delete above, which brings the temporary row back.
        rollback = !ok;
    });
    // Both are needed: ok says the statements worked, committed that the transaction was really
    // written.
    return ok && committed;
}

// Works on its own copy of the local message. What is not assigned here stays local, such as
// recordId, the sender's fields and the paths of the voice and image files, so the media already
// on the device is still found.
KQMessage KQMessage::sentMessage(KQMessage m, const KQMessage& server, const QString& userId) {
    m.sendStatus = StatusDone;
    m.isRead = 1;
    m.canSend = false;
    m.currentUserId = userId;
    m.messageId = server.messageId;
    // Must come before setSendDate below, which fills the time only when it is empty. In this
    // order the server's text wins, and a server copy without one gets a time made from its date
    // rather than keeping the local time.
    m.sendTime = server.sendTime;
    m.recieverId = server.recieverId;
    m.recieverName = server.recieverName;
    m.recordType = server.recordType;
    m.contentType = server.contentType;
    m.content = server.content;
    m.setSendDate(server.sendDate);
    // The answer to a send is no list: what the doctor wrote before it still comes with the next sync.
    m.unpulled = 1;
    return m;
}

QString KQMessage::notKeptText() { return QStringLiteral("消息已发送，但本机存储空间不足，未能保存这条消息"); }

void KQMessage::createMessageIndex() {
    KQUtils::executeGlobalQueue([] {
        // The table first: on a fresh start nothing has made it yet, and an index needs its table.
        if (!chatstore::ensure<KQMessage>(kMessageIdColumn)) return;
        // IF NOT EXISTS makes repeated calls harmless. The columns compared with = come first in
        // each index, and isRead or sendDate last, so that SQLite can narrow to one user's
        // conversation before it filters or sorts.
        chatstore::executeStatements(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS message_recordId_userId_index ON KQMessageTable (recordId, currentUserId);"
            "CREATE INDEX IF NOT EXISTS message_recordType_userId_index ON KQMessageTable (recordType, currentUserId);"
            "CREATE INDEX IF NOT EXISTS message_recordType_userId_isread_index ON KQMessageTable "
            "(recordType, currentUserId, isRead);"
            "CREATE INDEX IF NOT EXISTS message_recordId_userId_sendDate_index ON KQMessageTable "
            "(recordId, currentUserId, sendDate);"
            // Marking a conversation read and counting its unread messages find only the unread ones.
            "CREATE INDEX IF NOT EXISTS message_recordId_userId_isread_index ON KQMessageTable "
            "(recordId, currentUserId, isRead);"
            // The assistant's conversation is one list of a record type, newest page first.
            "CREATE INDEX IF NOT EXISTS message_recordType_userId_sendDate_index ON KQMessageTable "
            "(recordType, currentUserId, sendDate)"));
    });
}

void KQMessage::queryMessageListWithRecordId(const QString& recordId, std::function<void(QList<KQMessage>)> resultBlock) {
    // Read before queueing: if another user signs in before the block runs, the query still
    // answers for the user who was signed in at the call.
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([recordId, uid, resultBlock] {
        chatstore::ensure<KQMessage>(kMessageIdColumn);
        const QList<KQMessage> list = model::Store::search<KQMessage>(
            QStringLiteral("recordId = ? AND currentUserId = ?"), {recordId, uid}, kMsgOrderNewest);
        // The list is captured by value, since the background block has ended by the time the main
        // queue runs this. A null callback is allowed.
        if (resultBlock) KQUtils::executeMainQueue([resultBlock, list] { resultBlock(list); });
    });
}

void KQMessage::queryMessageCountWithRecordId(const QString& recordId, std::function<void(qint64)> resultBlock) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([recordId, uid, resultBlock] {
        const qint64 n = countMessages(QStringLiteral("recordId = ? AND currentUserId = ?"), {recordId, uid});
        if (resultBlock) KQUtils::executeMainQueue([resultBlock, n] { resultBlock(n); });
    });
}

void KQMessage::queryLastMessageWithRecordId(const QString& recordId,
                                             std::function<void(std::optional<KQMessage>)> resultBlock) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([recordId, uid, resultBlock] {
        const auto m = firstMessage(QStringLiteral("recordId = ? AND currentUserId = ?"), {recordId, uid});
        if (resultBlock) KQUtils::executeMainQueue([resultBlock, m] { resultBlock(m); });
    });
}

// With idKey "id", record "r1" and cursor 5000 the result is id "r1", all false, lastModifyTime
// 5000. Without a cursor, all is true and lastModifyTime is left out. A conversation that holds
// only tips, pushed rows or unsent messages has no cursor either, so it is loaded in full.
void KQMessage::querySyncParameters(const QString& recordId, const QString& idKey, std::function<void(QJsonObject)> then) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([recordId, idKey, uid, then] {
        QJsonObject params{{idKey, recordId}};
        const QString where = QStringLiteral("recordId = ? AND currentUserId = ?");
        const std::optional<qint64> cursor = pullCursor(recordId, uid);
        params.insert(QStringLiteral("all"), !cursor.has_value());
        if (cursor) params.insert(QStringLiteral("lastModifyTime"), *cursor);
        if (then) KQUtils::executeMainQueue([then, params] { then(params); });
    });
}

// Reads on the calling thread, unlike querySyncParameters, which uses the same cursor in the
// background.
std::optional<qint64> KQMessage::queryPullCursorWithRecordId(const QString& recordId) {
    return pullCursor(recordId, chatstore::currentUser());
}

std::optional<KQMessage> KQMessage::queryLastMessageWithRecordId(const QString& recordId) {
    return firstMessage(QStringLiteral("recordId = ? AND currentUserId = ?"), {recordId, chatstore::currentUser()});
}

// Takes the newest row with messageType 3, so a later final opinion supersedes an earlier one.
std::optional<KQMessage> KQMessage::queryLastConclusionMessageWithRecordId(const QString& recordId) {
    return firstMessage(QStringLiteral("recordId = ? AND currentUserId = ? AND messageType = 3"),
                        {recordId, chatstore::currentUser()});
}

std::optional<KQMessage> KQMessage::getLastMessageWithRecordType(qint64 recordType) {
    return firstMessage(QStringLiteral("recordType = ? AND currentUserId = ?"), {recordType, chatstore::currentUser()});
}

qint64 KQMessage::getUnreadMessagesCountWithRecordTypes(const QList<qint64>& recordTypes) {
    // An empty list matches no type, so the answer is 0 without a query.
    if (recordTypes.isEmpty()) return 0;
    QVariantList args;
    const QString in = typeList(recordTypes, args);
    // The user id goes in last because its mark follows the IN list: types {1, 2} bind as 1, 2,
    // user.
    args << chatstore::currentUser();
    return countMessages(QStringLiteral("recordType IN (%1) AND currentUserId = ? AND isRead = 0").arg(in), args);
}

qint64 KQMessage::getMessageCountWithRecordTypes(const QList<qint64>& recordTypes) {
    if (recordTypes.isEmpty()) return 0;
    QVariantList args;
    const QString in = typeList(recordTypes, args);
    args << chatstore::currentUser();
    return countMessages(QStringLiteral("recordType IN (%1) AND currentUserId = ?").arg(in), args);
}

qint64 KQMessage::queryUnreadMessagesCountWithRecordId(const QString& recordId) {
    return countMessages(QStringLiteral("recordId = ? AND currentUserId = ? AND isRead = 0"),
                         {recordId, chatstore::currentUser()});
}

bool KQMessage::existMessageWithId(const QString& messageId) {
    if (messageId.isEmpty()) return false;
    // The condition has no user part, so a row stored for another account on this device counts as
    // well.
    return countMessages(QStringLiteral("messageId = ?"), {messageId}) > 0;
}

bool KQMessage::isMyMessage(const KQMessage& message) {
    const QString uid = chatstore::currentUser();
    // Without the check for an empty uid, a message with no sender would count as one's own while
    // nobody is signed in.
    return !uid.isEmpty() && message.senderId == uid;
}

void KQMessage::generateTipMessageWithRecordId(const QString& recordId, const QString& tip, const QDateTime& date,
                                               const QString& messageId, qint64 recordType) {
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) return;
    KQMessage m;
    // A caller that passes a fixed id replaces its earlier tip, as saving replaces on the same id
    // and user. Without one, each call adds a new row.
    m.messageId = messageId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : messageId;
    m.currentUserId = uid;
    // The current user as sender makes isMyMessage true for the tip.
    m.senderId = uid;
    m.recieverId = uid;
    m.recordType = recordType;
    m.recordId = recordId;
    m.contentType = Tip;
    // Cut to whole seconds: 1700000000750 becomes 1700000000000. An invalid date gives 0, which
    // sorts the tip below dated messages.
    m.setSendDate(date.isValid() ? qint64(date.toSecsSinceEpoch()) * 1000 : 0);
    m.canSend = false;
    m.sendStatus = StatusDone;
    m.isRead = 1;
    m.content = tip;
    m.unpulled = 1;   // dated by this device
    saveMessage(m);
}

QList<KQMessage> KQMessage::queryMessagePageWithRecordId(const QString& recordId, int offset, int count) {
    chatstore::ensure<KQMessage>(kMessageIdColumn);
    // A count of zero or less is read as 1, so the limit handed to the store is always positive.
    return model::Store::search<KQMessage>(QStringLiteral("recordId = ? AND currentUserId = ?"),
                                           {recordId, chatstore::currentUser()},
                                           QStringLiteral("sendDate DESC"), offset, count > 0 ? count : 1);
}

std::optional<KQMessage> KQMessage::queryMessageWithId(const QString& messageId) {
    if (messageId.isEmpty()) return std::nullopt;
    return firstMessage(QStringLiteral("messageId = ? AND currentUserId = ?"), {messageId, chatstore::currentUser()});
}

QString KQMessage::previewText(const KQMessage& message) {
    switch (message.contentType) {
    // A null result means "leave the preview unchanged", so a text message with null content must
    // return an empty string that is not null.
    case Text: return message.content.isNull() ? QString(QLatin1String("")) : message.content;
    case Picture: return QStringLiteral("[图片]");
    case Voice: return QStringLiteral("[语音]");
    case Video: return QStringLiteral("[视频]");
    case Tip: return QStringLiteral("[提示]");
    default: return QString();
    }
}

// The record id goes out under the key "id", while the column is recordId. No entry is local, so
// all four values belong to the request body.
const model::ModelTable<ConfirmMessageReceiveModel>& ConfirmMessageReceiveModel::table() {
    static const model::ModelTable<ConfirmMessageReceiveModel> t{"ConfirmMessageReceiveModelTable", "", {
        field("messageIds", &ConfirmMessageReceiveModel::messageIds),
        field("userType", &ConfirmMessageReceiveModel::userType),
        field("id", "recordId", &ConfirmMessageReceiveModel::recordId),
        field("recordType", &ConfirmMessageReceiveModel::recordType),
    }};
    return t;
}
