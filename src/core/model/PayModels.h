#pragma once
// Models of orders, payments and the wallet.
#include "core/model/Model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>


// Payment channels, sent as "channel".
namespace PaymentChannel {
inline constexpr int kAlipay = 0;
inline constexpr int kBankCard = 1;
inline constexpr int kBalance = 2;
}

// Where an order came from ("fromType") and what a card payment pays ("bankCardPaymentFromType").
namespace OrderFromType {
inline constexpr int kNone = 0;              // offline consultation, plan purchase
inline constexpr int kInquiryForm = 1;       // follow-up and inquiry forms, through the inquiry helper
inline constexpr int kAddOnAppointment = 3;
inline constexpr int kOutpatient = 6;        // quality-care outpatient visit
}
namespace BankCardPaymentFrom {
inline constexpr int kWalletRecharge = 0;
inline constexpr int kActivityRecharge = 1;
inline constexpr int kGiftShortfall = 2;
inline constexpr int kOrder = 3;
}

// The payment request of an order or a recharge. `paymentChannel` travels as "channel".
struct ConfirmOrderModel {
    QString orderGroupId, orderGroupNo;
    double price = 0, paymentAmount = 0;
    qint64 ksCoin = 0, payType = 0, confirmSource = 0;
    qint64 rechargeType = 0;             // 0 an order, 1 a wallet recharge
    qint64 paymentChannel = -1;          // -1: not chosen, left out of the request
    qint64 bankCardPaymentFromType = 0;
    QString startTime, orderId, orderNo, orderDate, inquiryId, promotionDetailId, validateCode, financePassword;
    QJsonArray businessDatas;
    static const model::ModelTable<ConfirmOrderModel>& table();

    // [{"businessDataId": id, "userOuterData": data}], a missing value leaving its key out.
    static QJsonArray createBusinessDatasWithBusinessDataId(const QString& id, const QString& userOuterData);
    // The request parameters: every field that is set (texts not empty, "channel" when chosen).
    QJsonObject toParams() const;
    // The payment request of a create-order reply as the purchase flows hand it over (or of the
    // order fields themselves): the reply's order, with the fields the object names itself.
    static ConfirmOrderModel fromOrderData(const QJsonObject& data);
};

// The reply of an order creation.
struct CreateOrderModel {
    QJsonObject confirmOrder;
    QString orderGroupId, orderGroupNo;
    qint64 needPay = 0;
    double price = 0;
    qint64 ksCoin = 0;
    static const model::ModelTable<CreateOrderModel>& table();
    ConfirmOrderModel getConfirmOrderModel() const;
};

// The reply of a payment booking.
struct CreateRechargeModel {
    QString outTradeNo, subject, total_fee, alipayAsynNotifyUrl, alipayRequestParam;
    qint64 processFinish = 0;
    static const model::ModelTable<CreateRechargeModel>& table();
};

// The order handed to the payment helper. Only the server-built `alipaySign` is ever sent.
struct KQPayOrder {
    QString partner, seller, tradeNO, productName, productDescription, amount, notifyURL, service, paymentType,
        inputCharset, itBPay, showUrl, alipaySign, rsaDate, appID;
    QList<QPair<QString, QString>> extraParams;
    QString privateKey;
    // The order-info string: key="value" pairs joined by "&" (the partner pair has no "&" before it).
    QString description() const;
};

// A doctor's priced service package.
struct DoctorServiceModel {
    QString doctorServicePriceId, serviceName, serviceDescription, servicePeriodUnit;
    qint64 servicePeriod = 0, serviceClass = 0;
    double price = 0, discount = 0, discountPrice = 0;
    static const model::ModelTable<DoctorServiceModel>& table();
};

// The reply of the gift receiver query.
struct PresentedInfoModel {
    qint64 userStatus = 0;   // 1 no account, 2 an account, 3 already bought this doctor's package
    double wallet = 0;
    bool payPassword = false;
    QJsonArray priceDTOList;
    static const model::ModelTable<PresentedInfoModel>& table();
};

// The gift order handed to the gift payment screen.
struct PresentedOrderModel {
    QString mobile, doctorId, doctorName, serviceName, doctorServicePriceId;
    double payPrice = 0;
    bool exitPassword = false;
};

struct OrderInfoVOModel {
    QString doctorTeamId, doctorTeamName, doctorTeamHeadUrl, doctorId, doctorName, doctorHeadUrl, goodsName,
        goodsDescriptionUrl, serviceTimeUnit, businessDataId, orderId;
    qint64 serviceClass = 0, serviceTime = 0, serviceNum = 0, orderNum = 0, actualCoin = 0, canRefund = 0;
    QJsonValue originalPrice, actualPrice;   // numbers as the server wrote them
    static const model::ModelTable<OrderInfoVOModel>& table();
};

struct OrderListModel {
    QString orderGroupId, serialNumber, status, createTime;
    QJsonValue actualPayment;
    QList<OrderInfoVOModel> orderInfoVOs;
    static const model::ModelTable<OrderListModel>& table();
};

struct TransactionRecord {
    QString dealerName, serviceName, date;
    float price = 0;
    qint64 succFlag = 0;
    QString backupTitle;
    QString currentUserId;
    qint64 type = 0;
    static const model::ModelTable<TransactionRecord>& table();
};

struct BankCardModel {
    QString bankInfoId, cardTop, cardLast, bankCode, bankName, phone, cardholderName;
    qint64 lastUseTime = 0;
    QString cardNo;
    qint64 cardType = 0, isValid = 0;
    static const model::ModelTable<BankCardModel>& table();
};

struct WBLModel {
    QString bankCode, bankName;
    static const model::ModelTable<WBLModel>& table();
};

struct CoinsDetailModel {
    qint64 trigerType = 0;
    QString trigerTypeName, changeTime;
    qint64 changeCoin = 0;
    QString currentUserId;
    static const model::ModelTable<CoinsDetailModel>& table();
};
