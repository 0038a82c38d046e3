#pragma once
// What the conversation operations read a session's detail reply into: the messages it brings and
// the state the chat screen shows (title, whether the input is open, the minutes left).
#include "core/model/KQMessage.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// GET "/follow_up/detail": "recordDTOs", "userName", "status" (1 waiting, 2 running, 3 ended) and
// "surplusTime" (minutes left while running). A key missing stays unset.
struct FollowUpDetail {
    QList<KQMessage> messages;
    std::optional<QString> userName;
    qint64 status = 0;
    std::optional<qint64> surplusTime;

    static FollowUpDetail fromReply(const QJsonObject& data);
};

// GET "/free_clinic/detail": "status" (1 running, 2 or 3 ended; -1 when missing), the doctor's name
// and clinic level for the title, and "recordDetailDTOList" when the reply has it.
struct FreeClinicDetail {
    qint64 status = -1;
    std::optional<QList<KQMessage>> messages;
    QString doctorName;
    QString clinicLevel;

    static FreeClinicDetail fromReply(const QJsonObject& data);
};

// GET "/secretary/msg": the assistant's session id and its messages ("recordDetails").
struct SecretaryMessages {
    QString id;
    QList<KQMessage> messages;

    static SecretaryMessages fromReply(const QJsonObject& data);
};
