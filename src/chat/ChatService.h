#pragma once
// Server operations of the message centre and the conversations. Each may be called from any
// thread: the request starts on the main thread and its blocks run there. A null block is allowed.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>

namespace chat::service {

using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

void start(const QJsonValue& params, const QString& url, const QString& actionName, qint64 method,
           DataBlock success = nullptr, FailBlock failure = nullptr);

// A conversation's detail; nullopt when the reply was not an object.
using DetailBlock = std::function<void(const std::optional<QJsonObject>& detail)>;

// GET "/follow_up/detail" ("查询随访详情") of a follow-up, with the session's parameters.
void followUpDetail(QJsonObject params, const QString& followUpId, DetailBlock success, FailBlock failure);
// GET "/free_clinic/detail" ("查询义诊详情") of a free clinic, with the session's parameters.
void freeClinicDetail(QJsonObject params, const QString& freeClinicStreamFormId, DetailBlock success,
                      FailBlock failure);
// GET "/secretary/msg" ("查询小秘书未读消息"): the assistant's messages, the unread ones after a
// time when one is given.
void secretaryMessages(bool unreadOnly, const std::optional<qint64>& recordCreateTimeFrom, DetailBlock success,
                       FailBlock failure);
// PUT "/follow_up" ("结束随访").
void endFollowUp(const QString& followUpId, std::function<void()> success, FailBlock failure);

} // namespace chat::service
