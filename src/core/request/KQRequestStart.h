#pragma once
#include "core/request/KQEntry.h"
#include "core/request/KQNetWorkApi.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>

// The one way the feature request files start a server call: make the request object, set its
// method and start it; the reply's data goes to success, a failing reply to failure (either block
// may be empty). The returned object may be kept to cancel or inspect the call.
namespace kqrequest {

// A write (see kqoperations) is sent as part of `entry`: the entry the user is filling in, so that
// every send of it names one act (see kqrequest::Entry). Without one it is an entry of its own.
std::shared_ptr<KQNetWorkApi> start(const QJsonValue& params, const QString& url, const QString& actionName,
                                    qint64 method, KQNetWorkApi::SuccessBlock success,
                                    KQNetWorkApi::FaliureBlock failure, const Entry& entry = Entry());

// Puts value under key unless it is empty: an optional parameter is left out, not sent empty.
void putIfSet(QJsonObject& params, const char* key, const QString& value);

} // namespace kqrequest
