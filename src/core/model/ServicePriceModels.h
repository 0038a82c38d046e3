#pragma once
// A doctor's service price list as "QueryDoctorService" returns it: one entry per service the
// doctor sells, with the items it bundles.
#include "core/model/Model.h"

#include <QList>
#include <QString>

// One item of a price entry.
struct DoctorServicePriceDetailModel {
    QString serviceName;
    QString serviceNum;
    QString serviceType;

    static const model::ModelTable<DoctorServicePriceDetailModel>& table();
};

// One entry of a doctor's price list.
struct InquiryServiceModel {
    // Service classes the app asks for.
    static constexpr qint64 kClassInquiry = 0;   // "问诊咨询"
    static constexpr qint64 kClassOffline = 4;   // "线下会诊"

    qint64 serviceType = 0;
    QString doctorServicePriceId;
    qint64 serviceClass = 0;
    QString serviceName;
    double price = 0;
    double discount = 0;
    double discountPrice = 0;
    qint64 inqueryNum = 0;
    qint64 followupNum = 0;
    qint64 servicePeriod = 0;
    QString serviceDescription;
    QString servicePeriodUnit;
    QList<DoctorServicePriceDetailModel> doctorServicePriceDetails;
    qint64 permitPurchase = 0;

    static const model::ModelTable<InquiryServiceModel>& table();
    // The entries of a "QueryDoctorService" reply (anything but a list gives none).
    static QList<InquiryServiceModel> listFromReply(const QJsonValue& data);
    // The body of "QueryDoctorService" for one service class.
    static QJsonObject queryParams(const QString& doctorId, qint64 serviceClass);
};
