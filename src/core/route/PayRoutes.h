#pragma once
// The purchase, order and wallet screens other features open.
#include "core/route/Routes.h"

#include <QString>
#include <QVariantMap>

// The asthma management service of the user's doctor, and the rehabilitation plans on sale.
struct AsthmaServiceDetailRoute {};
struct PurchaseRehabilitationRoute {};

// An order to pay (the created order as the server sent it), and the result of one that needed no pay.
struct ConfirmOrderRoute {
    QVariantMap orderData{};
    QString serviceName{};
    QString doctorName{};
};
struct PurchaseResultRoute {
    QString serviceName{};
    QString doctorName{};
};

// A new order of a doctor's or a team's service, or of a scanned prepaid card.
struct CreateOrderRoute {
    QString doctorId{};
    QString doctorTeamId{};
    QVariantMap prepaidCard{};
};

// A gift to a doctor.
struct DoctorGiftRoute {
    QString doctorId{};
    QString doctorName{};
};

// The user's wallet and orders.
struct MyPropertyRoute {};
struct OrderListRoute {};
