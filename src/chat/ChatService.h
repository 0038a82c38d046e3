#pragma once
#include "core/request/KQEntry.h"
// Server operations of the message centre and the conversations. Each may be called from any
// thread: the request starts on the main thread and its blocks run there. A null block is allowed.
#include "chat/ChatSessionRecords.h"
#include "core/model/KQEventModel.h"
#include "core/model/KQMessage.h"
#include "chat/SystemMsgModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QDateTime>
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

// ---- sending, receiving, receipts of chat messages ----
using CompletionBlock = std::function<void(bool success, std::optional<KQMessage> message)>;
void uploadMessageWithMessage(const KQMessage& message, CompletionBlock completionBlock);
// Sends an own message from the chat list (composed there, or sent again): gives it the device's
// id when it has none and the time now, stores its row and starts the upload. Returns the message
// as it goes out; `completionBlock` runs later on the main thread with the result.
KQMessage sendComposedMessage(KQMessage message, CompletionBlock completionBlock);
void sendMessageWithMessage(const KQMessage& message, CompletionBlock completionBlock);
// Stores what the server sent. By default the messages came in a reply of the conversation's
// list (or of the message centre's, with `pulledBefore`, the latest time the server's reply may
// carry); `pushed` for a push, whose rows never move the conversation's cursor.
void receiveMessages(const QList<KQMessage>& messages, bool confirmToServer, bool pushed = false,
                     std::optional<qint64> pulledBefore = std::nullopt);
// Own messages whose send did not end with the server's copy here (left new or sending by a
// run that stopped, or failed with the answer lost) are looked up on the server by their
// temporary id: one the server has takes the server's copy (no resend is offered), the others
// stay as they are, shown as failed, to be sent again by the user. Messages being sent at the
// time are left alone. Nothing is sent. `done` (optional, main queue) gets the number settled.
void reconcileUnsentMessages(std::function<void(int)> done = nullptr);
// What the user is told when a sent message could not be kept on the device.
QString notKeptText();
void confirmReadMessageList(const QList<KQMessage>& messages);
void markReadWithRecordId(const QString& recordId);
void markReadWithRecordType(qint64 recordType);
void markReadWithDoctorId(const QString& doctorId);
void setEventStatusWithMessageList(const QList<KQMessage>& messages);
void setEventStatus(KQEventModel event, const KQMessage& message);
// The encoder of recorded voice clips (the cached recording in, AMR-NB file bytes out; empty on
// failure), set by the voice code when it is linked in. Without one a voice message fails to send.
using VoiceEncoder = std::function<QByteArray(const QByteArray& recording)>;
void setVoiceEncoder(VoiceEncoder encoder);

// ---- the stored conversations, for other features ----
// The parameters of an incremental load of a record's conversation (see chatstore).
void querySyncParameters(const QString& recordId, const QString& idKey, std::function<void(QJsonObject)> then);
qint64 queryUnreadMessagesCountWithRecordId(const QString& recordId);
void generateTipMessageWithRecordId(const QString& recordId, const QString& tip, const QDateTime& date,
                                    const QString& messageId, qint64 recordType);
bool saveMessage(const KQMessage& message);
// The indexes of the message and event tables (made in the background).
void createMessageIndex();
void createEventIndex();

// ---- the message centre's events ----
// The stored event, else the server's (stored on arrival); nullopt when neither.
void queryEventWithId(const QString& eventId, std::function<void(std::optional<KQEventModel>)> block);
void markReadWithEventId(const QString& eventId);
// Logged in: pulls the events newer than the newest stored one, stores and confirms them.
// Nobody logged in: the block gets false at once.
void queryUnrecievedEventWithCompletionBlock(std::function<void(bool)> block);
// The id of the user's assistant session (the event of type 6): `known` when it names that
// session, else the stored one, else the one a pull of the unreceived events brings; empty when
// there is none (nobody logged in, the pull failed). The block runs on the main queue.
void queryAssistantSessionId(const QString& known, std::function<void(QString)> block);
// Stores and confirms events. `pulledBefore` is the server's time when the list that brought them
// was asked for (a reply of the list); without it they came otherwise (a push, one event): such
// rows are kept apart from the pull cursor, and a push of an unknown kind, or naming a standing
// conversation (system messages, assistant) other than the user's own, is dropped.
void confirmReceiveEventList(const QList<KQEventModel>& events, std::function<void(bool)> block,
                             std::optional<qint64> pulledBefore = std::nullopt);
// The notice centre's delete: hidden locally (deleteFlag 1), its messages read, DELETE sent.
void deleteEvent(const KQEventModel& event);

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
