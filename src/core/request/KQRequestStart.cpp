/*
 * Configures a request object completely before starting it, and offers a helper for optional
 * parameters.
 */
#include "core/request/KQRequestStart.h"

namespace kqrequest {

std::shared_ptr<KQNetWorkApi> start(const QJsonValue& params, const QString& url, const QString& actionName,
                                    qint64 method, KQNetWorkApi::SuccessBlock success,
                                    KQNetWorkApi::FaliureBlock failure, const Entry& entry) {
    auto api = KQNetWorkApi::create(params, url, actionName);
    api->setRequestMethod(method);
    // Must come before the start: a write gets its identifier when it starts, and without the
    // entry it would count as a separate act.
    api->setEntry(entry);
    api->requestWithSuccessBlock(std::move(success), std::move(failure));   // both may be empty
    return api;
}

void putIfSet(QJsonObject& params, const char* key, const QString& value) {
    if (!value.isEmpty()) params.insert(QString::fromLatin1(key), value);
}

} // namespace kqrequest
