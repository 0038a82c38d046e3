#pragma once
#include "core/request/KQEntry.h"
// Server operations of the message centre and the conversations. Each may be called from any
// thread: the request starts on the main thread and its blocks run there. A null block is allowed.
#include "chat/ChatSessionRecords.h"
#include "chat/KQEventModel.h"
#include "chat/SystemMsgModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>

namespace platform {
class NavigationController;
class ViewController;
}

namespace chat::service {

using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

void start(const QJsonValue& params, const QString& url, const QString& actionName, qint64 method,
           DataBlock success = nullptr, FailBlock failure = nullptr, const kqrequest::Entry& entry = {});

// A conversation's detail, read into its record; nullopt when the reply was not an object.
template <class Record>
using DetailBlock = std::function<void(const std::optional<Record>& detail)>;

// GET "/follow_up/detail" ("查询随访详情") of a follow-up, with the session's parameters.
void followUpDetail(QJsonObject params, const QString& followUpId, DetailBlock<FollowUpDetail> success,
                    FailBlock failure);
// GET "/free_clinic/detail" ("查询义诊详情") of a free clinic, with the session's parameters.
void freeClinicDetail(QJsonObject params, const QString& freeClinicStreamFormId, DetailBlock<FreeClinicDetail> success,
                      FailBlock failure);
// GET "/secretary/msg" ("查询小秘书未读消息"): the assistant's messages, the unread ones after a
// time when one is given.
void secretaryMessages(bool unreadOnly, const std::optional<qint64>& recordCreateTimeFrom,
                       DetailBlock<SecretaryMessages> success, FailBlock failure);
// PUT "/follow_up" ("结束随访").
void endFollowUp(const QString& followUpId, std::function<void()> success, FailBlock failure);

// GET "/message_center/list" ("获取 待办事项/消息中心"): the sessions changed after the newest
// time the app keeps (all of them without one); nullopt when the reply had no data.
void eventList(const std::optional<qint64>& lastModifyTime,
               std::function<void(const std::optional<QList<KQEventModel>>& events)> success, FailBlock failure);
// GET "/message_center" ("获取单条会话"): one session; nullopt when the reply is none or has no id.
void oneEvent(const QString& sessionId, std::function<void(const std::optional<KQEventModel>& event)> success,
              FailBlock failure);
// A session's receipt: its time and kind, and the ids of the messages it carried.
struct EventReceipt {
    qint64 lastModifyTime = 0;
    QString sessionId;
    qint64 type = 0;
    QJsonArray messageIds;   // left out when empty
};
// PUT "/message_center" ("确认收到会话").
void eventReceipt(const QList<EventReceipt>& receipts);
// DELETE "/message_center": the session is hidden for the user.
void deleteEvent(const QString& sessionId);

// POST "/message" ("发送消息") of a composed message (its session, content, kind and the device's
// id of it); the block gets the server's copy, nullopt when the reply was none or had no id.
using MessageBlock = std::function<void(const std::optional<KQMessage>& server)>;
void sendMessage(const KQMessage& local, MessageBlock success, FailBlock failure);
// GET "/message" ("查询消息"): the server's copy of a message sent from this device, by the
// device's id of it.
void lookUpMessage(const QString& tempMessageId, MessageBlock success, FailBlock failure);
// PUT "/message": the session's messages received ("确认接收到IM", modifyType "receive") or read
// ("确认IM已读", modifyType "read", with the newest message's time).
void messageReceipt(const QString& sessionId, qint64 type, const QJsonArray& ids);
void messageReadReceipt(const QString& sessionId, qint64 type, const QJsonArray& ids, qint64 lastModifyTime);

// GET "/sys_msg/list": the system messages, the unread ones after the last one kept when there is
// one; nullopt when the reply was not a list.
void systemMessages(const std::optional<qint64>& lastSyncTime,
                    std::function<void(const std::optional<QList<SystemMsgModel>>& messages)> success,
                    FailBlock failure = nullptr);
// PUT "/sys_msg/info" ("确认收到系统消息") for the messages received.
void systemMessageReceipt(const QJsonArray& msgIds);

// ---- the conversations' screens, for the screens of other features (defined with the routes) ----

// Pushes the screen of a message-centre conversation on nav (nothing without a stack): the
// conversation is looked up by its id first; the login screen when nobody is signed in.
void navigationWithEventId(const QString& eventId, platform::NavigationController* nav);
// The same for a conversation at hand (its unread count cleared and stored).
void navigationWithEventModel(const KQEventModel& event, platform::NavigationController* nav);
// Closes (finished) or opens again the input of a conversation a screen embeds, the screen of
// route::make(ChatRoute{...}); any other screen is left as it is.
void setChatFinished(platform::ViewController* chat, bool finished);

} // namespace chat::service
