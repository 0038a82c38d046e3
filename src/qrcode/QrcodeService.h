#pragma once
// The scanner's server operation: the platform's look-up of a scanned code.
#include "core/model/ScanTarget.h"

#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

class KQNetWorkApi;

namespace qrcode::service {

// What a look-up reply names (Unknown for anything it does not name well: a card without its
// record, a doctor without an id, a page that is not http or https).
ScanTarget targetForReply(const QJsonValue& data);

// POST "/sci/qrcode_input", "querySciQrcodeInput": what the code names, with the reply as it came
// (for the caller's completion block).
std::shared_ptr<KQNetWorkApi> qrcodeLookup(const QString& code,
                                           std::function<void(const ScanTarget& target, const QJsonValue& data)> success,
                                           std::function<void(const QJsonValue& reply)> failure);

} // namespace qrcode::service
