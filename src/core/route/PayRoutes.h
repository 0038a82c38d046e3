#pragma once
// The purchase, order and wallet screens other features open.
#include "core/model/PayModels.h"
#include "core/model/PayRecords.h"
#include "core/route/Routes.h"

#include <QString>
#include <functional>

// The asthma management service of the user's doctor.
struct AsthmaServiceDetailRoute {};

// The rehabilitation plans on sale: all of them, or those of a doctor (doctorId) or of a doctor team
// (doctorTeamId); name the doctor's or team's, serviceType as the purchase screen reads it.
struct PurchaseRehabilitationRoute {
    QString doctorId{};
    QString doctorTeamId{};
    QString name{};
    qint64 serviceType = 0;
};

// Orders the rehabilitation plan of a doctor (doctorId) or of a team (doctorTeamId) in a service
// class ("serviceClass" sent only above 0): an order waiting for payment opens its confirmation,
// otherwise the stack returns to its root.
struct RehabilitationOrderRoute {
    QString doctorId{};
    QString doctorTeamId{};
    qint64 serviceClass = 0;
};

// An order to pay (what the order's payment request sends; fromType as the screen reads it), and the
// result of one that needed no pay. finish, when given, is what "完成" on the purchase result does
// after the order was paid (it is handed the stack that shows the result); without it the stack
// returns to its root.
struct ConfirmOrderRoute {
    ConfirmOrderModel order{};
    QString serviceName{};
    QString doctorName{};
    qint64 fromType = 0;
    std::function<void(platform::NavigationController*)> finish{};
};
struct PurchaseResultRoute {
    QString serviceName{};
    QString doctorName{};
};

// A new order of a doctor's or a team's service, or of a scanned prepaid card.
struct CreateOrderRoute {
    QString doctorId{};
    QString doctorTeamId{};
    PrepaidCardRecord prepaidCard{};
};

// A gift to a doctor.
struct DoctorGiftRoute {
    QString doctorId{};
    QString doctorName{};
};

// The user's wallet and orders.
struct MyPropertyRoute {};
struct OrderListRoute {};
