#pragma once
// Two small records of the message centre: canned quick replies and the system messages (such as
// doctor-team invitations) kept per signed-in user.
#include "core/model/Model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct QuickNoteModel {
    QString currentUserId;
    QString content;
    QDateTime createDate;
    bool isSample = false;

    // A new reply owned by the current user, created now.
    static QuickNoteModel create(const QString& content, bool isSample = false);
    static const model::ModelTable<QuickNoteModel>& table();
};

struct SystemMsgModel {
    QString currentUserId;   // local
    QString sysMsgId;
    QString sysMsgTitle;
    QString sysMsgContent;
    QString sendTime;
    QString senderName;
    QString senderHeadUrl;
    qint64 msgType = 0;      // 2, 3 invitations; 4 with a view button
    QString status;          // "-1" open, "0" refused, "1" accepted
    qint64 lastModifyTime = 0;
    QString msgTypeId;

    static const model::ModelTable<SystemMsgModel>& table();
    static QList<SystemMsgModel> fromServerJsonArray(const QJsonValue& value);
    // Insert-or-replace on (sysMsgId, currentUserId).
    static bool saveSystemMsg(const SystemMsgModel& message);
    // The current user's messages, sendTime descending (as text), then lastModifyTime descending.
    static QList<SystemMsgModel> queryAllSystemMsgModel();
    // The current user's message with the greatest lastModifyTime.
    static std::optional<SystemMsgModel> queryLastSystemMsgModel();
};
