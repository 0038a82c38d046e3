#pragma once
// What a paid order tells the rest of the app.

#include "pay/PayNotifications.h"
#include "platform/foundation/Notify.h"

#include <QString>

namespace orderpaid {

// A paid order: the order list reloads; a paid rehabilitation plan is the user's running plan, so
// Home reloads to show it.
inline void announcePaid(const QString& serviceName) {
    notify::post(OrderListChanged{});
    if (serviceName == QStringLiteral("康复计划"))
        notify::post(HealthPlanPurchased{});
}

} // namespace orderpaid
