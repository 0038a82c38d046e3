/*
 * Builds chat messages from server replies, completes them after a send and gives their preview
 * line. Incoming values pass through the table's mapping and then get a display time derived from
 * the date if they lack one. A sent message is the local copy with the server's values laid over
 * it, and it relies on the same date rule. The receipt body at the end has its own table.
 */
#include "core/model/KQMessage.h"

#include "core/util/KQDateHelper.h"

#include <QDateTime>

using model::field;
using model::local;

const model::ModelTable<KQMessage>& KQMessage::table() {
    // Entries with two names translate the server's key to the member, such as readFlag to isRead;
    // the local ones describe this device, such as file paths and the send status.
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

// The date is replaced at each call but an existing text is kept, so a second call with another
// date leaves the two disagreeing unless sendTime is cleared first.
void KQMessage::setSendDate(qint64 milliseconds) {
    sendDate = milliseconds;
    if (sendTime.isEmpty())
        sendTime = KQDateHelper::stringFromDate(QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC));
}

// The key is checked for presence because a missing date leaves 0, which would otherwise show as a
// time in 1970.
KQMessage KQMessage::fromServerJson(const QJsonValue& value, bool* ok) {
    if (ok) *ok = value.isObject();
    if (!value.isObject()) return KQMessage{};
    KQMessage m = model::fromJson<KQMessage>(value.toObject());
    // The date fills the display time unless the reply carried one.
    if (m.sendTime.isEmpty() && value.toObject().contains(QStringLiteral("sendDate")))
        m.setSendDate(m.sendDate);
    return m;
}

// Skips elements that are no objects and keeps the order of the rest; a value that is no array
// gives an empty list.
QList<KQMessage> KQMessage::fromServerJsonArray(const QJsonValue& value) {
    QList<KQMessage> out;
    if (!value.isArray()) return out;
    for (const QJsonValue& v : value.toArray()) {
        bool ok = false;
        KQMessage m = fromServerJson(v, &ok);
        if (ok) out << m;
    }
    return out;
}

// Works on a copy, so the caller's message stays as it was. Members not assigned here, such as the
// local file paths, the voice length and the sender, keep their local values.
KQMessage KQMessage::sentMessage(KQMessage m, const KQMessage& server, const QString& userId) {
    m.sendStatus = StatusDone;
    m.isRead = 1;
    m.canSend = false;
    m.currentUserId = userId;
    m.messageId = server.messageId;
    // Has to come before setSendDate: it replaces the local time, and if the server sent none it
    // leaves the text empty so that the date can fill it.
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

// A text message without content must not give null, since null tells the caller to keep the old
// preview. Unknown content types do give null.
QString KQMessage::previewText(const KQMessage& message) {
    switch (message.contentType) {
    case Text: return message.content.isNull() ? QString(QLatin1String("")) : message.content;
    case Picture: return QStringLiteral("[图片]");
    case Voice: return QStringLiteral("[语音]");
    case Video: return QStringLiteral("[视频]");
    case Tip: return QStringLiteral("[提示]");
    default: return QString();
    }
}

const model::ModelTable<ConfirmMessageReceiveModel>& ConfirmMessageReceiveModel::table() {
    // The member recordId goes under the key id, and messageIds is a list, so one receipt can name
    // several messages.
    static const model::ModelTable<ConfirmMessageReceiveModel> t{"ConfirmMessageReceiveModelTable", "", {
        field("messageIds", &ConfirmMessageReceiveModel::messageIds),
        field("userType", &ConfirmMessageReceiveModel::userType),
        field("id", "recordId", &ConfirmMessageReceiveModel::recordId),
        field("recordType", &ConfirmMessageReceiveModel::recordType),
    }};
    return t;
}
