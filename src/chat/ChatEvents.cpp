// The message centre's events with the server: pulls, receipts, deletes.
#include "chat/ChatService.h"

#include "chat/ChatNotifications.h"
#include "chat/ChatStore.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Notify.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QThread>

namespace chat::service {

namespace {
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

void queryEventWithId(const QString& eventId, std::function<void(std::optional<KQEventModel>)> block) {
    if (eventId.isEmpty()) {
        if (block) block(std::nullopt);
        return;
    }
    KQUtils::executeGlobalQueue([eventId, block] {
        if (auto stored = chatstore::queryEventWithEventId(eventId)) {
            onMain(block, stored);
            return;
        }
        oneEvent(eventId,
                            [eventId, block](const std::optional<KQEventModel>& got) {
                                if (!got) {
                                    if (block) block(std::nullopt);
                                    return;
                                }
                                const KQEventModel& e = *got;
                                confirmReceiveEventList({e}, [eventId, block](bool) {
                                    KQUtils::executeGlobalQueue([eventId, block] {
                                        onMain(block, chatstore::queryEventWithEventId(eventId));
                                    });
                                });
                            },
                            [block](const QJsonValue&) { if (block) block(std::nullopt); });
    });
}

void markReadWithEventId(const QString& eventId) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([eventId, uid] {
        if (uid.isEmpty()) return;
        if (auto stored = chatstore::queryEventWithEventId(eventId, uid)) {
            KQEventModel e = *stored;
            e.unReceiveNum = 0;
            chatstore::saveEvent(e);
        }
        markReadWithRecordId(eventId);
    });
}

void queryUnrecievedEventWithCompletionBlock(std::function<void(bool)> block) {
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) {
        if (block) block(false);
        return;
    }
    // What an earlier run left unsent is settled with the server before the user sees it.
    reconcileUnsentMessages();
    auto send = [uid, block] {
        const std::optional<qint64> after = chatstore::eventPullCursor(uid);
        eventList(after,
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

void queryAssistantSessionId(const QString& known, std::function<void(QString)> block) {
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) {
        if (block) KQUtils::executeMainQueue([block] { block(QString()); });
        return;
    }
    auto stored = [uid](const QString& preferred) { return chatstore::storedAssistantSessionId(preferred, uid); };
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

void confirmReceiveEventList(const QList<KQEventModel>& events, std::function<void(bool)> block,
                                           std::optional<qint64> pulledBefore) {
    const QString uid = chatstore::currentUser();
    if (events.isEmpty() || uid.isEmpty()) {
        if (block) KQUtils::executeMainQueue([block] { block(false); });
        return;
    }
    KQUtils::executeGlobalQueue([events, uid, block, pulledBefore] {
        QList<EventReceipt> receipts;
        QList<KQEventModel> confirmed;
        for (KQEventModel e : events) {
            if (!pulledBefore && !acceptedOutsideList(e, uid)) continue;
            EventReceipt receipt{e.lastModifyTime, e.eventId, e.eventType, {}};
            // Every stored row belongs to the user, a deletion included.
            e.currentUserId = uid;
            e.unpulled = (!pulledBefore || e.lastModifyTime > *pulledBefore) ? 1 : 0;
            if (e.operationType == 3) {
                e.deleteFlag = 1;
                if (!e.eventId.isEmpty()) {
                    // Keep what the row already showed; only hide it.
                    if (auto stored = chatstore::queryEventWithEventId(e.eventId)) {
                        stored->deleteFlag = 1;
                        stored->lastModifyTime = qMax(stored->lastModifyTime, e.lastModifyTime);
                        stored->unpulled = (!pulledBefore || stored->lastModifyTime > *pulledBefore) ? 1 : 0;
                        chatstore::saveEvent(*stored);
                    } else {
                        KQEventModel::setEventModelPriority(e);
                        chatstore::saveEvent(e);
                    }
                    markReadWithRecordId(e.eventId);
                }
            } else {
                e.deleteFlag = 0;
                KQEventModel::setEventModelPriority(e);
                // Stored before its messages go to the store, so that their receipts and previews
                // find the event here instead of fetching it again.
                if (!e.eventId.isEmpty()) chatstore::saveEvent(e);
                if (!e.eventMessageList.isEmpty()) {
                    // A carried message without its own session id belongs to this one.
                    QJsonArray ids;
                    for (KQMessage& m : e.eventMessageList) {
                        if (m.recordId.isEmpty()) m.recordId = e.eventId;
                        if (!m.messageId.isEmpty()) ids.append(m.messageId);
                    }
                    receiveMessages(e.eventMessageList, false, !pulledBefore, pulledBefore);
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
            eventReceipt(receipts);
        });
    });
}

void deleteEvent(const KQEventModel& event) {
    KQEventModel e = event;
    e.deleteFlag = 1;
    const QString uid = chatstore::currentUser();
    if (!e.eventId.isEmpty() && !uid.isEmpty()) {
        e.currentUserId = uid;
        chatstore::saveEvent(e);
    }
    markReadWithRecordId(e.eventId);
    deleteEvent(e.eventId);
}

} // namespace chat::service
