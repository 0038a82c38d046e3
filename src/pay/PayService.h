#pragma once
#include "core/request/KQEntry.h"
// The server operations of orders, payments, gifts and the wallet. Each sends its request and hands
// the screen the records read from the reply; a failing reply goes to the failure block as the
// server sent it (for the error texts). Orders and payments are creates: they carry their entry's
// identifier and ask again when the answer is lost. Blocks may be empty.
#include "core/model/PayRecords.h"
#include "core/model/PayModels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace pay::service {

using Api = std::shared_ptr<KQNetWorkApi>;
using Done = std::function<void()>;
using Fail = std::function<void(const QJsonValue& reply)>;
// A page of a list: nullopt when the call failed or its reply was not a list.
template <typename T> using PageBlock = std::function<void(std::optional<QList<T>>)>;

// The reply of a payment booking. `orderGroupNo` is the group's number when the reply names one.
struct DepositBooking {
    CreateRechargeModel booking;
    std::optional<QString> orderGroupNo;
};

// POST "/payment/balance_payment": an order paid from the wallet ("余额支付"), or a gift paid from
// the giver's wallet ("转赠支付").
Api payWithBalance(const ConfirmOrderModel& order, Done success, Fail failure, const kqrequest::Entry& entry = {});
Api payWithBalance(const PresentedOrderModel& gift, const QString& financePassword, Done success, Fail failure, const kqrequest::Entry& entry = {});
// POST "/payment/deposit_booking" ("创建订单"): books the payment of an order or a recharge. A reply
// that is not an object fails with an empty reply.
Api bookDeposit(const ConfirmOrderModel& order, std::function<void(const DepositBooking&)> success, Fail failure, const kqrequest::Entry& entry = {});
// POST "/payment/bank_card_payment" ("银行卡支付"): a typed card number, or else the bound card's id.
Api payWithBankCard(const QString& outTradeNo, const QString& cardNo, const QString& bankInfoId, Done success,
                    Fail failure, const kqrequest::Entry& entry = {});

// GET "/order/order_list": one page of the user's orders, or the groups of one order group.
Api queryOrderList(int pageNo, int pageSize, PageBlock<OrderListModel> done);
Api queryOrderList(const QString& orderGroupId, std::function<void(const QList<OrderListModel>&)> success,
                   Fail failure);
// POST "/order/refund" ("退单").
Api refundOrder(const QString& businessDataId, const QString& orderGroupId, const QString& orderId, Done success,
                Fail failure);

// GET "/payment/money_stream_list": a page of money movements (the wallet's only when walletOnly);
// success has nullopt when the reply was not a list, a failing call goes to failure.
Api queryMoneyStreamList(int pageNo, int pageSize, bool walletOnly, PageBlock<TransactionRecord> success, Fail failure);
// GET "/payment/kesi_coin_stream_list": a page of coin movements.
Api queryCoinStreamList(int pageNo, int pageSize, PageBlock<CoinsDetailModel> done);

// GET "/user/serviceInfo": the gift receiver of a mobile number for a doctor's packages. A reply
// that is not an object fails with an empty reply.
Api queryUserServiceInfo(const QString& mobile, const QString& serviceDoctorId,
                         std::function<void(const PresentedInfoModel&)> success, Fail failure);

// GET "/payment/withdrawals_no_arrival": what may be withdrawn, and the card used last.
Api queryWithdrawalsNoArrival(std::function<void(const WithdrawalStatusRecord&)> success, Fail failure);
// POST "/payment/wml": a withdrawal application (the parameters the withdrawal screen states).
Api applyWithdrawal(const QJsonObject& application, Done success, Fail failure);
// GET "/payment/wbl": the banks a withdrawal may go to.
Api queryWithdrawalBanks(PageBlock<WBLModel> done);
// POST "/payment/bind_card_infos": the user's bound cards.
Api queryBoundCards(PageBlock<BankCardModel> done);

// "QueryUserExistPaymentPW": whether the user has set a payment password.
Api queryUserExistPaymentPW(std::function<void(bool exists)> success, Fail failure);

// GET "/recovery/rehabilitation_service_info" ("沐家端查询康复管理服务"): the plans on offer for the
// doctor or team (either may be empty).
Api rehabilitationServiceInfo(const QString& doctorId, const QString& doctorTeamId,
                              std::function<void(const QList<RehabilitationOfferRecord>&)> success, Fail failure);
// POST "/recovery/rehabilitation_order" ("定制康复管理服务"): books a plan (serviceClass 0: left out).
Api rehabilitationOrder(const QString& doctorId, const QString& doctorTeamId, int serviceClass,
                        std::function<void(const PlanOrderRecord&)> success, Fail failure, const kqrequest::Entry& entry = {});
// POST "/recovery/asthma_order" ("定制哮喘管理"): books the asthma management service with the team,
// or else the doctor, and the prepaid card when one is given.
Api asthmaOrder(const QString& doctorTeamId, const QString& doctorId, const QString& prepaidCardId,
                std::function<void(const PlanOrderRecord&)> success, Fail failure, const kqrequest::Entry& entry = {});

// GET "/user/order_detail" ("服务详情"): the bought asthma-management service; nullopt when the
// reply is not an object.
Api asthmaServiceDetail(std::function<void(const std::optional<AsthmaServiceDetail>&)> success, Fail failure);

} // namespace pay::service
