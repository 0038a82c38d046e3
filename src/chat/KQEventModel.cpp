#include "chat/KQEventModel.h"

#include "chat/ChatService.h"
#include "chat/ChatStore.h"
#include "chat/KQMessage.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/QRNBaseRequest.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QThread>
#include <QJsonObject>

using model::field;
using model::local;
using model::transient;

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

// An event that did not come in the server's list (a push): of a kind the app knows, and for a
// standing conversation (system messages, the assistant: one per user) only the user's own.
bool acceptedOutsideList(const KQEventModel& e, const QString& uid) {
    if (e.eventId.isEmpty() || !KQEventModel::isKnownEventType(e.eventType)) return false;
    if (e.eventType == 5 || e.eventType == 6) {
        const auto same = model::Store::search<KQEventModel>(
            QStringLiteral("currentUserId = ? AND eventType = ? AND eventId != ''"), {uid, e.eventType}, {}, 0, 1);
        if (!same.isEmpty() && same.front().eventId != e.eventId) return false;
    }
    return true;
}

template <class T> void onMain(std::function<void(T)> block, T value) {
    if (block) KQUtils::executeMainQueue([block, value] { block(value); });
}
} // namespace

const model::ModelTable<KQEventModel>& KQEventModel::table() {
    static const model::ModelTable<KQEventModel> t{"KQEventModelTable", "", {
        local("currentUserId", &KQEventModel::currentUserId),
        field("sessionId", "eventId", &KQEventModel::eventId),
        field("senderId", &KQEventModel::senderId),
        field("senderName", &KQEventModel::senderName),
        field("senderHeadUrl", &KQEventModel::senderHeadUrl),
        field("content", "eventContent", &KQEventModel::eventContent),
        field("title", "eventTitle", &KQEventModel::eventTitle),
        field("sessionType", "eventType", &KQEventModel::eventType),
        field("lastModifyTime", &KQEventModel::lastModifyTime),
        field("unReceiveNum", &KQEventModel::unReceiveNum),
        field("sessionStatus", "eventStatus", &KQEventModel::eventStatus),
        field("operationType", &KQEventModel::operationType),
        transient("detailDTOList", &KQEventModel::eventMessageList),
        local("eventPriority", &KQEventModel::eventPriority),
        local("deleteFlag", &KQEventModel::deleteFlag),
        local("unpulled", &KQEventModel::unpulled),
        field("serviceDoctorId", &KQEventModel::serviceDoctorId),
        field("serviceDoctorName", &KQEventModel::serviceDoctorName),
        field("doctorTeamId", &KQEventModel::doctorTeamId),
        field("children", &KQEventModel::children),
    }};
    return t;
}

QDateTime KQEventModel::lastModifyDate() const { return QDateTime::fromMSecsSinceEpoch(lastModifyTime, Qt::UTC); }

KQEventModel KQEventModel::fromServerJson(const QJsonValue& value, bool* ok) {
    if (ok) *ok = value.isObject();
    if (!value.isObject()) return KQEventModel{};
    const QJsonObject o = value.toObject();
    KQEventModel e = model::fromJson<KQEventModel>(o);
    // A count is never below nothing, whatever a reply says.
    e.unReceiveNum = std::max<qint64>(0, e.unReceiveNum);
    // Messages and children through their own server mapping (the message's display time).
    e.eventMessageList = KQMessage::fromServerJsonArray(o.value(QStringLiteral("detailDTOList")));
    e.children = fromServerJsonArray(o.value(QStringLiteral("children")));
    return e;
}

QList<KQEventModel> KQEventModel::fromServerJsonArray(const QJsonValue& value) {
    return chatstore::mapServerArray<KQEventModel>(value);
}

bool KQEventModel::saveEvent(const KQEventModel& event) { return chatstore::save(event, kEventIdColumn); }

void KQEventModel::createEventIndex() {
    KQUtils::executeGlobalQueue([] {
        // The table first: on a fresh start nothing has made it yet, and an index needs its table.
        if (!chatstore::ensure<KQEventModel>(kEventIdColumn)) return;
        chatstore::executeStatements(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS event_deleteflag_userId_index ON KQEventModelTable (currentUserId, deleteFlag);"
            "CREATE INDEX IF NOT EXISTS event_eventType_userId_deleteflag_index ON KQEventModelTable "
            "(eventType, deleteFlag, currentUserId);") + kEventOrderIndex + u';' + kEventNewestIndex);
    });
}

QList<KQEventModel> KQEventModel::queryEventList() {
    return searchEvents(QStringLiteral("currentUserId = ? AND deleteFlag = 0"), {chatstore::currentUser()}, kEventOrder);
}

void KQEventModel::queryAllEventListWithCompletionBlock(std::function<void(QList<KQEventModel>)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, block] {
        onMain(block, searchEvents(QStringLiteral("currentUserId = ? AND deleteFlag = 0"), {uid}, kEventOrder));
    });
}

void KQEventModel::queryEventPage(int offset, int count, std::function<void(QList<KQEventModel>, bool)> block) {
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

void KQEventModel::queryEventListWithType(qint64 eventType, std::function<void(QList<KQEventModel>)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, eventType, block] {
        onMain(block, searchEvents(QStringLiteral("eventType = ? AND deleteFlag = 0 AND currentUserId = ?"),
                                   {eventType, uid}, QStringLiteral("rowid")));
    });
}

void KQEventModel::queryTeamEventListWithTeamId(const QString& teamId, std::function<void(QList<KQEventModel>)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, teamId, block] {
        onMain(block, searchEvents(QStringLiteral("currentUserId = ? AND deleteFlag = 0 AND eventType IN ") + kTeamTypes
                                       + QStringLiteral(" AND doctorTeamId = ?"),
                                   {uid, teamId}, kEventOrder));
    });
}

void KQEventModel::queryNonTeamEventListWithCompletionBlock(std::function<void(QList<KQEventModel>)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, block] {
        onMain(block, searchEvents(QStringLiteral("currentUserId = ? AND deleteFlag = 0 AND eventType NOT IN ") + kTeamTypes,
                                   {uid}, kEventOrder));
    });
}

std::optional<KQEventModel> KQEventModel::queryEventWithEventId(const QString& eventId) {
    if (eventId.isEmpty()) return std::nullopt;
    const auto list = searchEvents(QStringLiteral("eventId = ? AND currentUserId = ?"), {eventId, chatstore::currentUser()}, {});
    if (list.isEmpty()) return std::nullopt;
    return list.front();
}

void KQEventModel::queryEventWithId(const QString& eventId, std::function<void(std::optional<KQEventModel>)> block) {
    if (eventId.isEmpty()) {
        if (block) block(std::nullopt);
        return;
    }
    KQUtils::executeGlobalQueue([eventId, block] {
        if (auto stored = queryEventWithEventId(eventId)) {
            onMain(block, stored);
            return;
        }
        chat::service::oneEvent(eventId,
                            [eventId, block](const std::optional<KQEventModel>& got) {
                                if (!got) {
                                    if (block) block(std::nullopt);
                                    return;
                                }
                                const KQEventModel& e = *got;
                                confirmReceiveEventList({e}, [eventId, block](bool) {
                                    KQUtils::executeGlobalQueue([eventId, block] {
                                        onMain(block, queryEventWithEventId(eventId));
                                    });
                                });
                            },
                            [block](const QJsonValue&) { if (block) block(std::nullopt); });
    });
}

void KQEventModel::queryUnreadMessageCountWithEventList(const QList<KQEventModel>& events, std::function<void(qint64)> block) {
    const QString uid = chatstore::currentUser();
    QStringList ids;
    for (const KQEventModel& e : events)
        if (!e.eventId.isEmpty()) ids << e.eventId;
    KQUtils::executeGlobalQueue([ids, uid, block] {
        chatstore::ensure<KQMessage>(QStringLiteral("messageId"));
        onMain(block, unreadCountForEventIds(ids, uid));
    });
}

qint64 KQEventModel::displayedUnreadMessageCount() {
    return unreadCountOfEvents(QStringLiteral("deleteFlag = 0 AND eventType NOT IN ") + kTeamTypes, {},
                               chatstore::currentUser());
}

void KQEventModel::queryAllDisplayedEventUnReadMessageCountWithCompletionBlock(std::function<void(qint64)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, block] {
        onMain(block, unreadCountOfEvents(QStringLiteral("deleteFlag = 0 AND eventType NOT IN ") + kTeamTypes, {}, uid));
    });
}

void KQEventModel::queryDisplayedTeamEventUnReadMessageCountWithTeamId(const QString& teamId, std::function<void(qint64)> block) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([uid, teamId, block] {
        onMain(block, unreadCountOfEvents(QStringLiteral("deleteFlag = 0 AND eventType IN ") + kTeamTypes
                                              + QStringLiteral(" AND doctorTeamId = ?"),
                                          {teamId}, uid));
    });
}

void KQEventModel::setEventStatus(qint64 status, const QString& eventId) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([status, eventId, uid] {
        if (uid.isEmpty()) return;
        const auto list = searchEvents(QStringLiteral("eventId = ? AND currentUserId = ?"), {eventId, uid}, {});
        if (list.isEmpty()) return;
        KQEventModel e = list.front();
        e.eventStatus = status;
        setEventModelPriority(e);
        saveEvent(e);
    });
}

void KQEventModel::markReadWithEventId(const QString& eventId) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([eventId, uid] {
        if (uid.isEmpty()) return;
        const auto list = searchEvents(QStringLiteral("eventId = ? AND currentUserId = ?"), {eventId, uid}, {});
        if (!list.isEmpty()) {
            KQEventModel e = list.front();
            e.unReceiveNum = 0;
            saveEvent(e);
        }
        KQMessage::markReadWithRecordId(eventId);
    });
}

void KQEventModel::setEventModelPriority(KQEventModel& event) {
    if (event.eventType == 5 || event.eventType == 6 || event.eventType == 7)
        event.eventPriority = 1;
    else if (event.eventStatus == 3 || event.eventStatus == 6 || event.eventStatus == 7)
        event.eventPriority = 2;
    else
        event.eventPriority = 1;
}

void KQEventModel::queryUnrecievedEventWithCompletionBlock(std::function<void(bool)> block) {
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) {
        if (block) block(false);
        return;
    }
    // What an earlier run left unsent is settled with the server before the user sees it.
    KQMessage::reconcileUnsentMessages();
    auto send = [uid, block] {
        ensureEventIndexes();
        const std::optional<qint64> after = pullCursor(uid);
        chat::service::eventList(after,
                            [block, uid](const std::optional<QList<KQEventModel>>& received) {
                                if (!received) {
                                    if (block) block(false);
                                    return;
                                }
                                // A reply for a user who has logged out meanwhile is dropped.
                                if (chatstore::currentUser() != uid) {
                                    if (block) block(false);
                                    return;
                                }
                                QList<KQEventModel> list = *received;
                                const QList<KQEventModel> top = list;
                                for (const KQEventModel& e : top)
                                    if (e.eventType == -1) list += e.children;
                                if (list.isEmpty()) {
                                    if (block) block(true);
                                    return;
                                }
                                // The server's time of the reply bounds how far it moves the
                                // cursor: a row dated later (a clock ahead somewhere) is kept but
                                // asked for again.
                                KQDateHelper::whenServerClockKnown([list, block] {
                                    confirmReceiveEventList(list, [block](bool) { if (block) block(true); },
                                                            KQDateHelper::serverNowBound());
                                });
                            },
                            [block](const QJsonValue&) { if (block) block(false); });
    };
    // The request itself is asynchronous: on the main thread the newest change is one indexed
    // read and the request goes on the wire at once, instead of after a turn through the
    // background queue and back to the main loop.
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        send();
    else
        KQUtils::executeGlobalQueue(std::move(send));
    // Learned beside the pull, so that its reply is bounded by the server's clock.
    KQDateHelper::whenServerClockKnown(nullptr);
}

std::optional<qint64> KQEventModel::pullCursor(const QString& userId) {
    if (userId.isEmpty()) return std::nullopt;
    ensureEventIndexes();
    // The newest row the lists brought, deleted ones included; pushed rows and rows dated ahead of
    // the server are left out.
    const auto newest = model::Store::search<KQEventModel>(QStringLiteral("currentUserId = ? AND unpulled IS NOT 1"),
                                                           {userId}, QStringLiteral("lastModifyTime DESC"), 0, 1);
    if (newest.isEmpty()) return std::nullopt;
    return newest.front().lastModifyTime;
}

bool KQEventModel::isKnownEventType(qint64 type) { return type == -1 || (type >= 1 && type <= 18); }

void KQEventModel::queryAssistantSessionId(const QString& known, std::function<void(QString)> block) {
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) {
        if (block) KQUtils::executeMainQueue([block] { block(QString()); });
        return;
    }
    auto stored = [uid](const QString& preferred) -> QString {
        if (!preferred.isEmpty()) {
            const auto same = searchEvents(QStringLiteral("eventId = ? AND eventType = 6 AND currentUserId = ?"),
                                           {preferred, uid}, {});
            if (!same.isEmpty()) return preferred;
        }
        const auto list = searchEvents(QStringLiteral("eventType = 6 AND currentUserId = ? AND eventId IS NOT NULL AND eventId != ''"),
                                       {uid}, QStringLiteral("deleteFlag, lastModifyTime DESC"));
        return list.isEmpty() ? QString() : list.front().eventId;
    };
    KQUtils::executeGlobalQueue([known, uid, stored, block] {
        const QString id = stored(known);
        if (!id.isEmpty()) {
            onMain(block, id);
            return;
        }
        // Not stored yet (the first pull after a login may still be under way): pull, then look again.
        KQUtils::executeMainQueue([known, uid, stored, block] {
            queryUnrecievedEventWithCompletionBlock([known, uid, stored, block](bool) {
                KQUtils::executeGlobalQueue([known, uid, stored, block] {
                    onMain(block, chatstore::currentUser() == uid ? stored(known) : QString());
                });
            });
        });
    });
}

void KQEventModel::confirmReceiveEventList(const QList<KQEventModel>& events, std::function<void(bool)> block,
                                           std::optional<qint64> pulledBefore) {
    const QString uid = chatstore::currentUser();
    if (events.isEmpty() || uid.isEmpty()) {
        if (block) KQUtils::executeMainQueue([block] { block(false); });
        return;
    }
    KQUtils::executeGlobalQueue([events, uid, block, pulledBefore] {
        QList<chat::service::EventReceipt> receipts;
        QList<KQEventModel> confirmed;
        for (KQEventModel e : events) {
            if (!pulledBefore && !acceptedOutsideList(e, uid)) continue;
            chat::service::EventReceipt receipt{e.lastModifyTime, e.eventId, e.eventType, {}};
            // Every stored row belongs to the user, a deletion included.
            e.currentUserId = uid;
            e.unpulled = (!pulledBefore || e.lastModifyTime > *pulledBefore) ? 1 : 0;
            if (e.operationType == 3) {
                e.deleteFlag = 1;
                if (!e.eventId.isEmpty()) {
                    // Keep what the row already showed; only hide it.
                    if (auto stored = queryEventWithEventId(e.eventId)) {
                        stored->deleteFlag = 1;
                        stored->lastModifyTime = qMax(stored->lastModifyTime, e.lastModifyTime);
                        stored->unpulled = (!pulledBefore || stored->lastModifyTime > *pulledBefore) ? 1 : 0;
                        saveEvent(*stored);
                    } else {
                        setEventModelPriority(e);
                        saveEvent(e);
                    }
                    KQMessage::markReadWithRecordId(e.eventId);
                }
            } else {
                e.deleteFlag = 0;
                setEventModelPriority(e);
                // Stored before its messages go to the store, so that their receipts and previews
                // find the event here instead of fetching it again.
                if (!e.eventId.isEmpty()) saveEvent(e);
                if (!e.eventMessageList.isEmpty()) {
                    // A carried message without its own session id belongs to this one.
                    QJsonArray ids;
                    for (KQMessage& m : e.eventMessageList) {
                        if (m.recordId.isEmpty()) m.recordId = e.eventId;
                        if (!m.messageId.isEmpty()) ids.append(m.messageId);
                    }
                    KQMessage::receiveMessages(e.eventMessageList, false, !pulledBefore, pulledBefore);
                    receipt.messageIds = ids;
                }
            }
            receipts.append(receipt);
            confirmed << e;
        }
        KQUtils::executeMainQueue([block, confirmed, receipts] {
            if (block) block(true);
            if (confirmed.isEmpty()) return;
            notify::post(EventsReceived{confirmed});
            chat::service::eventReceipt(receipts);
        });
    });
}

void KQEventModel::deleteEvent(const KQEventModel& event) {
    KQEventModel e = event;
    e.deleteFlag = 1;
    const QString uid = chatstore::currentUser();
    if (!e.eventId.isEmpty() && !uid.isEmpty()) {
        e.currentUserId = uid;
        saveEvent(e);
    }
    KQMessage::markReadWithRecordId(e.eventId);
    chat::service::deleteEvent(e.eventId);
}
