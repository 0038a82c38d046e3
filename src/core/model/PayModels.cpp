/*
 * Maps order, payment and wallet records to their JSON names and builds the payment request from
 * an order reply. The request's path runs from fromOrderData(), which turns a create-order reply
 * into a ConfirmOrderModel, to toParams(), which turns that model into request parameters. In
 * between, the caller fills in what the reply lacks, such as the payment channel. KQPayOrder
 * stands apart: it has no table and writes its members straight into an order-info string. The
 * table() functions each keep one static table, built on first use and shared by reference.
 */
#include "core/model/PayModels.h"

using model::field;
using model::local;

// Where an entry has two names, the first is the JSON key and the second the member's name.
// toParams() works on the JSON keys, so it must look for "channel" and not "paymentChannel";
// change the key here and there together.
const model::ModelTable<ConfirmOrderModel>& ConfirmOrderModel::table() {
    using M = ConfirmOrderModel;
    static const model::ModelTable<M> t{"ConfirmOrderModelTable", "", {
        field("orderGroupId", &M::orderGroupId),
        field("orderGroupNo", &M::orderGroupNo),
        field("price", &M::price),
        field("paymentAmount", &M::paymentAmount),
        field("ksCoin", &M::ksCoin),
        field("payType", &M::payType),
        field("confirmSource", &M::confirmSource),
        field("rechargeType", &M::rechargeType),
        field("channel", "paymentChannel", &M::paymentChannel),
        field("bankCardPaymentFromType", &M::bankCardPaymentFromType),
        field("startTime", &M::startTime),
        field("orderId", &M::orderId),
        field("orderNo", &M::orderNo),
        field("orderDate", &M::orderDate),
        field("inquiryId", &M::inquiryId),
        field("promotionDetailId", &M::promotionDetailId),
        field("validateCode", &M::validateCode),
        field("financePassword", &M::financePassword),
        field("businessDatas", &M::businessDatas),
    }};
    return t;
}

// The tests are for null, not for empty: a default-constructed QString leaves its key out, while a
// non-null "" is written as an empty text. The array holds exactly one object even when both
// arguments are null, giving [{}], which toParams() still sends because the array itself is not
// empty.
QJsonArray ConfirmOrderModel::createBusinessDatasWithBusinessDataId(const QString& id, const QString& userOuterData) {
    QJsonObject o;
    if (!id.isNull()) o.insert(QStringLiteral("businessDataId"), id);
    if (!userOuterData.isNull()) o.insert(QStringLiteral("userOuterData"), userOuterData);
    return QJsonArray{o};
}

// Serialises the whole model through its table, then copies the entries worth sending into a
// second object, so nothing is removed from the object being iterated. Numbers and booleans pass
// whatever their value: a `rechargeType` of 0 means an order and must not be mistaken for an unset
// field.
QJsonObject ConfirmOrderModel::toParams() const {
    QJsonObject all = model::toJson(*this);
    QJsonObject out;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonValue v = it.value();
        // Empty text counts as not set. With `orderId` "A1" and `inquiryId` empty, "orderId" is
        // copied and "inquiryId" does not appear in the request at all.
        if (v.isString() && v.toString().isEmpty()) continue;
        if (v.isArray() && v.toArray().isEmpty()) continue;
        if (v.isNull() || v.isUndefined()) continue;
        out.insert(it.key(), v);
    }
    // The filters above let numbers through, so the unset channel -1 has to be taken out
    // separately. The test is for below zero because 0 is a real choice, kAlipay.
    if (paymentChannel < 0) out.remove(QStringLiteral("channel"));
    return out;
}

const model::ModelTable<CreateOrderModel>& CreateOrderModel::table() {
    using M = CreateOrderModel;
    static const model::ModelTable<M> t{"CreateOrderModelTable", "", {
        field("confirmOrder", &M::confirmOrder),
        field("orderGroupId", &M::orderGroupId),
        field("orderGroupNo", &M::orderGroupNo),
        field("needPay", &M::needPay),
        field("price", &M::price),
        field("ksCoin", &M::ksCoin),
    }};
    return t;
}

// Carries over just the group id, group number, price and coins. Everything else keeps the
// defaults of ConfirmOrderModel; in particular `paymentChannel` stays -1, so toParams() sends no
// channel until one has been chosen, and `paymentAmount` stays 0.
ConfirmOrderModel CreateOrderModel::getConfirmOrderModel() const {
    ConfirmOrderModel m;
    m.orderGroupNo = orderGroupNo;
    m.orderGroupId = orderGroupId;
    m.price = price;
    m.ksCoin = ksCoin;
    return m;
}

// Reads the same object twice, because it may be a create-order reply or already hold payment
// fields. The first pass takes the fields both models share by way of CreateOrderModel.
ConfirmOrderModel ConfirmOrderModel::fromOrderData(const QJsonObject& data) {
    ConfirmOrderModel m = model::fromJson<CreateOrderModel>(data).getConfirmOrderModel();
    // Must come second, so that fields the object names itself are laid over the starting values,
    // including ones CreateOrderModel does not know, such as "orderNo" or "channel".
    model::assignFromJson(m, data);
    return m;
}

const model::ModelTable<CreateRechargeModel>& CreateRechargeModel::table() {
    using M = CreateRechargeModel;
    static const model::ModelTable<M> t{"CreateRechargeModelTable", "", {
        field("outTradeNo", &M::outTradeNo),
        field("subject", &M::subject),
        field("total_fee", &M::total_fee),
        field("alipayAsynNotifyUrl", &M::alipayAsynNotifyUrl),
        field("alipayRequestParam", &M::alipayRequestParam),
        field("processFinish", &M::processFinish),
    }};
    return t;
}

// Writes the pairs in the order of the array below, then the extra parameters in list order;
// moving an entry changes the resulting string. Empty members are skipped: partner "P", no seller
// and tradeNO "T1" give partner="P"&out_trade_no="T1". `alipaySign` and `privateKey` are not part
// of the output.
QString KQPayOrder::description() const {
    // Holds pointers to the members rather than copies; they stay valid because the array lives no
    // longer than this call.
    const QPair<const char*, const QString*> pairs[] = {
        {"partner", &partner},         {"seller_id", &seller},        {"out_trade_no", &tradeNO},
        {"subject", &productName},     {"body", &productDescription}, {"total_fee", &amount},
        {"notify_url", &notifyURL},    {"service", &service},         {"payment_type", &paymentType},
        {"_input_charset", &inputCharset}, {"it_b_pay", &itBPay},     {"show_url", &showUrl},
        {"sign_date", &rsaDate},       {"app_id", &appID},
    };
    QString out;
    for (const auto& p : pairs) {
        if (p.second->isEmpty()) continue;
        // The separator goes in front of a pair, so skipping an empty member leaves no doubled "&"
        // behind. The key's text decides, not the position in the loop.
        if (qstrcmp(p.first, "partner") != 0) out += QLatin1Char('&');
        out += QString::fromLatin1(p.first) + QStringLiteral("=\"") + *p.second + QLatin1Char('"');
    }
    // Extra parameters are written even when their value is empty, as key="", unlike the members
    // above.
    for (const auto& e : extraParams) out += QLatin1Char('&') + e.first + QStringLiteral("=\"") + e.second + QLatin1Char('"');
    return out;
}

const model::ModelTable<DoctorServiceModel>& DoctorServiceModel::table() {
    using M = DoctorServiceModel;
    static const model::ModelTable<M> t{"DoctorServiceModelTable", "", {
        field("doctorServicePriceId", &M::doctorServicePriceId),
        field("serviceName", &M::serviceName),
        field("serviceDescription", &M::serviceDescription),
        field("servicePeriodUnit", &M::servicePeriodUnit),
        field("servicePeriod", &M::servicePeriod),
        field("serviceClass", &M::serviceClass),
        field("price", &M::price),
        field("discount", &M::discount),
        field("discountPrice", &M::discountPrice),
    }};
    return t;
}

const model::ModelTable<PresentedInfoModel>& PresentedInfoModel::table() {
    using M = PresentedInfoModel;
    static const model::ModelTable<M> t{"PresentedInfoModelTable", "", {
        field("userStatus", &M::userStatus),
        field("wallet", &M::wallet),
        field("payPassword", &M::payPassword),
        field("priceDTOList", &M::priceDTOList),
    }};
    return t;
}

const model::ModelTable<OrderInfoVOModel>& OrderInfoVOModel::table() {
    using M = OrderInfoVOModel;
    static const model::ModelTable<M> t{"OrderInfoVOModelTable", "", {
        field("doctorTeamId", &M::doctorTeamId),
        field("doctorTeamName", &M::doctorTeamName),
        field("doctorTeamHeadUrl", &M::doctorTeamHeadUrl),
        field("doctorId", &M::doctorId),
        field("doctorName", &M::doctorName),
        field("doctorHeadUrl", &M::doctorHeadUrl),
        field("goodsName", &M::goodsName),
        field("goodsDescriptionUrl", &M::goodsDescriptionUrl),
        field("serviceTimeUnit", &M::serviceTimeUnit),
        field("businessDataId", &M::businessDataId),
        field("orderId", &M::orderId),
        field("serviceClass", &M::serviceClass),
        field("serviceTime", &M::serviceTime),
        field("serviceNum", &M::serviceNum),
        field("orderNum", &M::orderNum),
        field("actualCoin", &M::actualCoin),
        field("canRefund", &M::canRefund),
        field("originalPrice", &M::originalPrice),
        field("actualPrice", &M::actualPrice),
    }};
    return t;
}

// `orderInfoVOs` is a list of OrderInfoVOModel, so one order group brings its items along and
// depends on that type's table for their keys.
const model::ModelTable<OrderListModel>& OrderListModel::table() {
    using M = OrderListModel;
    static const model::ModelTable<M> t{"OrderListModelTable", "", {
        field("orderGroupId", &M::orderGroupId),
        field("serialNumber", &M::serialNumber),
        field("status", &M::status),
        field("createTime", &M::createTime),
        field("actualPayment", &M::actualPayment),
        field("orderInfoVOs", &M::orderInfoVOs),
    }};
    return t;
}

// The server's names differ from the members' here: a reply with "otherSideName" "Clinic" and
// "amount" 12.5 ends up as `dealerName` "Clinic" and `price` 12.5. `type` and the owner are local,
// not server keys.
const model::ModelTable<TransactionRecord>& TransactionRecord::table() {
    using M = TransactionRecord;
    static const model::ModelTable<M> t{"TransactionRecordTable", "", {
        field("otherSideName", "dealerName", &M::dealerName),
        field("backup", "serviceName", &M::serviceName),
        field("createTime", "date", &M::date),
        field("amount", "price", &M::price),
        field("succFlag", &M::succFlag),
        field("backupTitle", &M::backupTitle),
        local("currentUserId", &M::currentUserId),
        local("type", &M::type),
    }, {"currentUserId"}};
    return t;
}

const model::ModelTable<BankCardModel>& BankCardModel::table() {
    using M = BankCardModel;
    static const model::ModelTable<M> t{"BankCardModelTable", "", {
        field("bankInfoId", &M::bankInfoId),
        field("cardTop", &M::cardTop),
        field("cardLast", &M::cardLast),
        field("bankCode", &M::bankCode),
        field("bankName", &M::bankName),
        field("phone", &M::phone),
        field("cardholderName", &M::cardholderName),
        field("lastUseTime", &M::lastUseTime),
        field("cardNo", &M::cardNo),
        field("cardType", &M::cardType),
        field("isValid", &M::isValid),
    }};
    return t;
}

const model::ModelTable<WBLModel>& WBLModel::table() {
    using M = WBLModel;
    static const model::ModelTable<M> t{"WBLModelTable", "", {
        field("bankCode", &M::bankCode),
        field("bankName", &M::bankName),
    }};
    return t;
}

const model::ModelTable<CoinsDetailModel>& CoinsDetailModel::table() {
    using M = CoinsDetailModel;
    static const model::ModelTable<M> t{"CoinsDetailModelTable", "", {
        field("trigerType", &M::trigerType),
        field("trigerTypeName", &M::trigerTypeName),
        field("changeTime", &M::changeTime),
        field("changeCoin", &M::changeCoin),
        local("currentUserId", &M::currentUserId),
    }, {"currentUserId"}};
    return t;
}
