/*
 * Turns server replies into message-centre events and sorts them into groups for the list. A reply
 * first goes through the generic mapping of the table, then the count, the messages and the
 * children are corrected or replaced by hand. Children are read by the same functions, so nested
 * events get the same treatment at every depth.
 */
#include "core/model/KQEventModel.h"

#include <QJsonArray>
#include <QJsonObject>

using model::field;
using model::local;
using model::transient;

const model::ModelTable<KQEventModel>& KQEventModel::table() {
    // Where an entry has two names, the first is the server's key and the second the member:
    // sessionId fills eventId, and sessionType fills eventType.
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

// The result is in UTC, so a stored 1000 is one second past midnight on 1 January 1970; convert it
// before showing local time.
QDateTime KQEventModel::lastModifyDate() const { return QDateTime::fromMSecsSinceEpoch(lastModifyTime, Qt::UTC); }

// A value that is no object gives a default event, which looks like a real but empty one; pass ok
// to tell them apart.
KQEventModel KQEventModel::fromServerJson(const QJsonValue& value, bool* ok) {
    if (ok) *ok = value.isObject();
    if (!value.isObject()) return KQEventModel{};
    const QJsonObject o = value.toObject();
    KQEventModel e = model::fromJson<KQEventModel>(o);
    // A count is never below nothing, whatever a reply says.
    e.unReceiveNum = std::max<qint64>(0, e.unReceiveNum);
    // Messages and children through their own server mapping (the message's display time).
    e.eventMessageList = KQMessage::fromServerJsonArray(o.value(QStringLiteral("detailDTOList")));
    // Replaces the children set by the generic mapping, and recurses through the array reader
    // until an event has none.
    e.children = fromServerJsonArray(o.value(QStringLiteral("children")));
    return e;
}

// Elements that are no objects are skipped, so the result can be shorter than the array.
QList<KQEventModel> KQEventModel::fromServerJsonArray(const QJsonValue& value) {
    QList<KQEventModel> out;
    if (!value.isArray()) return out;
    for (const QJsonValue& v : value.toArray()) {
        bool ok = false;
        KQEventModel e = fromServerJson(v, &ok);
        if (ok) out << e;
    }
    return out;
}

// The kind is tested before the status: type 5 with status 3 gets 1, while type 2 with status 3
// gets 2.
void KQEventModel::setEventModelPriority(KQEventModel& event) {
    if (event.eventType == 5 || event.eventType == 6 || event.eventType == 7)
        event.eventPriority = 1;
    else if (event.eventStatus == 3 || event.eventStatus == 6 || event.eventStatus == 7)
        event.eventPriority = 2;
    else
        event.eventPriority = 1;
}

// The default type 0 is not known, and neither is 19.
bool KQEventModel::isKnownEventType(qint64 type) { return type == -1 || (type >= 1 && type <= 18); }
