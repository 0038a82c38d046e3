#include "chat/ChatRequests.h"

#include "core/request/KQNetWorkApi.h"
#include "core/util/KQQueueHelpers.h"

#include <QCoreApplication>
#include <QThread>

namespace chatrequests {

void start(const QJsonValue& params, const QString& url, const QString& actionName, qint64 method,
           DataBlock success, FailBlock failure) {
    auto go = [params, url, actionName, method, success, failure] {
        auto api = KQNetWorkApi::create(params, url, actionName);
        api->setRequestMethod(method);
        api->requestWithSuccessBlock([success](const QJsonValue& data) { if (success) success(data); },
                                     [failure](const QJsonValue& reply) { if (failure) failure(reply); });
    };
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        go();
    else
        KQUtils::executeMainQueue(go);
}

} // namespace chatrequests
