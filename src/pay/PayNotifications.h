#pragma once

// A health plan was bought (its order is paid): the plan is the user's running plan, and Home shows it.
struct HealthPlanPurchased {
    static constexpr const char* kName = "kNotificationPurchaseHealthPlanSuccess";
};
// An order was created, paid, cancelled or removed: the order lists ask again.
struct OrderListChanged {
    static constexpr const char* kName = "KNotificationRefreshOrderList";
};
