#pragma once
// What the plan operations read a reply into when no stored model holds it.
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

// The reward of a check-in: the coins and experience, each with its random extra.
struct CheckInReward {
    qint64 ksCoin = 0;
    qint64 ksCoinRandom = 0;
    qint64 ksExp = 0;
    qint64 ksExpRandom = 0;

    // As the server words it (for the callers that show the reward's text).
    QJsonObject toJson() const {
        return QJsonObject{{QStringLiteral("ksCoin"), ksCoin}, {QStringLiteral("ksCoinRandom"), ksCoinRandom},
                           {QStringLiteral("ksExp"), ksExp}, {QStringLiteral("ksExpRandom"), ksExpRandom}};
    }
};

// The answer to customising the asthma management: whether the order still has to be paid, and
// the order to pay when it has.
struct AsthmaOrderResult {
    bool needPay = false;
    QVariantMap createOrder;
};
