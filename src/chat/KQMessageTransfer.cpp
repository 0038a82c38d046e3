// Sending, receiving and receipts of chat messages.
#include "chat/ChatService.h"
#include "chat/ChatStore.h"
#include "core/request/KQNetWorkApi.h"
#include "core/util/KQDateHelper.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/QRNBaseRequest.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQCacheHelper.h"
#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"
#include "core/util/KQQueueHelpers.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QUuid>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <memory>
#include <cmath>

namespace chat::service {

namespace {
// Guards voiceEncoder(), which is set and read on different threads.
QMutex& encoderMutex() { static QMutex m; return m; }
VoiceEncoder& voiceEncoder() { static VoiceEncoder e; return e; }

// Reports the failure through the block alone; the stored row is not touched. A null block is
// allowed.
void failUpload(const CompletionBlock& block) {
    if (block) block(false, std::nullopt);
}

// Uploads the data and sends a copy of the message whose content is the returned url. Empty data,
// which is how the callers report a missing cache entry or a failed encoding, ends in failUpload
// without an upload.
void uploadThenSend(const KQMessage& message, const QByteArray& data, int type, CompletionBlock block) {
    if (data.isEmpty()) {
        failUpload(block);
        return;
    }
    KQOssHelper::sharedInstance().uploadData(
        data, type,
        [message, block](const QString& url) {
            KQMessage m = message;
            m.content = url;
            sendMessageWithMessage(m, block);
        },
        [block](const QString&) { failUpload(block); });
}

// The temporary ids of the messages being sent or asked about: one at a time per message, so a
// settling never races a send of the same row.
QMutex& flightMutex() { static QMutex m; return m; }
// Touch it only while holding flightMutex.
QSet<QString>& inFlight() { static QSet<QString> s; return s; }
// The look and the insert happen under one lock, so of two callers with the same id just one gets
// true. An empty id is never claimed. Whoever gets true must call releaseMessage on every way out,
// or the id stays blocked until the program ends; whoever gets false must not release.
bool claimMessage(const QString& id) {
    if (id.isEmpty()) return false;
    QMutexLocker lock(&flightMutex());
    if (inFlight().contains(id)) return false;
    inFlight().insert(id);
    return true;
}
void releaseMessage(const QString& id) {
    QMutexLocker lock(&flightMutex());
    inFlight().remove(id);
}

// Fills the session's event (for its type) and calls back on a background queue.
void withEventType(const QString& sessionId, std::function<void(qint64)> next) {
    queryEventWithId(sessionId, [next](std::optional<KQEventModel> e) {
        // A session without a stored event goes on with type 0, so next is called either way.
        const qint64 type = e ? e->eventType : 0;
        KQUtils::executeGlobalQueue([next, type] { next(type); });
    });
}
} // namespace

void setVoiceEncoder(VoiceEncoder encoder) {
    QMutexLocker lock(&encoderMutex());
    voiceEncoder() = std::move(encoder);
}

// Brings the message's media to the server first, if it has any, and then sends it. Pictures,
// voices and videos are read from the local caches on a background queue. The block may be called
// on different threads, and for a type that is not sent even before this function returns.
void uploadMessageWithMessage(const KQMessage& message, CompletionBlock completionBlock) {
    switch (message.contentType) {
    case KQMessage::Picture: {
        const QString key = message.imageFilePath;
        KQUtils::executeGlobalQueue([message, key, completionBlock] {
            // An empty key or a picture no longer in the disk cache leaves jpeg empty, and
            // uploadThenSend then reports the failure.
            const QImage image = key.isEmpty() ? QImage() : KQImageCache::sharedImageCache().imageFromDiskCache(key);
            QByteArray jpeg;
            if (!image.isNull()) {
                QBuffer buffer(&jpeg);
                buffer.open(QIODevice::WriteOnly);
                image.save(&buffer, "JPG", 100);
            }
            uploadThenSend(message, jpeg, KQOssHelper::Image, completionBlock);
        });
        return;
    }
    case KQMessage::Voice: {
        const QString key = message.voiceFilePath;
        KQUtils::executeGlobalQueue([message, key, completionBlock] {
            const QByteArray recording = key.isEmpty() ? QByteArray() : KQCacheHelper::sharedInstance().objectForKey(key).toByteArray();
            VoiceEncoder encode;
            {
                // The encoder is copied under the lock and run after it is released, so a long
                // encoding does not hold up setVoiceEncoder.
                QMutexLocker lock(&encoderMutex());
                encode = voiceEncoder();
            }
            // With no recording or no encoder set, the result is empty and the send fails in
            // uploadThenSend.
            const QByteArray amr = (!recording.isEmpty() && encode) ? encode(recording) : QByteArray();
            uploadThenSend(message, amr, KQOssHelper::Voice, completionBlock);
        });
        return;
    }
    case KQMessage::Video: {
        // A video's cache key is in content itself; uploadThenSend puts the url there only in its
        // own copy.
        const QString key = message.content;
        KQUtils::executeGlobalQueue([message, key, completionBlock] {
            const QByteArray data = key.isEmpty() ? QByteArray() : KQCacheHelper::sharedInstance().objectForKey(key).toByteArray();
            uploadThenSend(message, data, KQOssHelper::Video, completionBlock);
        });
        return;
    }
    case KQMessage::Text:
        sendMessageWithMessage(message, completionBlock);
        return;
    default:
        // Tips are local lines and never sent.
        failUpload(completionBlock);
        return;
    }
}

// Gives the message an id and the present time, stores it and starts the sending. It returns the
// message with status sending, so the caller can show it at once while completionBlock comes
// later.
KQMessage sendComposedMessage(KQMessage message, CompletionBlock completionBlock) {
    if (message.messageId.isEmpty()) message.messageId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    message.sendDate = QDateTime::currentMSecsSinceEpoch();
    // Stored before any upload begins, so the message is in the conversation even if the program
    // ends during the sending. The id must be set by then, as it is the key of the row.
    chatstore::saveMessage(message);
    message.sendStatus = KQMessage::StatusSending;
    uploadMessageWithMessage(message, [completionBlock](bool success, std::optional<KQMessage> sent) {
        // Queued on the application's thread even when the failure comes straight away, so the
        // block never runs before the caller has the returned message.
        QMetaObject::invokeMethod(qApp, [completionBlock, success, sent] {
            if (completionBlock) completionBlock(success, sent);
        }, Qt::QueuedConnection);
    });
    return message;
}

// Sends the message and settles its stored row. An answer with the message replaces the row, a
// refusal marks it failed, and a lost answer leads to a look-up by the temporary id. In all three
// the claim is given up after the row has been written.
void sendMessageWithMessage(const KQMessage& message, CompletionBlock completionBlock) {
    auto send = [completionBlock](KQMessage local) {
        local.sendStatus = KQMessage::StatusSending;
        // Taken at the start, so the sent row is written for the user who sent it, even if the
        // account changes before the answer arrives.
        const QString uid = chatstore::currentUser();
        // While it is on its way no settling asks about it.
        const bool claimed = claimMessage(local.messageId);
        // A send that did not get the claim goes on all the same, but must leave the claim to its
        // holder.
        auto release = [claimed, id = local.messageId] { if (claimed) releaseMessage(id); };
        auto fail = [completionBlock, release](KQMessage m) {
            m.sendStatus = KQMessage::StatusFailed;
            KQUtils::executeGlobalQueue([m, completionBlock, release] {
                // The row is written before the release. The other way round, a settling could
                // claim the row and replace it, and this late save would then bring back the
                // failed message.
                chatstore::saveMessage(m);
                release();
                KQUtils::executeMainQueue([completionBlock] { if (completionBlock) completionBlock(false, std::nullopt); });
            });
        };
        // The server's copy of the message (its answer, or found by the temporary id) replaces the
        // composed row.
        auto sent = [local, uid, fail, release, completionBlock](const std::optional<KQMessage>& reply) {
            // Both the send and the look-up end here: an answer without a message means the server
            // does not have it, so it becomes failed.
            if (!reply) {
                fail(local);
                return;
            }
            const KQMessage server = *reply;
            const QString temporaryId = local.messageId;
            const KQMessage m = KQMessage::sentMessage(local, server, uid);
            KQUtils::executeGlobalQueue([m, temporaryId, server, release, completionBlock] {
                // The message is on the server whatever happens here: a copy that cannot be
                // kept leaves the composed row (found again by its id) and the user is told.
                if (!chatstore::replaceMessage(temporaryId, m)) {
                    qWarning("chat: the sent message %s could not be stored on this device", qPrintable(m.messageId));
                    KQUtils::executeMainQueue([] { KQUtils::showHudInfo(notKeptText()); });
                }
                // Released only after the replacement, when a settling no longer finds the row
                // among the unsent ones.
                release();
                setEventStatusWithMessageList({server});
                // The listeners of MessageSent are told before the caller's own block, both on the
                // main queue and with the stored form of the message.
                KQUtils::executeMainQueue([m, completionBlock] {
                    notify::post(MessageSent{m});
                    if (completionBlock) completionBlock(true, m);
                });
            });
        };
        sendMessage(
            local, sent,
            [local, fail, sent, release, completionBlock](const QJsonValue& reply) {
                // Any error other than a lost answer counts as a definite refusal.
                if (!KQNetWorkApi::isAnswerLost(reply)) {
                    fail(local);
                    return;
                }
                // Not known whether the server has it: it stays "sending" (not failed) and is
                // settled by its temporary id, as a message left by a kill is; a later settling
                // asks again when this look gets no answer either.
                lookUpMessage(
                    local.messageId, sent,
                    [local, release, completionBlock](const QJsonValue&) {
                        KQUtils::executeGlobalQueue([local, release, completionBlock] {
                            chatstore::saveMessage(local);   // still sending: the next settling asks
                            release();
                            // The block hears false although the server may have the message, so
                            // false does not prove that it was not sent.
                            KQUtils::executeMainQueue([completionBlock] { if (completionBlock) completionBlock(false, std::nullopt); });
                        });
                    });
            });
    };
    // The assistant chat may have been opened before its session arrived (or under the
    // placeholder id): such a message goes, and goes again on a resend, under the real session.
    if (message.recordType == 4) {
        queryAssistantSessionId(message.recordId, [message, send](const QString& id) {
            KQMessage m = message;
            // An empty id keeps the recordId the message came with. The copy goes through send, so
            // a failed row is also stored under the new id.
            if (!id.isEmpty()) m.recordId = id;
            send(m);
        });
        return;
    }
    send(message);
}

// Asks the server about each own message still marked unsent, and replaces those it has with the
// server's copy. done gets the number of replaced rows on the main queue, and 0 when there is no
// user or nothing to ask.
void reconcileUnsentMessages(std::function<void(int)> done) {
    auto finish = [done](int n) {
        if (done) KQUtils::executeMainQueue([done, n] { done(n); });
    };
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) {
        finish(0);
        return;
    }
    KQUtils::executeGlobalQueue([uid, finish] {
        // The unsent messages have an index of their own that holds only them (a received or sent
        // message costs it nothing): this look runs at every opening of the message centre. Its
        // statuses are written out, as a partial index is used only for the very same terms.
        static_assert(KQMessage::StatusNew == 1 && KQMessage::StatusSending == 2 && KQMessage::StatusFailed == 4);
        // The table must exist before the index on it can be made.
        chatstore::ensure<KQMessage>(QStringLiteral("messageId"));
        chatstore::ensureOnce(QStringLiteral("KQMessageTable#unsent"),
                              QStringLiteral("CREATE INDEX IF NOT EXISTS message_unsent_index ON KQMessageTable "
                                             "(currentUserId, senderId) WHERE sendStatus IN (1, 2, 4)"));
        const QList<KQMessage> rows = model::Store::search<KQMessage>(
            QStringLiteral("currentUserId = ? AND senderId = ? AND contentType != ? AND sendStatus IN (1, 2, 4)"),
            {uid, uid, qint64(KQMessage::Tip)});
        // A message being sent (or asked about) right now is left to that send.
        QList<KQMessage> open;
        // Rows already claimed by a send, and rows without an id, are passed over. Each row in
        // open holds a claim that oneDone must give back.
        for (const KQMessage& m : rows)
            if (claimMessage(m.messageId)) open << m;
        if (open.isEmpty()) {
            finish(0);
            return;
        }
        struct Progress {
            int left = 0;
            int reconciled = 0;
        };
        auto progress = std::make_shared<Progress>();
        // Set to the full number before the first look-up, so an early answer cannot bring it to 0
        // too soon. With three open rows, of which two are replaced and one is not found, finish
        // gets 2 after the third answer.
        progress->left = int(open.size());
        // Must be called exactly once for each open row: a missed call keeps the claim and done
        // never comes, and a second one ends the count early.
        auto oneDone = [progress, finish](const QString& id, bool reconciled) {
            releaseMessage(id);
            if (reconciled) ++progress->reconciled;
            if (--progress->left == 0) finish(progress->reconciled);
        };
        for (const KQMessage& local : open) {
            lookUpMessage(
                local.messageId,
                [local, uid, oneDone](const std::optional<KQMessage>& reply) {
                    // After a change of account the answer is dropped and nothing is written.
                    if (!reply || chatstore::currentUser() != uid) {
                        oneDone(local.messageId, false);   // not on the server: it stays failed, with its resend button
                        return;
                    }
                    const KQMessage server = *reply;
                    const KQMessage m = KQMessage::sentMessage(local, server, uid);
                    KQUtils::executeGlobalQueue([local, m, server, oneDone] {
                        const bool kept = chatstore::replaceMessage(local.messageId, m);
                        if (kept) setEventStatusWithMessageList({server});
                        // Goes back to the main queue before counting, since the counters in
                        // Progress are plain integers without a lock.
                        KQUtils::executeMainQueue([oneDone, id = local.messageId, kept] { oneDone(id, kept); });
                    });
                },
                [oneDone, id = local.messageId](const QJsonValue&) { oneDone(id, false); });
        }
    });
}

// Stores messages that are new here, sends a receipt for those of others and then announces them.
// pushed marks messages that did not come from a list. pulledBefore is the time up to which a
// list's rows may move the cursor, and the server's time is used when it is not given.
void receiveMessages(const QList<KQMessage>& messages, bool confirmToServer, bool pushed,
                                std::optional<qint64> pulledBefore) {
    if (messages.isEmpty()) return;
    const QString uid = chatstore::currentUser();
    if (uid.isEmpty()) return;
    // A list's rows dated later than the server's time of the reply are kept apart from the cursor.
    if (!pushed && !pulledBefore) pulledBefore = KQDateHelper::serverNowBound();
    KQUtils::executeGlobalQueue([messages, confirmToServer, uid, pushed, pulledBefore] {
        QString sessionId;
        QJsonArray receiptIds;
        QList<KQMessage> stored;
        bool pull = false;
        for (KQMessage m : messages) {
            // An entry without an id cannot be stored; it causes one fetch of the unreceived
            // events after the loop, however many such entries there are.
            if (m.messageId.isEmpty()) {
                pull = true;
                continue;
            }
            // A message reaches only its sender's or receiver's store.
            if (m.senderId != uid && m.recieverId != uid) continue;
            sessionId = m.recordId;
            // With a bound of 1000, a listed message dated 900 counts for the cursor and one dated
            // 1200 does not. If the later one counted, the next list would start from 1200 and
            // could skip messages in between. A pushed message is always held back.
            const bool later = pushed || m.sendDate > pulledBefore.value_or(0);
            if (auto known = chatstore::queryMessageWithId(m.messageId)) {
                // A pushed copy that a list brings again now counts for the cursor.
                if (known->unpulled == 1 && !later && known->sendStatus == KQMessage::StatusDone) {
                    known->unpulled = 0;
                    chatstore::saveMessage(*known);
                }
                // A known message is neither stored anew, confirmed nor announced, so receiving
                // the same list twice does no harm.
                continue;
            }
            m.currentUserId = uid;
            m.unpulled = later ? 1 : 0;
            m.canSend = false;
            const bool mine = m.senderId == uid;
            // One's own message, for example sent from another device, must not show up as unread.
            if (mine) m.isRead = 1;
            m.sendStatus = KQMessage::StatusDone;
            // Only a voice message from the other party that is still unread starts as unplayed.
            m.isPlayed = (!mine && m.contentType == KQMessage::Voice && m.isRead == 0) ? KQMessage::PlayUnplayed : KQMessage::PlayNone;
            // A message that could not be saved gets no receipt and is not announced.
            if (chatstore::saveMessage(m)) {
                stored << m;
                if (!mine) receiptIds.append(m.messageId);
            }
        }
        if (pull) queryUnrecievedEventWithCompletionBlock(nullptr);
        if (!receiptIds.isEmpty()) {
            withEventType(sessionId, [sessionId, receiptIds](qint64 type) {
                messageReceipt(sessionId, type, receiptIds);
            });
        }
        if (stored.isEmpty()) return;
        // A single message of messageType 3 is announced 2 seconds late; everything else at once.
        // The row is already stored and the receipt requested by then, so only the announcement
        // waits.
        const double delay = (stored.size() == 1 && stored.front().messageType == 3) ? 2.0 : 0.0;
        auto announce = [stored, confirmToServer, sessionId] {
            // This only queues its work, so a listener of MessagesStored cannot count on the event
            // row being up to date yet.
            setEventStatusWithMessageList(stored);
            notify::post(MessagesStored{stored});
            if (confirmToServer)
                notify::post(MessagesReceived{sessionId});
        };
        if (delay > 0) KQUtils::executeMainQueue(announce, delay);
        else KQUtils::executeMainQueue(announce);
    });
}

// Marks the other party's messages as read and reports them to the server. Each row is saved whole
// from the copy passed in, so callers must pass complete messages as read from the store.
void confirmReadMessageList(const QList<KQMessage>& messages) {
    const QString uid = chatstore::currentUser();
    if (messages.isEmpty() || uid.isEmpty()) return;
    KQUtils::executeGlobalQueue([messages, uid] {
        // Only the other party's messages are marked: an own failed message stays failed. One
        // receipt per session.
        QStringList order;
        // The hash has no order of its own, so order keeps the sessions as they first appear.
        // Messages from sessions A, B, A give the order A, B and two receipts, the first with two
        // ids.
        QHash<QString, QJsonArray> idsBySession;
        for (KQMessage m : messages) {
            if (m.messageId.isEmpty() || m.senderId == uid) continue;
            m.currentUserId = uid;
            m.canSend = false;
            m.sendStatus = KQMessage::StatusDone;
            m.isRead = 1;
            chatstore::saveMessage(m);
            if (!idsBySession.contains(m.recordId)) order << m.recordId;
            idsBySession[m.recordId].append(m.messageId);
        }
        // When only own messages or messages without an id were passed, nothing is posted and no
        // receipt goes out.
        if (order.isEmpty()) return;
        notify::post(MessagesReadConfirmed{});

        for (const QString& session : order) {
            const QJsonArray ids = idsBySession.value(session);
            withEventType(session, [session, ids, uid](qint64 type) {
                // Read after the saves above, so the messages just marked are included. The
                // receipt carries the date of the newest read message in the session, or 0 if none
                // is found.
                const auto newest = model::Store::search<KQMessage>(
                    QStringLiteral("recordId = ? AND currentUserId = ? AND isRead = 1"), {session, uid},
                    QStringLiteral("sendDate DESC"), 0, 1);
                messageReadReceipt(session, type, ids, newest.isEmpty() ? qint64(0) : newest.front().sendDate);
            });
        }
    });
}

void markReadWithRecordId(const QString& recordId) {
    if (recordId.isEmpty()) return;
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([recordId, uid] {
        if (uid.isEmpty()) return;
        // IS NOT also matches rows whose senderId is NULL; with != they would never be marked.
        confirmReadMessageList(model::Store::search<KQMessage>(
            QStringLiteral("recordId = ? AND currentUserId = ? AND isRead = 0 AND senderId IS NOT ?"), {recordId, uid, uid}));
    });
}

void markReadWithRecordType(qint64 recordType) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([recordType, uid] {
        if (uid.isEmpty()) return;
        // The rows may come from several sessions; confirmReadMessageList splits them into one
        // receipt for each.
        confirmReadMessageList(model::Store::search<KQMessage>(
            QStringLiteral("recordType = ? AND currentUserId = ? AND isRead = 0 AND senderId IS NOT ?"), {recordType, uid, uid}));
    });
}

void markReadWithDoctorId(const QString& doctorId) {
    if (doctorId.isEmpty()) return;
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([doctorId, uid] {
        if (uid.isEmpty()) return;
        // Selects by sender, so one call can cover several sessions; rows of recordType 3 are left
        // out.
        confirmReadMessageList(model::Store::search<KQMessage>(
            QStringLiteral("senderId = ? AND currentUserId = ? AND recordType != 3"), {doctorId, uid}));
    });
}

// Finds the event each message belongs to and lets setEventStatus update it. A message without a
// recordId or without a stored event changes nothing.
void setEventStatusWithMessageList(const QList<KQMessage>& messages) {
    if (messages.isEmpty()) return;
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([messages, uid] {
        for (const KQMessage& m : messages) {
            if (m.recordId.isEmpty()) continue;
            if (m.recordType == 4) {
                // Messages of recordType 4 are matched to the first event of type 6 and not by
                // recordId, since their rows form one conversation whatever session they carry.
                chatstore::queryEventListWithType(6, [m, uid](QList<KQEventModel> events) {
                    if (events.isEmpty()) return;
                    KQEventModel e = events.front();
                    // Only a message addressed to the user brings the other party's picture; after
                    // an own message the event would otherwise show the user's own.
                    if (m.recieverId == uid) e.senderHeadUrl = m.senderAvatar;
                    setEventStatus(e, m);
                });
            } else {
                queryEventWithId(m.recordId, [m](std::optional<KQEventModel> e) {
                    if (e) setEventStatus(*e, m);
                });
            }
        }
    });
}

// Updates a copy of the event from one message and saves it. deleteFlag is cleared even when the
// message is too old to change the preview.
void setEventStatus(KQEventModel event, const KQMessage& message) {
    const QString uid = chatstore::currentUser();
    KQUtils::executeGlobalQueue([event, message, uid]() mutable {
        event.deleteFlag = 0;
        // The preview is the newest message's: an older one that is applied late keeps it.
        const QList<KQMessage> newest = model::Store::search<KQMessage>(
            QStringLiteral("recordId = ? AND currentUserId = ?"), {message.recordId, uid}, QStringLiteral("sendDate DESC"), 0, 1);
        // If the newest stored row is dated 2000, a different message dated 1500 is stale. The
        // newest message itself, or one with the same date, is not.
        const bool stale = !newest.isEmpty() && newest.front().messageId != message.messageId
                           && newest.front().sendDate > message.sendDate;
        const QString preview = KQMessage::previewText(message);
        // A null preview means there is none and keeps the old text; an empty but non-null one
        // replaces it.
        if (!preview.isNull() && !stale) event.eventContent = preview;
        // Without an event id or a user there is no row to write to, so nothing is saved.
        if (event.eventId.isEmpty() || uid.isEmpty()) return;
        event.currentUserId = uid;
        chatstore::saveEvent(event);
    });
}

} // namespace chat::service
