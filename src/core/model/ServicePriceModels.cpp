/*
 * Builds the query for a doctor's price list and reads the answer. queryParams makes the request
 * body, listFromReply turns the reply's data into entries, and the two tables pair keys with
 * members for an entry and for the items bundled in it.
 */
#include "core/model/ServicePriceModels.h"

#include <QJsonArray>

const model::ModelTable<DoctorServicePriceDetailModel>& DoctorServicePriceDetailModel::table() {
    // serviceType is text in an item but a qint64 in InquiryServiceModel, so comparing the two
    // needs a conversion.
    static const model::ModelTable<DoctorServicePriceDetailModel> t{"DoctorServicePriceDetailModel", "", {
        model::field("serviceName", &DoctorServicePriceDetailModel::serviceName),
        model::field("serviceNum", &DoctorServicePriceDetailModel::serviceNum),
        model::field("serviceType", &DoctorServicePriceDetailModel::serviceType),
    }};
    return t;
}

const model::ModelTable<InquiryServiceModel>& InquiryServiceModel::table() {
    // A default-built entry has serviceClass 0, which equals kClassInquiry, so it reads as an
    // inquiry service until the field is set.
    static const model::ModelTable<InquiryServiceModel> t{"InquiryServiceModel", "", {
        model::field("serviceType", &InquiryServiceModel::serviceType),
        model::field("doctorServicePriceId", &InquiryServiceModel::doctorServicePriceId),
        model::field("serviceClass", &InquiryServiceModel::serviceClass),
        model::field("serviceName", &InquiryServiceModel::serviceName),
        model::field("price", &InquiryServiceModel::price),
        model::field("discount", &InquiryServiceModel::discount),
        model::field("discountPrice", &InquiryServiceModel::discountPrice),
        model::field("inqueryNum", &InquiryServiceModel::inqueryNum),
        model::field("followupNum", &InquiryServiceModel::followupNum),
        model::field("servicePeriod", &InquiryServiceModel::servicePeriod),
        model::field("serviceDescription", &InquiryServiceModel::serviceDescription),
        model::field("servicePeriodUnit", &InquiryServiceModel::servicePeriodUnit),
        model::field("doctorServicePriceDetails", &InquiryServiceModel::doctorServicePriceDetails),
        model::field("permitPurchase", &InquiryServiceModel::permitPurchase),
    }};
    return t;
}

QList<InquiryServiceModel> InquiryServiceModel::listFromReply(const QJsonValue& data) {
    return model::fromJsonArray<InquiryServiceModel>(data);
}

QJsonObject InquiryServiceModel::queryParams(const QString& doctorId, qint64 serviceClass) {
    // The class is wrapped in an array even though one is asked for: doctor "17" with
    // kClassOffline gives "serviceClass": [4] beside "doctorId": "17" and "loadDetails": 0.
    return QJsonObject{{QStringLiteral("doctorId"), doctorId},
                       {QStringLiteral("serviceClass"), QJsonArray{serviceClass}},
                       {QStringLiteral("loadDetails"), 0}};
}
