/*
 * Turns payment, order, gift and wallet operations into server requests: the parameters go into a
 * JSON object, KQWebHost gives the address, and the reply is read into records before the caller's
 * block runs. Nothing is kept between calls, so the functions depend on no order among themselves.
 * Three small adapters at the top wrap the callers' blocks for list replies, failed lists and
 * replies whose content does not matter. Lists without a failure block report trouble as nullopt,
 * while the other calls hand the failing reply on. Calls that book or pay also pass on their
 * entry.
 */
#include "pay/PayService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"

namespace pay::service {

using kqrequest::start;

namespace {
// Takes the place of the request method in queryUserExistPaymentPW, the one call here that names
// neither GET nor POST.
constexpr qint64 kDefault = -1;

// Keeps "no rows" apart from "no list": an array, even an empty one, arrives as a list, while an
// object or null arrives as nullopt. The block is captured by value because the reply comes after
// the calling function has returned.
template <typename T> KQNetWorkApi::SuccessBlock listReader(PageBlock<T> done) {
    return [done](const QJsonValue& data) {
        if (!done) return;
        if (!data.isArray()) return done(std::nullopt);
        done(model::fromJsonArray<T>(data));
    };
}
// The failing reply is dropped here, so its error text never reaches the caller. An operation
// whose screen needs that text takes a Fail block instead, as queryMoneyStreamList does.
template <typename T> KQNetWorkApi::FaliureBlock listFailure(PageBlock<T> done) {
    return [done](const QJsonValue&) { if (done) done(std::nullopt); };
}
// Fits a block without arguments to the request layer's success block. The reply is not inspected,
// so success means only that the request layer reported one. The check matters because calling an
// empty std::function throws.
KQNetWorkApi::SuccessBlock ignoring(Done success) {
    return [success](const QJsonValue&) { if (success) success(); };
}
// The numbers go out as given, with no range check; the group query below starts at page 1.
QJsonObject page(int pageNo, int pageSize) {
    return QJsonObject{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize}};
}
} // namespace

// The order supplies the whole parameter set through toParams, so a new field for this payment
// belongs in the model and not here.
Api payWithBalance(const ConfirmOrderModel& order, Done success, Fail failure, const kqrequest::Entry& entry) {
    return kqrequest::start(order.toParams(), KQWebHost::confirmPaymentUrl(), QStringLiteral("余额支付"), QRNRequestMethodPost,
                       ignoring(std::move(success)), std::move(failure), entry);
}

// Uses the same address as the order payment above, but builds its parameters from the gift. The
// channel is fixed to the balance, so the caller cannot choose another.
Api payWithBalance(const PresentedOrderModel& gift, const QString& financePassword, Done success, Fail failure,
                   const kqrequest::Entry& entry) {
    const QJsonObject params{{QStringLiteral("mobile"), gift.mobile},
                             {QStringLiteral("doctorServicePriceId"), gift.doctorServicePriceId},
                             {QStringLiteral("financePassword"), financePassword},
                             {QStringLiteral("channel"), PaymentChannel::kBalance}};
    return kqrequest::start(params, KQWebHost::confirmPaymentUrl(), QStringLiteral("转赠支付"), QRNRequestMethodPost,
                       ignoring(std::move(success)), std::move(failure), entry);
}

// The failure block is needed twice, inside the success handler and as the request's own failure
// block. It is therefore copied, where other calls move it.
Api bookDeposit(const ConfirmOrderModel& order, std::function<void(const DepositBooking&)> success, Fail failure, const kqrequest::Entry& entry) {
    return kqrequest::start(order.toParams(), KQWebHost::createRechargeUrl(), QStringLiteral("创建订单"), QRNRequestMethodPost,
                       [success, failure](const QJsonValue& data) {
                           DepositBooking b;
                           // Tells a real booking from a model that was merely default-built.
                           // Without this check a reply such as a list would reach success as a
                           // booking.
                           bool isObject = false;
                           b.booking = model::fromJson<CreateRechargeModel>(data, &isObject);
                           if (!isObject) {
                               // A null value is passed, not the odd reply, so a caller that looks
                               // for an error text finds none and needs its own wording.
                               if (failure) failure(QJsonValue());
                               return;
                           }
                           // The group number is the number, not the id the order is known by.
                           QString groupNo;
                           // Filled only when a text could be read, so nullopt means the reply
                           // named no number and stays distinct from an empty one.
                           if (model::stringFromJson(data.toObject().value(QStringLiteral("orderGroupNo")), groupNo))
                               b.orderGroupNo = groupNo;
                           if (success) success(b);
                       },
                       failure, entry);
}

Api payWithBankCard(const QString& outTradeNo, const QString& cardNo, const QString& bankInfoId, Done success,
                    Fail failure, const kqrequest::Entry& entry) {
    QJsonObject params{{QStringLiteral("outTradeNo"), outTradeNo}};
    // Only one of the two card fields is sent, and a typed number wins. With cardNo "123" and
    // bankInfoId "7" only cardNo goes out; with cardNo empty, bankInfoId "7" goes out. If both are
    // empty, an empty bankInfoId is still sent.
    if (cardNo.isEmpty()) params.insert(QStringLiteral("bankInfoId"), bankInfoId);
    else params.insert(QStringLiteral("cardNo"), cardNo);
    return kqrequest::start(params, KQWebHost::bankCardPaymentUrl(), QStringLiteral("银行卡支付"), QRNRequestMethodPost,
                       ignoring(std::move(success)), std::move(failure), entry);
}

// Both adapters hold a copy of done, so a failed call and a reply that is no list look the same to
// the screen: nullopt.
Api queryOrderList(int pageNo, int pageSize, PageBlock<OrderListModel> done) {
    return start(page(pageNo, pageSize), KQWebHost::queryOrderListUrl(), QString(), QRNRequestMethodGet, listReader(done),
                 listFailure(done));
}

Api queryOrderList(const QString& orderGroupId, std::function<void(const QList<OrderListModel>&)> success,
                   Fail failure) {
    // The page is fixed, so this asks for the first 20 entries of the group and requests no
    // further page.
    QJsonObject params = page(1, 20);
    params.insert(QStringLiteral("orderGroupId"), orderGroupId);
    return start(params, KQWebHost::queryOrderListUrl(), QString(), QRNRequestMethodGet,
                 [success](const QJsonValue& data) { if (success) success(model::fromJsonArray<OrderListModel>(data)); },
                 std::move(failure));
}

// All three ids are sent even when empty, and no entry is passed, unlike the payments above.
Api refundOrder(const QString& businessDataId, const QString& orderGroupId, const QString& orderId, Done success,
                Fail failure) {
    const QJsonObject params{{QStringLiteral("businessDataId"), businessDataId},
                             {QStringLiteral("orderGroupId"), orderGroupId},
                             {QStringLiteral("orderId"), orderId}};
    return start(params, KQWebHost::orderRefundUrl(), QStringLiteral("退单"), QRNRequestMethodPost,
                 ignoring(std::move(success)), std::move(failure));
}

Api queryMoneyStreamList(int pageNo, int pageSize, bool walletOnly, PageBlock<TransactionRecord> success, Fail failure) {
    QJsonObject params = page(pageNo, pageSize);
    // Without walletOnly the key is left out altogether, so the request carries no account filter.
    if (walletOnly) params.insert(QStringLiteral("accountType"), 1);
    return start(params, KQWebHost::queryMoneyStreamRecordsUrl(), QString(), QRNRequestMethodGet, listReader(success),
                 std::move(failure));
}

Api queryCoinStreamList(int pageNo, int pageSize, PageBlock<CoinsDetailModel> done) {
    return start(page(pageNo, pageSize), KQWebHost::coinsDetailUrl(), QString(), QRNRequestMethodGet, listReader(done),
                 listFailure(done));
}

// Checks for an object as bookDeposit does, and copies the failure block for the same reason: both
// handlers may need it.
Api queryUserServiceInfo(const QString& mobile, const QString& serviceDoctorId,
                         std::function<void(const PresentedInfoModel&)> success, Fail failure) {
    return start(QJsonObject{{QStringLiteral("mobile"), mobile}, {QStringLiteral("serviceDoctorId"), serviceDoctorId}},
                 KQWebHost::queryUserServiceInfoUrl(), QString(), QRNRequestMethodGet,
                 [success, failure](const QJsonValue& data) {
                     bool isObject = false;
                     const PresentedInfoModel info = model::fromJson<PresentedInfoModel>(data, &isObject);
                     if (!isObject) {
                         if (failure) failure(QJsonValue());
                         return;
                     }
                     if (success) success(info);
                 },
                 failure);
}

Api queryWithdrawalsNoArrival(std::function<void(const WithdrawalStatusRecord&)> success, Fail failure) {
    return start(QJsonObject(), KQWebHost::queryWithdrawalsNotArrivalUrl(), QString(), QRNRequestMethodGet,
                 [success](const QJsonValue& data) { if (success) success(WithdrawalStatusRecord::fromJson(data)); },
                 std::move(failure));
}

// The application is sent unchanged, so its keys and values are entirely the caller's duty.
Api applyWithdrawal(const QJsonObject& application, Done success, Fail failure) {
    return start(application, KQWebHost::createWithdrawalsManualLaborApplyUrl(), QString(), QRNRequestMethodPost,
                 ignoring(std::move(success)), std::move(failure));
}

Api queryWithdrawalBanks(PageBlock<WBLModel> done) {
    return start(QJsonObject(), KQWebHost::querySupportWithdrawalsBankList(), QString(), QRNRequestMethodGet,
                 listReader(done), listFailure(done));
}

// A POST although it only reads, with an empty parameter object.
Api queryBoundCards(PageBlock<BankCardModel> done) {
    return start(QJsonObject(), KQWebHost::queryBindCardInfosUrl(), QString(), QRNRequestMethodPost, listReader(done),
                 listFailure(done));
}

Api queryUserExistPaymentPW(std::function<void(bool exists)> success, Fail failure) {
    return start(QJsonObject(), KQWebHost::securityBaseUrl(), QStringLiteral("QueryUserExistPaymentPW"), kDefault,
                 [success](const QJsonValue& data) {
                     // The result of the conversion is not checked, so the starting 0 stands for
                     // "not set". Only exactly 1 counts as an existing password; 0 or 2 gives
                     // false.
                     qint64 exists = 0;
                     model::int64FromJson(data, exists);
                     if (success) success(exists == 1);
                 },
                 std::move(failure));
}

Api rehabilitationServiceInfo(const QString& doctorId, const QString& doctorTeamId,
                              std::function<void(const QList<RehabilitationOfferRecord>&)> success, Fail failure) {
    QJsonObject params;
    // Either id may be empty, and the offers can also be asked for with neither.
    kqrequest::putIfSet(params, "doctorId", doctorId);
    kqrequest::putIfSet(params, "doctorTeamId", doctorTeamId);
    return start(params, KQWebHost::queryRehabilitationServiceInfoUrl(), QStringLiteral("沐家端查询康复管理服务"),
                 QRNRequestMethodGet,
                 [success](const QJsonValue& data) { if (success) success(RehabilitationOfferRecord::listFromJson(data)); },
                 std::move(failure));
}

Api rehabilitationOrder(const QString& doctorId, const QString& doctorTeamId, int serviceClass,
                        std::function<void(const PlanOrderRecord&)> success, Fail failure, const kqrequest::Entry& entry) {
    QJsonObject params;
    kqrequest::putIfSet(params, "doctorId", doctorId);
    kqrequest::putIfSet(params, "doctorTeamId", doctorTeamId);
    // Class 12 is sent as 12, while 0 or a negative value leaves the key out.
    if (serviceClass > 0) params.insert(QStringLiteral("serviceClass"), serviceClass);
    return kqrequest::start(params, KQWebHost::createRehabilitationOrderUrl(), QStringLiteral("定制康复管理服务"),
                       QRNRequestMethodPost,
                       [success](const QJsonValue& data) {
                           // "createOrder" is the order booked for the plan; it waits for payment when
                           // its "needPay" says so.
                           const QJsonObject order = data.toObject().value(QStringLiteral("createOrder")).toObject();
                           // A missing "createOrder" turns into an empty object, so success still
                           // runs, with an empty order map. This needPay is read inside the order,
                           // unlike in asthmaOrder.
                           PlanOrderRecord r;
                           model::int64FromJson(order.value(QStringLiteral("needPay")), r.needPay);
                           // Kept whole as a map because the order confirmation screen takes the
                           // order in that form.
                           r.order = order.toVariantMap();
                           if (success) success(r);
                       },
                       std::move(failure), entry);
}

Api asthmaOrder(const QString& doctorTeamId, const QString& doctorId, const QString& prepaidCardId,
                std::function<void(const PlanOrderRecord&)> success, Fail failure, const kqrequest::Entry& entry) {
    QJsonObject params{{QStringLiteral("type"), 1}};
    // The team takes precedence: with team "5" and doctor "9" only doctorTeamId "5" is sent.
    // rehabilitationOrder differs, as it offers both ids.
    if (!doctorTeamId.isEmpty()) params.insert(QStringLiteral("doctorTeamId"), doctorTeamId);
    else if (!doctorId.isEmpty()) params.insert(QStringLiteral("doctorId"), doctorId);
    kqrequest::putIfSet(params, "prepaidCardId", prepaidCardId);
    return kqrequest::start(params, KQWebHost::recoveryAsthmaOrderUrl(), QStringLiteral("定制哮喘管理"), QRNRequestMethodPost,
                       [success](const QJsonValue& data) {
                           const QJsonObject d = data.toObject();
                           PlanOrderRecord r;
                           // Here needPay stands beside "createOrder" at the top level of the
                           // reply, not inside it. Reading it from the order, as
                           // rehabilitationOrder does, would miss it.
                           model::int64FromJson(d.value(QStringLiteral("needPay")), r.needPay);
                           r.order = d.value(QStringLiteral("createOrder")).toObject().toVariantMap();
                           if (success) success(r);
                       },
                       std::move(failure), entry);
}

// Since a kept detail may come before the server's, success can run more than once for one call.
// The caller should replace what it shows each time and not add to it.
Api asthmaServiceDetail(std::function<void(const std::optional<AsthmaServiceDetail>&)> success, Fail failure) {
    // The last detail kept is shown first, then the one the server sends.
    return KQNetWorkApi::startRequestWithParams(QJsonObject(), KQWebHost::asthmaServiceDetailUrl(), QStringLiteral("服务详情"),
        QRNRequestMethodGet, -1,
        [success](const QJsonValue& data, bool) {
            if (!success) return;
            // A reply that is not an object goes to success as nullopt, not to failure, so the
            // caller has to handle both.
            if (!data.isObject()) return success(std::nullopt);
            success(model::fromJson<AsthmaServiceDetail>(data.toObject()));
        },
        std::move(failure));
}

} // namespace pay::service
