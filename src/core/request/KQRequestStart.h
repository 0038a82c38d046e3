#pragma once
#include "core/request/KQNetWorkApi.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>

// The one way the feature request files start a server call: make the request object, set its
// method and start it; the reply's data goes to success, a failing reply to failure (either block
// may be empty). The returned object may be kept to cancel or inspect the call.
namespace kqrequest {

std::shared_ptr<KQNetWorkApi> start(const QJsonValue& params, const QString& url, const QString& actionName,
                                    qint64 method, KQNetWorkApi::SuccessBlock success,
                                    KQNetWorkApi::FaliureBlock failure);

// The same for an operation that stores something new: the request is marked as a create (it
// carries the entry's identifier and asks again when the answer is lost, see KQNetWorkApi).
std::shared_ptr<KQNetWorkApi> startCreate(const QJsonValue& params, const QString& url, const QString& actionName,
                                          qint64 method, KQNetWorkApi::SuccessBlock success,
                                          KQNetWorkApi::FaliureBlock failure);

// Puts value under key unless it is empty: an optional parameter is left out, not sent empty.
void putIfSet(QJsonObject& params, const char* key, const QString& value);

} // namespace kqrequest
