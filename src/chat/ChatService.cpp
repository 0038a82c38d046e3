/*
 * Turns the chat feature's operations into server requests and reads the replies into typed
 * records. The request functions build their JSON parameters and pass them to start(), which
 * brings the call to the main thread before kqrequest sees it. Replies go through small adapters
 * that check their shape and give the caller's block either a record or nullopt, so a request can
 * succeed and still bring nothing usable. The functions near the end send nothing and forward to
 * chatstore, which holds the local rows.
 */
#include "chat/ChatService.h"

#include "chat/ChatStore.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/util/KQQueueHelpers.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>

namespace chat::service {

void start(const QJsonValue& params, const QString& url, const QString& actionName, qint64 method,
           DataBlock success, FailBlock failure, const kqrequest::Entry& entry) {
    // Captured by value because the closure may run from the main queue after this function has
    // returned, when references to the caller's arguments would dangle.
    auto go = [params, url, actionName, method, success, failure, entry] {
        kqrequest::start(params, url, actionName, method, success, failure, entry);
    };
    // Without an application object there is no main thread to compare with, so the call goes to
    // the queue helper as well.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        go();
    else
        KQUtils::executeMainQueue(go);
}

namespace {
// Adapts a typed block to the raw reply block. Record is deduced from the block's type and needs
// only a static fromReply(QJsonObject), so a new detail record works here without further code. An
// array, a text or null as reply gives nullopt, not a record of defaults.
template <class Record>
DataBlock detailReader(DetailBlock<Record> success) {
    return [success](const QJsonValue& data) {
        if (!success) return;
        if (data.isObject()) success(Record::fromReply(data.toObject()));
        else success(std::nullopt);
    };
}
} // namespace

void followUpDetail(QJsonObject params, const QString& followUpId, DetailBlock<FollowUpDetail> success,
                    FailBlock failure) {
    // The params are this function's own copy. The insert replaces a "followUpId" the caller may
    // have put in, so the argument wins.
    params.insert(QStringLiteral("followUpId"), followUpId);
    start(params, KQWebHost::queryFollowUpDetailUrl(), QStringLiteral("查询随访详情"), QRNRequestMethodGet,
          detailReader(std::move(success)),
          std::move(failure));
}

void freeClinicDetail(QJsonObject params, const QString& freeClinicStreamFormId, DetailBlock<FreeClinicDetail> success,
                      FailBlock failure) {
    // As with follow-ups, the id argument replaces one already present in the copied parameters.
    params.insert(QStringLiteral("freeClinicStreamFormId"), freeClinicStreamFormId);
    start(params, KQWebHost::queryFreeInquiryDetailUrl(), QStringLiteral("查询义诊详情"), QRNRequestMethodGet,
          detailReader(std::move(success)),
          std::move(failure));
}

void secretaryMessages(bool unreadOnly, const std::optional<qint64>& recordCreateTimeFrom,
                       DetailBlock<SecretaryMessages> success, FailBlock failure) {
    QJsonObject params;
    // The time counts only together with unreadOnly. With true and 5000 the request carries
    // readFlag 0 and recordCreateTimeFrom 5000; with false and 5000 it carries no parameters, and
    // the time is ignored.
    if (unreadOnly) {
        params.insert(QStringLiteral("readFlag"), 0);
        if (recordCreateTimeFrom) params.insert(QStringLiteral("recordCreateTimeFrom"), *recordCreateTimeFrom);
    }
    start(params, KQWebHost::querySecretaryUnreadMessage(), QStringLiteral("查询小秘书未读消息"), QRNRequestMethodGet,
          detailReader(std::move(success)),
          std::move(failure));
}

void endFollowUp(const QString& followUpId, std::function<void()> success, FailBlock failure) {
    // The reply's content is dropped; the caller learns only that the request succeeded. The
    // wrapper also keeps an empty block from being called, which would throw.
    start(QJsonObject{{QStringLiteral("followUpId"), followUpId}}, KQWebHost::followUpUrl(), QStringLiteral("结束随访"),
          QRNRequestMethodPut, [success](const QJsonValue&) { if (success) success(); }, std::move(failure));
}

void eventList(const std::optional<qint64>& lastModifyTime,
               std::function<void(const std::optional<QList<KQEventModel>>& events)> success, FailBlock failure) {
    QJsonObject params;
    // Exactly one of two forms is sent: no time gives all = true alone, while a time, even 0,
    // gives all = false together with that time.
    if (!lastModifyTime) {
        params.insert(QStringLiteral("all"), true);
    } else {
        params.insert(QStringLiteral("all"), false);
        params.insert(QStringLiteral("lastModifyTime"), *lastModifyTime);
    }
    start(params, KQWebHost::queryMessageCenterUrl(), QStringLiteral("获取 待办事项/消息中心"), QRNRequestMethodGet,
          [success](const QJsonValue& data) {
              if (!success) return;
              // Only a missing or null reply counts as no data. An empty array still goes through
              // the model's mapping, so callers can tell an empty answer from none.
              if (data.isUndefined() || data.isNull()) success(std::nullopt);
              else success(KQEventModel::fromServerJsonArray(data));
          },
          std::move(failure));
}

void oneEvent(const QString& sessionId, std::function<void(const std::optional<KQEventModel>& event)> success,
              FailBlock failure) {
    start(QJsonObject{{QStringLiteral("sessionId"), sessionId}}, KQWebHost::messageCenterOprationUrl(),
          QStringLiteral("获取单条会话"), QRNRequestMethodGet, [success](const QJsonValue& data) {
              if (!success) return;
              bool ok = false;
              KQEventModel e = KQEventModel::fromServerJson(data, &ok);
              // An object that maps but has no eventId is refused too, since the id is what a
              // stored event is keyed by together with its owner.
              if (!ok || e.eventId.isEmpty()) success(std::nullopt);
              else success(e);
          },
          std::move(failure));
}

void eventReceipt(const QList<EventReceipt>& receipts) {
    // The body is an array even for a single receipt, with one object per entry in the order
    // given. An empty list still sends a request, with an empty array.
    QJsonArray body;
    for (const EventReceipt& r : receipts) {
        QJsonObject receipt{{QStringLiteral("lastModifyTime"), r.lastModifyTime},
                            {QStringLiteral("sessionId"), r.sessionId},
                            {QStringLiteral("type"), r.type}};
        if (!r.messageIds.isEmpty()) receipt.insert(QStringLiteral("ids"), r.messageIds);
        body.append(receipt);
    }
    start(body, KQWebHost::messageCenterOprationUrl(), QStringLiteral("确认收到会话"), QRNRequestMethodPut);
}

void deleteEvent(const QString& sessionId) {
    // No blocks are passed, so the caller is not told how the request ended.
    start(QJsonObject{{QStringLiteral("sessionId"), sessionId}}, KQWebHost::messageCenterOprationUrl(), QString(),
          QRNRequestMethodDelete);
}

namespace {
// Shared by sending and looking up, so both judge the server's copy alike: it must map and carry a
// messageId. Otherwise the success block runs with nullopt, which callers must handle apart from
// the failure block, because the request itself did succeed.
DataBlock messageReader(MessageBlock success) {
    return [success](const QJsonValue& data) {
        if (!success) return;
        bool ok = false;
        const KQMessage server = KQMessage::fromServerJson(data, &ok);
        if (!ok || server.messageId.isEmpty()) success(std::nullopt);
        else success(server);
    };
}
} // namespace

void sendMessage(const KQMessage& local, MessageBlock success, FailBlock failure) {
    QJsonObject body{{QStringLiteral("id"), local.recordId},
                     {QStringLiteral("content"), local.content},
                     {QStringLiteral("contentType"), local.contentType},
                     {QStringLiteral("recordType"), local.recordType}};
    // The device's id of the message, the same on every try: the server stores one message per
    // id, and a repeat of a stored send is answered with the stored copy.
    if (!local.messageId.isEmpty()) body.insert(QStringLiteral("tempMessageId"), local.messageId);
    // Only voice messages carry a length, cut to whole seconds of the stored value's unit: 3.9 is
    // sent as 3, not 4.
    if (local.contentType == KQMessage::Voice)
        body.insert(QStringLiteral("voiceLength"), qint64(std::trunc(local.voiceLength)));
    // The same id names the write itself: a resend, a repeat after a lost answer, a second try.
    chat::service::start(body, KQWebHost::sendIMMessageUrl(), QStringLiteral("发送消息"), QRNRequestMethodPost,
                         messageReader(std::move(success)), std::move(failure), kqrequest::Entry::named(local.messageId));
}

void lookUpMessage(const QString& tempMessageId, MessageBlock success, FailBlock failure) {
    // Uses the same address and the same "tempMessageId" key as sendMessage, so a message can be
    // found by the id it was sent with.
    start(QJsonObject{{QStringLiteral("tempMessageId"), tempMessageId}}, KQWebHost::sendIMMessageUrl(),
          QStringLiteral("查询消息"), QRNRequestMethodGet, messageReader(std::move(success)), std::move(failure));
}

void messageReceipt(const QString& sessionId, qint64 type, const QJsonArray& ids) {
    // Received and read receipts share one address and method; modifyType alone tells them apart,
    // so the two texts must not be mixed up.
    const QJsonObject body{{QStringLiteral("type"), type},
                           {QStringLiteral("modifyType"), QStringLiteral("receive")},
                           {QStringLiteral("sessionId"), sessionId},
                           {QStringLiteral("ids"), ids}};
    start(body, KQWebHost::sendIMMessageUrl(), QStringLiteral("确认接收到IM"), QRNRequestMethodPut);
}

void messageReadReceipt(const QString& sessionId, qint64 type, const QJsonArray& ids, qint64 lastModifyTime) {
    const QJsonObject body{{QStringLiteral("ids"), ids},
                           {QStringLiteral("lastModifyTime"), lastModifyTime},
                           {QStringLiteral("sessionId"), sessionId},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("modifyType"), QStringLiteral("read")}};
    start(body, KQWebHost::sendIMMessageUrl(), QStringLiteral("确认IM已读"), QRNRequestMethodPut);
}

void systemMessages(const std::optional<qint64>& lastSyncTime,
                    std::function<void(const std::optional<QList<SystemMsgModel>>& messages)> success,
                    FailBlock failure) {
    QJsonObject params;
    // A first sync, with no time kept, sends no parameters and so does not limit the list to
    // unread messages. Later ones send readState 0 with the time.
    if (lastSyncTime) {
        params.insert(QStringLiteral("readState"), 0);
        params.insert(QStringLiteral("lastSyncTime"), *lastSyncTime);
    }
    start(params, KQWebHost::systemMessageListUrl(), QString(), 0,
          [success](const QJsonValue& data) {
              if (!success) return;
              // An object or null gives nullopt; an empty array counts as a valid list.
              if (!data.isArray()) success(std::nullopt);
              else success(SystemMsgModel::fromServerJsonArray(data));
          },
          std::move(failure));
}

void systemMessageReceipt(const QJsonArray& msgIds) {
    start(QJsonObject{{QStringLiteral("scene"), 0}, {QStringLiteral("msgIds"), msgIds}}, KQWebHost::systemMessageInfoUrl(),
          QStringLiteral("确认收到系统消息"), 3);
}

void querySyncParameters(const QString& recordId, const QString& idKey, std::function<void(QJsonObject)> then) {
    chatstore::querySyncParameters(recordId, idKey, std::move(then));
}

qint64 queryUnreadMessagesCountWithRecordId(const QString& recordId) {
    return chatstore::queryUnreadMessagesCountWithRecordId(recordId);
}

void generateTipMessageWithRecordId(const QString& recordId, const QString& tip, const QDateTime& date,
                                    const QString& messageId, qint64 recordType) {
    chatstore::generateTipMessageWithRecordId(recordId, tip, date, messageId, recordType);
}

bool saveMessage(const KQMessage& message) { return chatstore::saveMessage(message); }

void createMessageIndex() { chatstore::createMessageIndex(); }

void createEventIndex() { chatstore::createEventIndex(); }

QString notKeptText() { return QStringLiteral("消息已发送，但本机存储空间不足，未能保存这条消息"); }

} // namespace chat::service
