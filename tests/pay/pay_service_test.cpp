// The payment service against the sandbox: each operation hands back the records of what the
// server holds for the user, and a reply it cannot read is a failure that stores nothing.
#include "pay_fixture.h"

#include "core/model/Store.h"
#include "pay/PayService.h"
#include "pay/PayRules.h"

#include <functional>

namespace {

// Drives the asynchronous payment calls one at a time and checks the values they hand to their
// callbacks. A case starts a call and signals its end through a finish callback, while
// runOperation waits for that signal before the next case may start. The first test shares one
// funded user and one booked order across its cases, so later cases see what earlier ones changed.
// The second replaces the server's replies with data of the wrong shape and compares the count of
// stored records before and after.
class PayServiceTest : public PayTest {
protected:
    // Runs one operation: `start` calls the service and calls `finish` from its blocks.
    void runOperation(const char* name, const std::function<void(std::function<void()> finish)>& start) {
        bool done = false;
        start([&done] { done = true; });
        // An ASSERT that fails inside a callback returns from that callback alone, before finish,
        // so the same case is then also reported here as unanswered. EXPECT lets the remaining
        // cases run.
        EXPECT_TRUE(waitUntil([&] { return done; })) << name << ": no answer";
    }
};

TEST_F(PayServiceTest, EachOperationHandsBackTheServersRecords) {
    const DemoUser u = logIn();
    // The 500 is the figure the withdrawal and gift cases expect; booking the order below must
    // leave it untouched until the payment of 299.
    fund(u, 500);
    const QString doctor = firstDoctor();
    ASSERT_FALSE(doctor.isEmpty());
    const QString group = book().value("orderGroupId").toString();
    ASSERT_FALSE(group.isEmpty());
    // Builds a failure handler that records the reply and still calls finish, so a refused call
    // ends its case at once instead of waiting for the timeout. Both values are captured by copy
    // because the handler runs after this lambda has returned.
    auto failed = [](const char* name, std::function<void()> finish) {
        return [name, finish](const QJsonValue& reply) {
            ADD_FAILURE() << name << " failed: " << QJsonDocument(reply.toObject()).toJson().constData();
            finish();
        };
    };

    struct Case {
        const char* name;
        std::function<void(std::function<void()> finish)> start;
    };
    // The order matters: the balance checks expect 500 and the order list expects status "0", so
    // they come before the wallet payment, while the paid group and the money stream depend on it.
    const Case cases[] = {
        {"a payment password is set", [&](auto finish) {
             pay::service::queryUserExistPaymentPW([finish](bool exists) { EXPECT_TRUE(exists); finish(); },
                                                   failed("password", finish));
         }},
        {"the banks a withdrawal may go to", [&](auto finish) {
             // This call takes a single callback, so has_value is checked before the list is
             // dereferenced.
             pay::service::queryWithdrawalBanks([finish](std::optional<QList<WBLModel>> banks) {
                 ASSERT_TRUE(banks.has_value());
                 EXPECT_EQ(banks->size(), 16);
                 EXPECT_EQ(banks->value(0).bankCode, "ICBC");
                 EXPECT_EQ(banks->value(0).bankName, QStringLiteral("工商银行"));
                 finish();
             });
         }},
        {"what may be withdrawn", [&](auto finish) {
             pay::service::queryWithdrawalsNoArrival([finish](const WithdrawalStatusRecord& s) {
                 EXPECT_FALSE(s.hasNoArrival);
                 EXPECT_DOUBLE_EQ(s.extractedAmount, 500);
                 ASSERT_TRUE(s.accountBalance.has_value());
                 EXPECT_DOUBLE_EQ(*s.accountBalance, 500);
                 EXPECT_TRUE(s.validCard.isEmpty()) << "no card used yet";
                 finish();
             }, failed("withdrawal status", finish));
         }},
        {"a gift's receiver without an account", [&](auto finish) {
             pay::service::queryUserServiceInfo(QStringLiteral("13912345670"), doctor, [finish](const PresentedInfoModel& info) {
                 EXPECT_EQ(info.userStatus, 1);
                 EXPECT_DOUBLE_EQ(info.wallet, 500);
                 EXPECT_TRUE(info.payPassword);
                 EXPECT_FALSE(info.priceDTOList.isEmpty());
                 finish();
             }, failed("gift receiver", finish));
         }},
        {"no bound card", [&](auto finish) {
             pay::service::queryBoundCards([finish](std::optional<QList<BankCardModel>> cards) {
                 ASSERT_TRUE(cards.has_value());
                 EXPECT_TRUE(cards->isEmpty());
                 finish();
             });
         }},
        {"the booked order in the list", [&](auto finish) {
             pay::service::queryOrderList(1, 20, [finish, group](std::optional<QList<OrderListModel>> orders) {
                 ASSERT_TRUE(orders.has_value());
                 ASSERT_FALSE(orders->isEmpty());
                 EXPECT_EQ(orders->first().orderGroupId, group);
                 EXPECT_EQ(orders->first().status, "0");
                 EXPECT_FALSE(orders->first().orderInfoVOs.isEmpty());
                 finish();
             });
         }},
        {"the order paid from the wallet", [&](auto finish) {
             ConfirmOrderModel m;
             m.orderGroupId = group;
             m.price = m.paymentAmount = 299;
             m.paymentChannel = PaymentChannel::kBalance;
             m.financePassword = QStringLiteral("123456");
             // Success carries no record to check, so finish itself is the success callback; the
             // next two cases look at the effect of the payment.
             pay::service::payWithBalance(m, finish, failed("balance payment", finish));
         }},
        {"its group now paid", [&](auto finish) {
             // This overload looks up one group by its id, unlike the paged call above, and must
             // return exactly that group.
             pay::service::queryOrderList(group, [finish, group](const QList<OrderListModel>& groups) {
                 ASSERT_EQ(groups.size(), 1);
                 EXPECT_EQ(groups.first().orderGroupId, group);
                 EXPECT_TRUE(payrules::isPaidStatus(groups.first().status.toLongLong())) << groups.first().status.toStdString();
                 finish();
             }, failed("order group", finish));
         }},
        {"the payment in the money stream", [&](auto finish) {
             pay::service::queryMoneyStreamList(1, 20, false, [finish](std::optional<QList<TransactionRecord>> rows) {
                 ASSERT_TRUE(rows.has_value());
                 ASSERT_FALSE(rows->isEmpty());
                 // The absolute value accepts the payment as 299 or -299; only the amount is
                 // checked.
                 EXPECT_FLOAT_EQ(std::abs(rows->first().price), 299.f);
                 finish();
             }, failed("money stream", finish));
         }},
        {"a recharge booked for the payment app", [&](auto finish) {
             // The recharge is only booked, not paid, so the check is that a trade number and an
             // order string come back.
             ConfirmOrderModel m;
             m.rechargeType = 1;
             m.paymentChannel = PaymentChannel::kAlipay;
             m.paymentAmount = 10;
             pay::service::bookDeposit(m, [finish](const pay::service::DepositBooking& b) {
                 EXPECT_FALSE(b.booking.outTradeNo.isEmpty());
                 EXPECT_FALSE(b.booking.alipayRequestParam.isEmpty());
                 finish();
             }, failed("deposit booking", finish));
         }},
    };
    for (const Case& c : cases) runOperation(c.name, c.start);
}

TEST_F(PayServiceTest, AnUnreadableReplyIsAFailureAndStoresNothing) {
    logIn();
    // Taken after login and compared at the end, so records already in the store do not matter.
    const qsizetype stored = model::Store::search<TransactionRecord>(QString(), {}).size();
    struct Case {
        const char* name;
        QJsonValue data;
    };
    for (const Case& c : {Case{"an object for a list", QJsonObject{{"price", 1}}}, Case{"no data at all", QJsonValue()}}) {
        // Both replies are scripted as successful, so a failure can come only from the shape of
        // the data: an object or nothing where a list is expected, and an array for the booking.
        server().script(QStringLiteral("GET /ks-api/payment/money_stream_list"), sandbox::Reply::ok(c.data));
        server().script(QStringLiteral("POST /ks-api/payment/deposit_booking"), sandbox::Reply::ok(QJsonArray{1, 2}));
        bool listDone = false, bookingFailed = false;
        // Starts as an empty list, not as nullopt, so the check below passes only if the first
        // callback really delivered nullopt. If the failure callback ran instead, rows would keep
        // its list and the check would fail.
        std::optional<QList<TransactionRecord>> rows = QList<TransactionRecord>{};
        pay::service::queryMoneyStreamList(1, 20, false, [&](std::optional<QList<TransactionRecord>> r) { rows = r; listDone = true; },
                                           [&](const QJsonValue&) { listDone = true; });
        ConfirmOrderModel m;
        m.rechargeType = 1;
        m.paymentAmount = 10;
        pay::service::bookDeposit(m, [&](const pay::service::DepositBooking&) { ADD_FAILURE() << c.name; },
                                  [&](const QJsonValue&) { bookingFailed = true; });
        // Both calls are started before this single wait. Their callbacks write to locals of this
        // iteration by reference, so both must have answered before it ends.
        ASSERT_TRUE(waitUntil([&] { return listDone && bookingFailed; })) << c.name;
        EXPECT_FALSE(rows.has_value()) << c.name;
    }
    // Removes any scripted replies that are left once both rounds are done.
    server().clearScripts();
    EXPECT_EQ(model::Store::search<TransactionRecord>(QString(), {}).size(), stored);
}

} // namespace
