#pragma once
// What the plan operations read a reply into when no stored model holds it.
#include <QString>
#include <QVariantMap>

// The answer to customising the asthma management: whether the order still has to be paid, and
// the order to pay when it has.
struct AsthmaOrderResult {
    bool needPay = false;
    QVariantMap createOrder;
};
