// The message centre's rows: stores, reads and unread counts of "KQEventModelTable".
#include "chat/ChatStore.h"

#include "core/util/KQQueueHelpers.h"

namespace chatstore {

namespace {
const QString kEventIdColumn = QStringLiteral("eventId");
const QString kEventOrder = QStringLiteral("eventPriority ASC, lastModifyTime DESC");
// The list's order with the stored order as the last key, so that pages neither repeat nor skip rows
// of the same time.
const QString kEventPageOrder = QStringLiteral("eventPriority ASC, lastModifyTime DESC, rowid ASC");
// Walks the list's order from the top: a page reads only its own rows.
const QString kEventOrderIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS event_userId_deleteflag_order_index ON KQEventModelTable "
    "(currentUserId, deleteFlag, eventPriority, lastModifyTime DESC)");
// The newest change of the user's rows (a pull asks for what came after it).
const QString kEventNewestIndex = QStringLiteral(
    "CREATE INDEX IF NOT EXISTS event_userId_lastModifyTime_index ON KQEventModelTable (currentUserId, lastModifyTime)");

void ensureEventIndexes() {
    chatstore::ensure<KQEventModel>(kEventIdColumn);
    chatstore::ensureOnce(QStringLiteral("KQEventModelTable#order"), kEventOrderIndex + u';' + kEventNewestIndex);
}
const QString kTeamTypes = QStringLiteral("(15,16,18)");

QList<KQEventModel> searchEvents(const QString& where, const QVariantList& args, const QString& order) {
    chatstore::ensure<KQEventModel>(kEventIdColumn);
    return model::Store::search<KQEventModel>(where, args, order);
}

qint64 unreadCountForEventIds(const QStringList& ids, const QString& uid) {
    if (ids.isEmpty() || uid.isEmpty()) return 0;
    chatstore::ensure<KQMessage>(QStringLiteral("messageId"));
    QVariantList args;
    QStringList marks;
    for (const QString& id : ids) {
        marks << QStringLiteral("?");
        args << id;
    }
    args << uid;
    return model::Store::rowCount<KQMessage>(
        QStringLiteral("recordId IN (%1) AND currentUserId = ? AND isRead = 0").arg(marks.join(u',')), args);
}

qint64 unreadCountOfEvents(const QString& eventWhere, const QVariantList& eventArgs, const QString& uid) {
    if (uid.isEmpty()) return 0;
    chatstore::ensure<KQEventModel>(kEventIdColumn);
    chatstore::ensure<KQMessage>(QStringLiteral("messageId"));
    QVariantList args{uid};
    args += eventArgs;
    args << uid;
    return model::Store::rowCount<KQMessage>(
        QStringLiteral("currentUserId = ? AND isRead = 0 AND recordId IN (SELECT eventId FROM KQEventModelTable "
                       "WHERE %1 AND currentUserId = ?)").arg(eventWhere),
        args);
}

template <class T> void onMain(std::function<void(T)> block, T value) {
    if (block) KQUtils::executeMainQueue([block, value] { block(value); });
}
} // namespace

bool saveEvent(const KQEventModel& event) { return chatstore::save(event, kEventIdColumn); }

void createEventIndex() {
    KQUtils::executeGlobalQueue([] {
        // The table first: on a fresh start nothing has made it yet, and an index needs its table.
        if (!chatstore::ensure<KQEventModel>(kEventIdColumn)) return;
        chatstore::executeStatements(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS event_deleteflag_userId_index ON KQEventModelTable (currentUserId, deleteFlag);"
            "CREATE INDEX IF NOT EXISTS event_eventType_userId_deleteflag_index ON KQEventModelTable "
            "(eventType, deleteFlag, currentUserId);") + kEventOrderIndex + u';' + kEventNewestIndex);
    });
}

QList<KQEventModel> queryEventList() {
    return searchEvents(QStringLiteral("currentUserId = ? AND deleteFlag = 0"), {chatstore::currentUser()}, kEventOrder);
}

void queryAllEventListWithCompletionBlock(std::function<void(QList<KQEventModel>)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, block] {
        onMain(block, searchEvents(QStringLiteral("currentUserId = ? AND deleteFlag = 0"), {uid}, kEventOrder));
    });
}

void queryEventPage(int offset, int count, std::function<void(QList<KQEventModel>, bool)> block) {
    const QString uid = chatstore::currentUser();
    offset = qMax(0, offset);
    count = qMax(1, count);
    KQUtils::executeGlobalQueue([uid, offset, count, block] {
        QList<KQEventModel> page;
        if (!uid.isEmpty()) {
            ensureEventIndexes();
            // One row past the page tells whether another follows.
            page = model::Store::search<KQEventModel>(QStringLiteral("currentUserId = ? AND deleteFlag = 0"), {uid},
                                                      kEventPageOrder, offset, count + 1);
        }
        const bool more = page.size() > count;
        if (more) page.resize(count);
        if (block) KQUtils::executeMainQueue([block, page, more] { block(page, more); });
    });
}

void queryEventListWithType(qint64 eventType, std::function<void(QList<KQEventModel>)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, eventType, block] {
        onMain(block, searchEvents(QStringLiteral("eventType = ? AND deleteFlag = 0 AND currentUserId = ?"),
                                   {eventType, uid}, QStringLiteral("rowid")));
    });
}

void queryTeamEventListWithTeamId(const QString& teamId, std::function<void(QList<KQEventModel>)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, teamId, block] {
        onMain(block, searchEvents(QStringLiteral("currentUserId = ? AND deleteFlag = 0 AND eventType IN ") + kTeamTypes
                                       + QStringLiteral(" AND doctorTeamId = ?"),
                                   {uid, teamId}, kEventOrder));
    });
}

void queryNonTeamEventListWithCompletionBlock(std::function<void(QList<KQEventModel>)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, block] {
        onMain(block, searchEvents(QStringLiteral("currentUserId = ? AND deleteFlag = 0 AND eventType NOT IN ") + kTeamTypes,
                                   {uid}, kEventOrder));
    });
}

std::optional<KQEventModel> queryEventWithEventId(const QString& eventId) {
    return queryEventWithEventId(eventId, currentUser());
}

std::optional<KQEventModel> queryEventWithEventId(const QString& eventId, const QString& userId) {
    if (eventId.isEmpty()) return std::nullopt;
    const auto list = searchEvents(QStringLiteral("eventId = ? AND currentUserId = ?"), {eventId, userId}, {});
    if (list.isEmpty()) return std::nullopt;
    return list.front();
}

void queryUnreadMessageCountWithEventList(const QList<KQEventModel>& events, std::function<void(qint64)> block) {
    const QString uid = chatstore::currentUser();
    QStringList ids;
    for (const KQEventModel& e : events)
        if (!e.eventId.isEmpty()) ids << e.eventId;
    KQUtils::executeGlobalQueue([ids, uid, block] {
        chatstore::ensure<KQMessage>(QStringLiteral("messageId"));
        onMain(block, unreadCountForEventIds(ids, uid));
    });
}

qint64 displayedUnreadMessageCount() {
    return unreadCountOfEvents(QStringLiteral("deleteFlag = 0 AND eventType NOT IN ") + kTeamTypes, {},
                               chatstore::currentUser());
}

void queryAllDisplayedEventUnReadMessageCountWithCompletionBlock(std::function<void(qint64)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, block] {
        onMain(block, unreadCountOfEvents(QStringLiteral("deleteFlag = 0 AND eventType NOT IN ") + kTeamTypes, {}, uid));
    });
}

void queryDisplayedTeamEventUnReadMessageCountWithTeamId(const QString& teamId, std::function<void(qint64)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, teamId, block] {
        onMain(block, unreadCountOfEvents(QStringLiteral("deleteFlag = 0 AND eventType IN ") + kTeamTypes
                                              + QStringLiteral(" AND doctorTeamId = ?"),
                                          {teamId}, uid));
    });
}

void setEventStatus(qint64 status, const QString& eventId) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([status, eventId, uid] {
        if (uid.isEmpty()) return;
        const auto list = searchEvents(QStringLiteral("eventId = ? AND currentUserId = ?"), {eventId, uid}, {});
        if (list.isEmpty()) return;
        KQEventModel e = list.front();
        e.eventStatus = status;
        KQEventModel::setEventModelPriority(e);
        saveEvent(e);
    });
}

std::optional<qint64> eventPullCursor(const QString& userId) {
    if (userId.isEmpty()) return std::nullopt;
    ensureEventIndexes();
    // The newest row the lists brought, deleted ones included; pushed rows and rows dated ahead of
    // the server are left out.
    const auto newest = model::Store::search<KQEventModel>(QStringLiteral("currentUserId = ? AND unpulled IS NOT 1"),
                                                           {userId}, QStringLiteral("lastModifyTime DESC"), 0, 1);
    if (newest.isEmpty()) return std::nullopt;
    return newest.front().lastModifyTime;
}

QString storedAssistantSessionId(const QString& preferred, const QString& uid) {
    if (!preferred.isEmpty()) {
        const auto same = searchEvents(QStringLiteral("eventId = ? AND eventType = 6 AND currentUserId = ?"),
                                       {preferred, uid}, {});
        if (!same.isEmpty()) return preferred;
    }
    const auto list = searchEvents(QStringLiteral("eventType = 6 AND currentUserId = ? AND eventId IS NOT NULL AND eventId != ''"),
                                   {uid}, QStringLiteral("deleteFlag, lastModifyTime DESC"));
    return list.isEmpty() ? QString() : list.front().eventId;
}

} // namespace chatstore
