#pragma once
// Records the payment and wallet operations read their replies into (besides the order and wallet
// models, core/model/PayModels.h).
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

// One rehabilitation plan on offer: its classes (for a doctor and for a team), its name and price
// and the page that describes it. `source` is the offer as the server wrote it, for a screen that
// is handed it on as a whole.
struct RehabilitationOfferRecord {
    qint64 serviceClass = 0, doctorTeamServiceClass = 0;
    QString discountPrices, serviceName, descUrl;
    QJsonObject source;

    static RehabilitationOfferRecord fromJson(const QJsonObject& offer) {
        RehabilitationOfferRecord o;
        o.source = offer;
        model::int64FromJson(offer.value(QStringLiteral("serviceClass")), o.serviceClass);
        model::int64FromJson(offer.value(QStringLiteral("doctorTeamServiceClass")), o.doctorTeamServiceClass);
        model::stringFromJson(offer.value(QStringLiteral("discountPrices")), o.discountPrices);
        o.serviceName = offer.value(QStringLiteral("serviceName")).toString();
        o.descUrl = offer.value(QStringLiteral("descUrl")).toString();
        return o;
    }
    static QList<RehabilitationOfferRecord> listFromJson(const QJsonValue& data) {
        QList<RehabilitationOfferRecord> offers;
        for (const QJsonValue& v : data.toObject().value(QStringLiteral("infos")).toArray())
            if (v.isObject()) offers.append(fromJson(v.toObject()));
        return offers;
    }
};

// One item of a bought service and how often it was used.
struct ServiceUseRecord {
    QString serviceName;
    qint64 totalTimes = 0, usedTimes = 0;
};

// The bought asthma-management service: its doctor, its period and the day reached, and the uses
// of each item ("useDetails").
struct AsthmaServiceDetail {
    QString currentUserId;
    qint64 day = 0;
    qint64 totalDay = 0;
    QString doctorName;
    QString doctorHeadUrl;
    QString startTime;
    QString endTime;
    QJsonArray useDetails;
    static const model::ModelTable<AsthmaServiceDetail>& table();

    QList<ServiceUseRecord> uses() const {
        QList<ServiceUseRecord> out;
        for (const QJsonValue& v : useDetails) {
            const QJsonObject d = v.toObject();
            ServiceUseRecord u;
            u.serviceName = d.value(QStringLiteral("serviceName")).toString();
            model::int64FromJson(d.value(QStringLiteral("totalTimes")), u.totalTimes);
            model::int64FromJson(d.value(QStringLiteral("usedTimes")), u.usedTimes);
            out << u;
        }
        return out;
    }
};

// A prepaid card of the asthma-management service ("asthmaPrepaidCardVO" of a scanned code): its
// doctor, and the card's id and name as an order names them ("prepaidCardId", "cardName"). `source`
// is the card as the server wrote it, for a screen that keeps it as a whole.
struct PrepaidCardRecord {
    QString prepaidCardId, cardName, doctorId, doctorName;
    QJsonObject source;

    bool isEmpty() const { return source.isEmpty(); }
    static PrepaidCardRecord fromJson(const QJsonObject& card) {
        PrepaidCardRecord c;
        c.source = card;
        const auto text = [&card](const char* key) { return card.value(QLatin1String(key)).toVariant().toString(); };
        c.prepaidCardId = text("prepaidCardId");
        c.cardName = text("cardName");
        c.doctorId = text("doctorId");
        c.doctorName = text("doctorName");
        return c;
    }
};

// A plan order as booked: whether it waits for payment, and the order the confirmation screen pays.
struct PlanOrderRecord {
    qint64 needPay = 0;
    QVariantMap order;
};
