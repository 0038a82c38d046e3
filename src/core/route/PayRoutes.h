#pragma once
// The purchase, order and wallet screens other features open.
#include "core/route/Routes.h"

#include <QString>
#include <QVariantMap>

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
