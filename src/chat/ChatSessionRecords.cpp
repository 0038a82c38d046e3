/*
 * Reads the detail replies of the conversations into plain records. The two helpers accept numbers
 * and texts interchangeably, so each fromReply can fill its fields without checking types, while
 * the message lists are left to KQMessage's own mapping.
 */
#include "chat/ChatSessionRecords.h"

#include <QJsonValue>

namespace {

// A whole number given as a number or as digits; the fallback otherwise.
qint64 replyInt(const QJsonObject& o, const char* key, qint64 fallback = 0) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A fraction is cut towards zero, so 12.7 gives 12. The text "12" gives 12 as well, but the
    // text "12.7" does not parse as a whole number and gives the fallback.
    if (v.isDouble()) return qint64(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? n : fallback;
    }
    return fallback;
}

// A text given as text or as a number; empty otherwise.
QString replyText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    return QString();
}

} // namespace

FollowUpDetail FollowUpDetail::fromReply(const QJsonObject& data) {
    FollowUpDetail d;
    d.messages = KQMessage::fromServerJsonArray(data.value(QStringLiteral("recordDTOs")));
    if (data.contains(QStringLiteral("userName"))) d.userName = replyText(data, "userName");
    d.status = replyInt(data, "status");
    // Presence of the key decides, not its value: a null surplusTime is set to 0 rather than left
    // unset.
    if (data.contains(QStringLiteral("surplusTime"))) d.surplusTime = replyInt(data, "surplusTime");
    return d;
}

FreeClinicDetail FreeClinicDetail::fromReply(const QJsonObject& data) {
    FreeClinicDetail d;
    // The fallback -1 keeps a missing or unreadable status apart from a real 0.
    d.status = replyInt(data, "status", -1);
    if (data.contains(QStringLiteral("recordDetailDTOList")))
        d.messages = KQMessage::fromServerJsonArray(data.value(QStringLiteral("recordDetailDTOList")));
    d.doctorName = replyText(data, "doctorName");
    d.clinicLevel = replyText(data, "clinicLevel");
    return d;
}

SecretaryMessages SecretaryMessages::fromReply(const QJsonObject& data) {
    SecretaryMessages s;
    s.id = replyText(data, "id");
    s.messages = KQMessage::fromServerJsonArray(data.value(QStringLiteral("recordDetails")));
    return s;
}
