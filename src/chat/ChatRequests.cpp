/*
 * Starts a request through kqrequest::start on the application's main thread: at once when the
 * caller is already on it, otherwise by passing a closure with copies of the arguments to the main
 * queue.
 */
#include "chat/ChatRequests.h"

#include "core/request/KQRequestStart.h"
#include "core/util/KQQueueHelpers.h"

#include <QCoreApplication>
#include <QThread>

namespace chatrequests {

void start(const QJsonValue& params, const QString& url, const QString& actionName, qint64 method,
           DataBlock success, FailBlock failure) {
    auto go = [params, url, actionName, method, success, failure] {
        kqrequest::start(params, url, actionName, method, success, failure);
    };
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        go();
    else
        KQUtils::executeMainQueue(go);
}

} // namespace chatrequests
