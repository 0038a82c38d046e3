#pragma once
// Server requests of the message centre. Each may be called from any thread: the request starts on
// the main thread and its blocks run there. A null block is allowed.
#include <QJsonValue>
#include <QString>
#include <functional>

namespace chatrequests {

using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

void start(const QJsonValue& params, const QString& url, const QString& actionName, qint64 method,
           DataBlock success = nullptr, FailBlock failure = nullptr);

} // namespace chatrequests
