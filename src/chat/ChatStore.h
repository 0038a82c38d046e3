#pragma once
// Storage of the message-centre records: rows are unique per owner and id. The tables have no
// primary key of their own (a message id alone would let one user's copy replace another's on a
// shared device); a unique index on (id column, "currentUserId") carries the rule and every save is
// an insert-or-replace against it.
#include "core/db/Database.h"
#include "core/model/Model.h"
#include "core/model/KQEventModel.h"
#include "core/model/KQMessage.h"
#include "core/model/Store.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace chatstore {

namespace detail {
QString uniqueIndexSql(const QString& table, const QString& idColumn);
QString replaceSql(const QString& table, const QStringList& columns);

template <typename T> bool ready(db::Database& d, const QString& idColumn) {
    const QString key = T::table().tableName() + QStringLiteral("#unique");
    if (d.isTableReady(key)) return true;
    bool ok = false;
    // Creates the table through the model layer (same connection; the queue is re-entrant).
    ok = model::Store::ensureTable<T>();
    if (!ok) return false;
    d.executeStatements(uniqueIndexSql(T::table().tableName(), idColumn));
    d.setTableReady(key);
    return true;
}

template <typename T> bool insertReplacing(db::Database& d, const T& m) {
    const model::ModelTable<T>& t = T::table();
    static const QString sql = [&t] {
        QStringList cols;
        for (int i = 0; i < t.columnCount(); ++i) cols << t.columnField(i).column;
        return replaceSql(t.tableName(), cols);
    }();
    db::Statement& st = d.cachedStatement(&t, 40, sql);
    if (!st.isValid()) return false;
    const int n = t.columnCount();
    for (int i = 0; i < n; ++i) t.columnField(i).ops->bind(m, st, i + 1);
    const bool ok = st.execute();
    st.reset();
    return ok;
}
} // namespace detail

// Ensures the table and its unique (id, owner) index.
template <typename T> bool ensure(const QString& idColumn) {
    bool ok = false;
    model::Store::queue().inDatabase([&](db::Database& d) { ok = detail::ready<T>(d, idColumn); });
    return ok;
}

// Insert-or-replace on (id, owner).
template <typename T> bool save(const T& m, const QString& idColumn) {
    bool ok = false;
    model::Store::queue().inDatabase([&](db::Database& d) {
        if (detail::ready<T>(d, idColumn)) ok = detail::insertReplacing(d, m);
    });
    return ok;
}

// All in one transaction; nothing is kept when one fails.
template <typename T> bool saveAll(const QList<T>& list, const QString& idColumn) {
    bool ok = true;
    model::Store::queue().inTransaction([&](db::Database& d, bool& rollback) {
        if (!detail::ready<T>(d, idColumn)) { ok = false; rollback = true; return; }
        for (const T& m : list) if (!detail::insertReplacing(d, m)) { ok = false; break; }
        rollback = !ok;
    });
    return ok;
}

// The signed-in user's id from any thread, right from the moment the user changes: the session on
// the main thread, the session's stored user id elsewhere (the session object is main-thread only).
QString currentUser();

// Maps the objects of a JSON array with a model's server mapping (T::fromServerJson(value, &ok));
// anything that is not an array gives an empty list, elements that are not objects are skipped.
template <typename T> QList<T> mapServerArray(const QJsonValue& value) {
    QList<T> out;
    if (!value.isArray()) return out;
    for (const QJsonValue& v : value.toArray()) {
        bool ok = false;
        T m = T::fromServerJson(v, &ok);
        if (ok) out << m;
    }
    return out;
}

// Runs raw statements (index creation) on the shared database; failures are not reported.
void executeStatements(const QString& sql);

// Runs `sql` (an index creation) once per open database under the name `key`; again after a
// failure (the table not made yet).
void ensureOnce(const QString& key, const QString& sql);

// ---- chat messages ("KQMessageTable") ----
// Every query is limited to the current user's rows unless told otherwise; values in conditions
// are bound arguments.

// Insert-or-replace on (messageId, currentUserId).
bool saveMessage(const KQMessage& message);
bool saveMessages(const QList<KQMessage>& messages);
// Deletes the current user's row with that id.
bool deleteMessageWithId(const QString& messageId);
// The server's copy of a sent message takes the place of the row under the device's temporary
// id, in one transaction: the table holds one or the other, never neither nor both. False
// (and the temporary row kept) when the copy cannot be stored.
bool replaceMessage(const QString& temporaryId, const KQMessage& sent);
// Counts the stores above in this run (from 1): a read of the table kept aside is current while
// the count is the one it was read at.
quint64 storeChanges();
void createMessageIndex();

void queryMessageListWithRecordId(const QString& recordId, std::function<void(QList<KQMessage>)> resultBlock);
void queryMessageCountWithRecordId(const QString& recordId, std::function<void(qint64)> resultBlock);
void queryLastMessageWithRecordId(const QString& recordId, std::function<void(std::optional<KQMessage>)> resultBlock);
std::optional<KQMessage> queryLastMessageWithRecordId(const QString& recordId);
// The parameters of an incremental load of a record's conversation: {idKey: recordId} with
// "all" true when the device holds none of its messages for the current user, else "all" false
// and "lastModifyTime" = the send time of the newest stored one. Read in the background;
// `then` runs on the main queue.
void querySyncParameters(const QString& recordId, const QString& idKey, std::function<void(QJsonObject)> then);
std::optional<KQMessage> queryLastConclusionMessageWithRecordId(const QString& recordId);
std::optional<KQMessage> getLastMessageWithRecordType(qint64 recordType);
qint64 getUnreadMessagesCountWithRecordTypes(const QList<qint64>& recordTypes);
qint64 getMessageCountWithRecordTypes(const QList<qint64>& recordTypes);
qint64 queryUnreadMessagesCountWithRecordId(const QString& recordId);
// Any user's row.
bool existMessageWithId(const QString& messageId);
bool isMyMessage(const KQMessage& message);
void generateTipMessageWithRecordId(const QString& recordId, const QString& tip, const QDateTime& date,
                                    const QString& messageId, qint64 recordType);
// Paging for the chat list (synchronous): the session's rows, newest first, from offset, at most
// count; and one message of the current user by id.
QList<KQMessage> queryMessagePageWithRecordId(const QString& recordId, int offset, int count);
std::optional<KQMessage> queryMessageWithId(const QString& messageId);
// A chat list's rows (the assistant's list: all of record type 4), newest first: at most `limit`,
// sent at or before `atOrBefore` when given, without the `leaveOut` ids. Any thread.
QList<KQMessage> queryConversationPage(const QString& userId, const QString& recordId, qint64 recordType,
                                       std::optional<qint64> atOrBefore, const QStringList& leaveOut, int limit);
qint64 queryConversationRowCount(const QString& userId, const QString& recordId, qint64 recordType);
// The conversation's pull cursor: the newest time of what its lists brought (none before the
// first); a sync asks for what is newer.
std::optional<qint64> queryPullCursorWithRecordId(const QString& recordId);

// ---- message-centre events ("KQEventModelTable") ----
// Asynchronous reads call their block once on the main queue, only when one was given.

bool saveEvent(const KQEventModel& event);   // insert-or-replace on (eventId, currentUserId)
void createEventIndex();
QList<KQEventModel> queryEventList();
void queryAllEventListWithCompletionBlock(std::function<void(QList<KQEventModel>)> block);
// Up to `count` events of the notice centre's list from `offset` on, in its order (sort group,
// then newest first); `more` tells whether rows follow the page.
void queryEventPage(int offset, int count, std::function<void(QList<KQEventModel>, bool more)> block);
void queryEventListWithType(qint64 eventType, std::function<void(QList<KQEventModel>)> block);
void queryTeamEventListWithTeamId(const QString& teamId, std::function<void(QList<KQEventModel>)> block);
void queryNonTeamEventListWithCompletionBlock(std::function<void(QList<KQEventModel>)> block);
std::optional<KQEventModel> queryEventWithEventId(const QString& eventId);
// The row of that user.
std::optional<KQEventModel> queryEventWithEventId(const QString& eventId, const QString& userId);
void queryUnreadMessageCountWithEventList(const QList<KQEventModel>& events, std::function<void(qint64)> block);
void queryAllDisplayedEventUnReadMessageCountWithCompletionBlock(std::function<void(qint64)> block);
void queryDisplayedTeamEventUnReadMessageCountWithTeamId(const QString& teamId, std::function<void(qint64)> block);
void setEventStatus(qint64 status, const QString& eventId);
// Synchronous counterpart of the displayed unread count (any thread).
qint64 displayedUnreadMessageCount();
// The events' pull cursor: the newest time of the rows the server's lists brought (none before
// the first).
std::optional<qint64> eventPullCursor(const QString& userId);
// The user's stored assistant session (the event of type 6): `preferred` when it names that
// session, else the newest stored one; empty when none.
QString storedAssistantSessionId(const QString& preferred, const QString& uid);

} // namespace chatstore
