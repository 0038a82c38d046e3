// The chat messages' rows: stores, reads and counts of "KQMessageTable".
#include "chat/ChatStore.h"

#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"

#include <QUuid>
#include <atomic>

namespace chatstore {

namespace {
const QString kMessageIdColumn = QStringLiteral("messageId");
// Rows with the same sendDate are ordered by rowid, so two messages of one millisecond still have
// a fixed newest one.
const QString kMsgOrderNewest = QStringLiteral("sendDate DESC, rowid DESC");

// Builds the inside of an IN (...) list and appends the values to args in the same order. Types 1
// and 4 give "?,?" with 1 and 4 appended. The placeholders are positional, so callers must add the
// values of later conditions after this call.
QString typeList(const QList<qint64>& types, QVariantList& args) {
    QStringList marks;
    for (qint64 t : types) {
        marks << QStringLiteral("?");
        args << t;
    }
    return marks.join(u',');
}

// Makes sure the table is there, then reads at most one row, the newest that matches. No match
// gives nullopt.
std::optional<KQMessage> firstMessage(const QString& where, const QVariantList& args) {
    ensure<KQMessage>(kMessageIdColumn);
    const auto rows = model::Store::search<KQMessage>(where, args, kMsgOrderNewest, 0, 1);
    if (rows.isEmpty()) return std::nullopt;
    return rows.front();
}

// Rows that move a conversation's cursor: what the server's lists brought, not one's own unsent
// messages (dated by this device) nor tips.
const QString kPulledRows = QStringLiteral(" AND unpulled IS NOT 1 AND contentType != 4 AND sendStatus NOT IN (1, 2, 4)");

// The cursor is the sendDate of the newest row that passes kPulledRows. With no user or no such
// row it is nullopt, which querySyncParameters turns into a request for everything.
std::optional<qint64> pullCursor(const QString& recordId, const QString& uid) {
    if (uid.isEmpty()) return std::nullopt;
    // kPulledRows starts with " AND", so it can only follow another condition. Its IS NOT 1 also
    // accepts a NULL unpulled, which != 1 would drop.
    const auto newest = firstMessage(QStringLiteral("recordId = ? AND currentUserId = ?") + kPulledRows, {recordId, uid});
    if (!newest) return std::nullopt;
    return newest->sendDate;
}

qint64 countMessages(const QString& where, const QVariantList& args) {
    ensure<KQMessage>(kMessageIdColumn);
    return model::Store::rowCount<KQMessage>(where, args);
}
} // namespace

namespace {
// Starts at 1, so a reader that begins with a remembered count of 0 sees a difference and does its
// first read.
std::atomic<quint64> g_storeChanges{1};
// Counted once the store is done, so that a read taken at the old count is read again.
struct CountsStore {
    // Runs when the enclosing function returns, after the write has finished. The count also goes
    // up when the write failed, which costs a reader no more than a needless read.
    ~CountsStore() { ++g_storeChanges; }
};
} // namespace

quint64 storeChanges() { return g_storeChanges.load(); }

bool saveMessage(const KQMessage& message) {
    CountsStore counted;
    return save(message, kMessageIdColumn);
}

bool saveMessages(const QList<KQMessage>& messages) {
    CountsStore counted;
    return saveAll(messages, kMessageIdColumn);
}

bool deleteMessageWithId(const QString& messageId) {
    // Returns before CountsStore exists, so a call with an empty id leaves the change count alone.
    if (messageId.isEmpty()) return false;
    CountsStore counted;
    ensure<KQMessage>(kMessageIdColumn);
    return model::Store::removeWhere<KQMessage>(QStringLiteral("messageId = ? AND currentUserId = ?"),
                                                {messageId, currentUser()}) > 0;
}

// Swaps the row under the temporary id for the sent message in one transaction, so a failure
// cannot leave the conversation with neither row or with both. The result is true only when each
// step and the commit succeeded.
bool replaceMessage(const QString& temporaryId, const KQMessage& sent) {
    if (sent.messageId.isEmpty() || sent.currentUserId.isEmpty()) return false;
    // Declared outside the transaction, so the count rises after the commit and not while readers
    // could still find the old rows.
    CountsStore counted;
    bool ok = false;
    const bool committed = model::Store::queue().inTransaction([&](db::Database& d, bool& rollback) {
        ok = detail::ready<KQMessage>(d, kMessageIdColumn);
        // The delete is skipped when the ids are equal, as insertReplacing takes care of that row.
        // It is tied to the sender's user id, so another account's row with this id stays.
        if (ok && !temporaryId.isEmpty() && temporaryId != sent.messageId)
            ok = d.executeUpdate(QStringLiteral("DELETE FROM KQMessageTable WHERE messageId = ? AND currentUserId = ?"),
                                 {temporaryId, sent.currentUserId});
        if (ok) ok = detail::insertReplacing(d, sent);
        rollback = !ok;
    });
    return ok && committed;
}

// Runs off the calling thread. Each statement says IF NOT EXISTS, so it may be called again at
// every start.
void createMessageIndex() {
    KQUtils::executeGlobalQueue([] {
        // The table first: on a fresh start nothing has made it yet, and an index needs its table.
        if (!ensure<KQMessage>(kMessageIdColumn)) return;
        executeStatements(QStringLiteral(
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

void queryMessageListWithRecordId(const QString& recordId, std::function<void(QList<KQMessage>)> resultBlock) {
    // The user is read at the call and not on the worker: if the account changes before the query
    // runs, the answer still belongs to the user who asked. The other asynchronous queries here do
    // the same.
    const QString uid = currentUser();
    KQUtils::executeGlobalQueue([recordId, uid, resultBlock] {
        ensure<KQMessage>(kMessageIdColumn);
        const QList<KQMessage> list = model::Store::search<KQMessage>(
            QStringLiteral("recordId = ? AND currentUserId = ?"), {recordId, uid}, kMsgOrderNewest);
        // The result is delivered on the main queue; without a block the rows are read and
        // dropped.
        if (resultBlock) KQUtils::executeMainQueue([resultBlock, list] { resultBlock(list); });
    });
}

void queryMessageCountWithRecordId(const QString& recordId, std::function<void(qint64)> resultBlock) {
    const QString uid = currentUser();
    KQUtils::executeGlobalQueue([recordId, uid, resultBlock] {
        const qint64 n = countMessages(QStringLiteral("recordId = ? AND currentUserId = ?"), {recordId, uid});
        if (resultBlock) KQUtils::executeMainQueue([resultBlock, n] { resultBlock(n); });
    });
}

void queryLastMessageWithRecordId(const QString& recordId,
                                             std::function<void(std::optional<KQMessage>)> resultBlock) {
    const QString uid = currentUser();
    KQUtils::executeGlobalQueue([recordId, uid, resultBlock] {
        const auto m = firstMessage(QStringLiteral("recordId = ? AND currentUserId = ?"), {recordId, uid});
        if (resultBlock) KQUtils::executeMainQueue([resultBlock, m] { resultBlock(m); });
    });
}

// Builds the parameters of a sync request. With a cursor of 5000 they are the record id under
// idKey, all = false and lastModifyTime = 5000; without a cursor all is true and lastModifyTime is
// left out.
void querySyncParameters(const QString& recordId, const QString& idKey, std::function<void(QJsonObject)> then) {
    const QString uid = currentUser();
    KQUtils::executeGlobalQueue([recordId, idKey, uid, then] {
        QJsonObject params{{idKey, recordId}};
        const QString where = QStringLiteral("recordId = ? AND currentUserId = ?");
        const std::optional<qint64> cursor = pullCursor(recordId, uid);
        params.insert(QStringLiteral("all"), !cursor.has_value());
        if (cursor) params.insert(QStringLiteral("lastModifyTime"), *cursor);
        if (then) KQUtils::executeMainQueue([then, params] { then(params); });
    });
}

std::optional<qint64> queryPullCursorWithRecordId(const QString& recordId) {
    return pullCursor(recordId, currentUser());
}

std::optional<KQMessage> queryLastMessageWithRecordId(const QString& recordId) {
    return firstMessage(QStringLiteral("recordId = ? AND currentUserId = ?"), {recordId, currentUser()});
}

std::optional<KQMessage> queryLastConclusionMessageWithRecordId(const QString& recordId) {
    return firstMessage(QStringLiteral("recordId = ? AND currentUserId = ? AND messageType = 3"),
                        {recordId, currentUser()});
}

std::optional<KQMessage> getLastMessageWithRecordType(qint64 recordType) {
    return firstMessage(QStringLiteral("recordType = ? AND currentUserId = ?"), {recordType, currentUser()});
}

qint64 getUnreadMessagesCountWithRecordTypes(const QList<qint64>& recordTypes) {
    // No types means no messages, and this avoids a query with an empty IN list.
    if (recordTypes.isEmpty()) return 0;
    QVariantList args;
    const QString in = typeList(recordTypes, args);
    // The user id is appended after typeList has run, because its placeholder comes after the IN
    // list in the text.
    args << currentUser();
    return countMessages(QStringLiteral("recordType IN (%1) AND currentUserId = ? AND isRead = 0").arg(in), args);
}

qint64 getMessageCountWithRecordTypes(const QList<qint64>& recordTypes) {
    if (recordTypes.isEmpty()) return 0;
    QVariantList args;
    const QString in = typeList(recordTypes, args);
    args << currentUser();
    return countMessages(QStringLiteral("recordType IN (%1) AND currentUserId = ?").arg(in), args);
}

qint64 queryUnreadMessagesCountWithRecordId(const QString& recordId) {
    return countMessages(QStringLiteral("recordId = ? AND currentUserId = ? AND isRead = 0"),
                         {recordId, currentUser()});
}

// Looks at the rows of every account on this device, whereas queryMessageWithId sees only the
// current user's.
bool existMessageWithId(const QString& messageId) {
    if (messageId.isEmpty()) return false;
    return countMessages(QStringLiteral("messageId = ?"), {messageId}) > 0;
}

bool isMyMessage(const KQMessage& message) {
    const QString uid = currentUser();
    // The empty check matters when nobody is signed in: a message without a sender would otherwise
    // count as one's own.
    return !uid.isEmpty() && message.senderId == uid;
}

// Stores a local line of text that is never sent. It is marked read and done, which keeps it out
// of the unread counts and out of the unsent messages. A caller that passes its own messageId
// decides which row is written; an empty one gets a new UUID.
void generateTipMessageWithRecordId(const QString& recordId, const QString& tip, const QDateTime& date,
                                               const QString& messageId, qint64 recordType) {
    const QString uid = currentUser();
    if (uid.isEmpty()) return;
    KQMessage m;
    m.messageId = messageId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : messageId;
    m.currentUserId = uid;
    m.senderId = uid;
    m.recieverId = uid;
    m.recordType = recordType;
    m.recordId = recordId;
    m.contentType = KQMessage::Tip;
    // sendDate is in milliseconds but is taken from whole seconds, so 12.345 s becomes 12000. An
    // invalid date passes 0.
    m.setSendDate(date.isValid() ? qint64(date.toSecsSinceEpoch()) * 1000 : 0);
    m.canSend = false;
    m.sendStatus = KQMessage::StatusDone;
    m.isRead = 1;
    m.content = tip;
    // pullCursor skips such rows, so a local clock that runs ahead cannot make the next sync miss
    // messages.
    m.unpulled = 1;   // dated by this device
    saveMessage(m);
}

namespace {
// Chooses how a conversation is found and appends the matching values, user id first. Record type
// 4 is matched by type alone, so its rows form one list whatever their recordId; other types are
// matched by recordId.
QString conversationCondition(const QString& userId, const QString& recordId, qint64 recordType, QVariantList& args) {
    args << userId;
    if (recordType == 4) {
        args << qint64(4);
        return QStringLiteral("currentUserId = ? AND recordType = ?");
    }
    args << recordId;
    return QStringLiteral("currentUserId = ? AND recordId = ?");
}
} // namespace

// Reads one page, newest first. The date limit is inclusive because several messages may share a
// millisecond: if a page ended at 1000, the next call passes 1000 and names in leaveOut the ids
// already shown with that date. A strict limit would lose those not yet shown.
QList<KQMessage> queryConversationPage(const QString& userId, const QString& recordId, qint64 recordType,
                                       std::optional<qint64> atOrBefore, const QStringList& leaveOut, int limit) {
    QVariantList args;
    QString where = conversationCondition(userId, recordId, recordType, args);
    if (atOrBefore) {
        where += QStringLiteral(" AND sendDate <= ?");
        args << *atOrBefore;
    }
    if (!leaveOut.isEmpty()) {
        QStringList marks;
        for (const QString& id : leaveOut) {
            marks << QStringLiteral("?");
            args << id;
        }
        where += QStringLiteral(" AND messageId NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    return model::Store::search<KQMessage>(where, args, QStringLiteral("sendDate DESC"), 0, limit);
}

qint64 queryConversationRowCount(const QString& userId, const QString& recordId, qint64 recordType) {
    QVariantList args;
    const QString where = conversationCondition(userId, recordId, recordType, args);
    return model::Store::rowCount<KQMessage>(where, args);
}

QList<KQMessage> queryMessagePageWithRecordId(const QString& recordId, int offset, int count) {
    ensure<KQMessage>(kMessageIdColumn);
    // A count of zero or less reads one row.
    return model::Store::search<KQMessage>(QStringLiteral("recordId = ? AND currentUserId = ?"),
                                           {recordId, currentUser()},
                                           QStringLiteral("sendDate DESC"), offset, count > 0 ? count : 1);
}

std::optional<KQMessage> queryMessageWithId(const QString& messageId) {
    if (messageId.isEmpty()) return std::nullopt;
    return firstMessage(QStringLiteral("messageId = ? AND currentUserId = ?"), {messageId, currentUser()});
}

} // namespace chatstore
