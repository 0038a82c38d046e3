#pragma once
// Records the payment and wallet operations read their replies into (besides the order and wallet
// models of the payment feature).
#include "core/model/Model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <cmath>
#include <optional>

// What the withdrawal screen learns before a withdrawal: whether one is still on its way, how much
// may be taken out, and the card used last.
struct WithdrawalStatusRecord {
    bool hasNoArrival = false;
    double extractedAmount = 0;          // never negative nor NaN
    QString bankInfoId, bankCode, bankName, payeeAccountNo, validCard;
    std::optional<double> accountBalance;   // only when the reply names a finite balance

    static WithdrawalStatusRecord fromJson(const QJsonValue& data) {
        WithdrawalStatusRecord r;
        const QJsonObject d = data.toObject();
        model::boolFromJson(d.value(QStringLiteral("hasNoArrival")), r.hasNoArrival);
        model::doubleFromJson(d.value(QStringLiteral("extractedAmount")), r.extractedAmount);
        if (!std::isfinite(r.extractedAmount) || r.extractedAmount < 0) r.extractedAmount = 0;
        model::stringFromJson(d.value(QStringLiteral("bankInfoId")), r.bankInfoId);
        model::stringFromJson(d.value(QStringLiteral("bankCode")), r.bankCode);
        model::stringFromJson(d.value(QStringLiteral("bankName")), r.bankName);
        model::stringFromJson(d.value(QStringLiteral("payeeAccountNo")), r.payeeAccountNo);
        model::stringFromJson(d.value(QStringLiteral("validCard")), r.validCard);
        double available = 0;
        if (model::doubleFromJson(d.value(QStringLiteral("accountBalance")), available) && std::isfinite(available))
            r.accountBalance = available;
        return r;
    }
};

// One rehabilitation plan on offer. `source` is the offer as the server wrote it, for the detail
// page that shows it whole.
struct RehabilitationOfferRecord {
    qint64 serviceClass = 0, doctorTeamServiceClass = 0;
    QString discountPrices;
    QJsonObject source;

    static QList<RehabilitationOfferRecord> listFromJson(const QJsonValue& data) {
        QList<RehabilitationOfferRecord> offers;
        for (const QJsonValue& v : data.toObject().value(QStringLiteral("infos")).toArray()) {
            if (!v.isObject()) continue;
            RehabilitationOfferRecord o;
            o.source = v.toObject();
            model::int64FromJson(o.source.value(QStringLiteral("serviceClass")), o.serviceClass);
            model::int64FromJson(o.source.value(QStringLiteral("doctorTeamServiceClass")), o.doctorTeamServiceClass);
            model::stringFromJson(o.source.value(QStringLiteral("discountPrices")), o.discountPrices);
            offers.append(o);
        }
        return offers;
    }
};

// A plan order as booked: whether it waits for payment, and the order the confirmation screen pays.
struct PlanOrderRecord {
    qint64 needPay = 0;
    QVariantMap order;
};
