// Liveness and the server's date.
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QTimeZone>

namespace sandbox {
namespace {

Registration ping("GET", "/ks-api/ping", Auth::None, [](const Request&, Context&) {
    return Reply::ok(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
});

// The date as the platform's server gives it: its local day (Asia/Shanghai) and the instant in ms.
Registration serverDate("GET", "/ks-api/home/sys/date", Auth::None, [](const Request&, Context& ctx) {
    const QDateTime now = ctx.server.now();
    const QDateTime local = now.toTimeZone(QTimeZone("Asia/Shanghai"));
    return Reply::ok(QJsonObject{
        {QStringLiteral("date"), local.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("time"), double(now.toMSecsSinceEpoch())},
    });
});

} // namespace
} // namespace sandbox
