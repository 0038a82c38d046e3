// The order book end to end: each payment channel from the order confirmation, what the stand-in
// of the payment app does, cancellation at the time limit, refunds, recharges and gifts. Success
// is shown only when the server says the order (or the wallet) is paid.
#include "pay_fixture.h"

#include "pay/channels/PaymentChannelView.h"
#include "pay/gift/PresentedPayViewController.h"
#include "pay/orders/OrderCells.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/orders/CreateOrderViewController.h"
#include "pay/orders/OrderDetailViewController.h"
#include "pay/orders/PaymentOrderViewController.h"
#include "pay/orders/PurchaseResultViewController.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "pay/wallet/MyPropertyViewController.h"
#include "pay/wallet/RechargeViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "sandbox/RecordKinds.h"

namespace {

class PayFlowTest : public PayTest {
protected:
    // The booking reply goes to the screen as it came, turned into a variant map, so group id and
    // price are the server's. The stack is kept in nav_ for waitForTop.
    ConfirmOrderViewController* openConfirmation(const QJsonObject& order) {
        auto* confirm = new ConfirmOrderViewController();
        confirm->setServiceName(QStringLiteral("康复计划(季)"));
        confirm->setFromType(6);
        confirm->setOrderData(order.toVariantMap());
        nav_ = test::openInNavigation(confirm);
        return confirm;
    }
    // Polls until the top screen is a T or derived from it. An empty nav_ counts as not there yet,
    // so a stack that is gone ends in a timeout and not in a crash.
    template <class T> bool waitForTop() {
        return waitUntil([&] { return nav_ && qobject_cast<T*>(nav_->topViewController()); });
    }
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void. A failure here ends the helper only; the calling test goes on to its next check.
    void enterPassword(const QString& password) {
        ASSERT_TRUE(waitUntil([] { return test::findOnScreen<platform::TextField>(QStringLiteral("payPasswordField")) != nullptr; }));
        test::typeText(test::findOnScreen<platform::TextField>(QStringLiteral("payPasswordField")), password);
        auto* pay = test::findOnScreen<platform::Button>(QStringLiteral("payPasswordPay"));
        ASSERT_NE(pay, nullptr);
        EXPECT_EQ(pay->title(), QStringLiteral("确认支付"));
        ASSERT_TRUE(test::tap(QStringLiteral("payPasswordPay")));
    }
    // Reads one page of at most 100 rows. That is enough for comparing the ledger before and after
    // a step while it stays shorter than the page.
    int ledgerRows() {
        return int(call(KQWebHost::queryMoneyStreamRecordsUrl(), {{"pageNo", 1}, {"pageSize", 100}}, QRNRequestMethodGet).data.toArray().size());
    }
    // A QPointer turns null when the stack is destroyed, for instance between the rounds of a
    // looping test.
    QPointer<platform::NavigationController> nav_;
};

TEST_F(PayFlowTest, AlipayOrderIsPaidOnlyByTheProvidersNotificationAndOnlyOnce) {
    logIn();
    const QJsonObject order = book();
    const QString group = order.value("orderGroupId").toString();
    ConfirmOrderViewController* confirm = openConfirmation(order);
    EXPECT_EQ(confirm->channelView()->paymentButton()->currentTitle(), QStringLiteral("299.0元 确认支付"));
    ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
    ASSERT_TRUE(waitUntil([&] { return standIn().hasPendingOrder(); }));
    const QJsonObject sent = server().received(QStringLiteral("POST /ks-api/payment/deposit_booking")).back().json();
    // The default of -1 matters: channel 0 is the value expected here, and a missing field read
    // with the usual default of 0 would pass for it.
    EXPECT_EQ(sent.value("channel").toInt(-1), 0);
    EXPECT_EQ(sent.value("bankCardPaymentFromType").toInt(), 3);
    EXPECT_EQ(sent.value("orderGroupId").toString(), group);
    // The status values these tests rely on: 0 is booked and unpaid, 6 cancelled at the time
    // limit, 7 paid, 9 refunded.
    EXPECT_EQ(statusOf(group), 0) << "booked, not paid, while the payment app waits";

    // Copied while the payment is pending, because the replay below needs the very same string
    // after this payment is done.
    const QString orderString = standIn().pendingOrderString();
    // The baseline has to be taken before the confirmation. Taken later, it could already include
    // the pull that the result screen makes, and the wait for a larger count would run out.
    const std::size_t pulls = server().received(QStringLiteral("GET /ks-api/message_center/list")).size();
    standIn().confirmPending();
    ASSERT_TRUE(waitForTop<PurchaseResultViewController>());
    EXPECT_EQ(statusOf(group), 7);
    EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/paysvc/pay")).size(), 1u);
    // The result pulls the events not yet received: the new service's conversation is among them.
    EXPECT_TRUE(waitUntil([&] { return server().received(QStringLiteral("GET /ks-api/message_center/list")).size() > pulls; }));

    // The same notification again, and a second booking, change nothing.
    const int rows = ledgerRows();
    bool reported = false;
    platform::PaymentStandIn replay;
    replay.payOrder(orderString, "ksqxnimb", [&](const QVariantMap&) { reported = true; });
    replay.confirmPending();
    ASSERT_TRUE(waitUntil([&] { return reported; }));
    // Two calls reached the payment service, so the unchanged ledger below means that the repeat
    // was recognised on the server, not that it was never sent.
    EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/paysvc/pay")).size(), 2u);
    EXPECT_EQ(ledgerRows(), rows);
    // The group has status 7 by now, so a new booking for it is refused with result -32.
    const Answer second = call(KQWebHost::createRechargeUrl(), {{"orderGroupId", group}, {"channel", 0}});
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.result(), "-32");
}

TEST_F(PayFlowTest, ForgedOrWrongNotificationsPayNothing) {
    logIn();
    const QJsonObject order = book();
    const QString group = order.value("orderGroupId").toString();
    // The client names 0.01 as the amount on purpose. The order string must still say 299.00, the
    // price of the booked order.
    const Answer booking = call(KQWebHost::createRechargeUrl(), {{"orderGroupId", group}, {"channel", 0}, {"paymentAmount", 0.01}});
    ASSERT_TRUE(booking.ok);
    const QString orderString = booking.data.toObject().value("alipayRequestParam").toString();
    EXPECT_EQ(platform::PaymentStandIn::orderValue(orderString, "total_fee"), "299.00") << "the server's price, not the client's";
    const QString trade = platform::PaymentStandIn::orderValue(orderString, "out_trade_no");
    struct Case { const char* what; QJsonObject body; };
    // The first three cases name the real trade, so their refusal cannot come from an unknown
    // trade number. The third carries the sign issued for 299.00 together with an amount of 0.01.
    // The last one names a trade that was not booked.
    const Case cases[] = {
        {"no sign", {{"out_trade_no", trade}, {"total_fee", "299.00"}, {"trade_status", "TRADE_SUCCESS"}}},
        {"wrong sign", {{"out_trade_no", trade}, {"total_fee", "299.00"}, {"sign", "00"}, {"trade_status", "TRADE_SUCCESS"}}},
        {"other amount", {{"out_trade_no", trade}, {"total_fee", "0.01"}, {"sign", platform::PaymentStandIn::orderValue(orderString, "sign")},
                          {"trade_status", "TRADE_SUCCESS"}}},
        {"unknown trade", {{"out_trade_no", "T0"}, {"total_fee", "299.00"}, {"sign", "x"}, {"trade_status", "TRADE_SUCCESS"}}},
    };
    for (const Case& c : cases) {
        const Answer a = call(server().baseUrl() + "/ks-api/payment/alipay_notify", c.body);
        EXPECT_FALSE(a.ok) << c.what;
    }
    // The buyer holds the order string and its signature: sent as the provider's notification, it
    // is no proof of payment.
    const Answer forged = call(server().baseUrl() + "/ks-api/payment/alipay_notify",
                               {{"out_trade_no", trade}, {"total_fee", "299.00"}, {"trade_status", "TRADE_SUCCESS"},
                                {"sign", platform::PaymentStandIn::orderValue(orderString, "sign")}});
    EXPECT_FALSE(forged.ok);
    // Nor does the payment service take an order string whose amount was changed.
    QString cheaper = orderString;
    // Only the amount in the copy changes; the sign stays as it was issued for 299.00. The text to
    // replace must match exactly, quotes included, since replace leaves the string as it is when
    // it finds nothing.
    cheaper.replace(QStringLiteral("total_fee=\"299.00\""), QStringLiteral("total_fee=\"0.01\""));
    EXPECT_FALSE(call(server().baseUrl() + "/ks-api/paysvc/pay", {{"orderString", cheaper}}).ok);
    EXPECT_EQ(statusOf(group), 0);
    // A recharge is paid the same way: never by a notification the buyer made up.
    const Answer recharge = call(KQWebHost::createRechargeUrl(), {{"rechargeType", 1}, {"channel", 0}, {"paymentAmount", 5000}});
    // The recharge must be booked first, otherwise there would be no order string to take the
    // trade number and sign from.
    ASSERT_TRUE(recharge.ok);
    const QString rechargeOrder = recharge.data.toObject().value("alipayRequestParam").toString();
    EXPECT_FALSE(call(server().baseUrl() + "/ks-api/payment/alipay_notify",
                      {{"out_trade_no", platform::PaymentStandIn::orderValue(rechargeOrder, "out_trade_no")}, {"total_fee", "5000.00"},
                       {"trade_status", "TRADE_SUCCESS"}, {"sign", platform::PaymentStandIn::orderValue(rechargeOrder, "sign")}}).ok);
    // Asks the trade table itself and covers the order and the recharge at once. The recharge has
    // no order group, so statusOf could not tell whether it was paid.
    EXPECT_EQ(server().db().query(QStringLiteral("SELECT count(*) AS n FROM pay_trades WHERE paid = 1")).front().value("n").toInt(), 0);
}

// Only a card of the buyer pays: one bound earlier, or one the bank issued to the buyer; an invented
// number is refused and the order stays unpaid.
TEST_F(PayFlowTest, OnlyTheBuyersOwnCardPays) {
    const DemoUser buyer = logIn();
    const QJsonObject order = book();
    const QString group = order.value("orderGroupId").toString();
    // Booking on channel 1 returns the trade number that the card payment has to name. Booking
    // alone does not pay: the status is still 0 after the refused cards.
    const Answer booking = call(KQWebHost::createRechargeUrl(), {{"orderGroupId", group}, {"channel", 1}});
    ASSERT_TRUE(booking.ok);
    const QString trade = booking.data.toObject().value("outTradeNo").toString();
    // The second number is the one bound to the buyer further down. It is refused here and
    // accepted there, which shows that the binding decides and not the form of the number.
    for (const char* invented : {"000000000000", "6222020200112233445"}) {
        const Answer a = call(KQWebHost::bankCardPaymentUrl(), {{"outTradeNo", trade}, {"cardNo", invented}});
        EXPECT_FALSE(a.ok) << invented;
        EXPECT_EQ(a.result(), "-34") << invented;
    }
    EXPECT_EQ(statusOf(group), 0);
    // Binds the card by writing the record straight into the buyer's data, without going through a
    // payment.
    server().db().saveRecord(buyer.userId, sandbox::kind::bankCard,
                             QJsonObject{{"cardNo", "6222020200112233445"}, {"bankCode", "ICBC"}, {"bankName", "工商银行"}});
    // The same trade is used again, so the two refusals before must not have used it up.
    EXPECT_TRUE(call(KQWebHost::bankCardPaymentUrl(), {{"outTradeNo", trade}, {"cardNo", "6222020200112233445"}}).ok);
    EXPECT_EQ(statusOf(group), 7);
}

TEST_F(PayFlowTest, CancelledOrUnreportedPaymentShowsNoSuccess) {
    logIn();
    const QJsonObject order = book();
    const QString group = order.value("orderGroupId").toString();
    ConfirmOrderViewController* confirm = openConfirmation(order);
    ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
    ASSERT_TRUE(waitUntil([&] { return standIn().hasPendingOrder(); }));
    standIn().cancelPending();
    // Two different messages are expected in this test: this one when the payment app reports a
    // cancelled payment, the other when it reports success but the server does not confirm it.
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("支付失败"); }));
    EXPECT_EQ(statusOf(group), 0);

    // A payment app that says "paid" while the server heard nothing: the order stays unpaid.
    server().script(QStringLiteral("POST /ks-api/payment/deposit_booking"), sandbox::Reply::ok(QJsonObject{
        {"outTradeNo", "T1"}, {"total_fee", "299.00"},
        {"alipayRequestParam", "out_trade_no=\"T1\"&total_fee=\"299.00\"&notify_url=\"http://10.0.0.1:9/n\"&sign=\"x\""}}));
    // The same confirmation screen is used for a second try, so a cancelled payment must leave its
    // button working. The order string now comes from the scripted reply and names trade T1 and a
    // notify_url that is not the sandbox server's.
    ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
    ASSERT_TRUE(waitUntil([&] { return standIn().hasPendingOrder(); }));
    standIn().confirmPending();
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("支付未完成"); }));
    EXPECT_FALSE(qobject_cast<PurchaseResultViewController*>(nav_->topViewController()));
    // The app's word alone changes nothing: the group has the same status as before the first try.
    EXPECT_EQ(statusOf(group), 0);
}

TEST_F(PayFlowTest, BookingReplyWithoutOrderStringFailsAndKeepsTheGroupId) {
    logIn();
    struct Case { QJsonValue data; };
    // The first reply is an object that lacks the order string, the second is an array. Both
    // arrive as successful answers, so the failure has to come from the client's reading of the
    // data.
    const Case cases[] = {
        {QJsonObject{{"orderGroupNo", "NO-NEW"}, {"outTradeNo", "T"}}},   // no order string
        {QJsonArray{1, 2}},                                               // not an object
    };
    for (const Case& c : cases) {
        server().script(QStringLiteral("POST /ks-api/payment/deposit_booking"), sandbox::Reply::ok(c.data));
        // The view is used by itself, without a screen or a stack, so the callback's result is the
        // only outcome to wait for.
        PaymentChannelView view({0, 1, 2});
        auto order = std::make_shared<ConfirmOrderModel>();
        order->orderGroupId = "G-1";
        order->orderGroupNo = "NO-1";
        // An empty optional means that the callback has not run yet. With a plain bool, false
        // would look the same before the answer and after a failed payment.
        std::optional<bool> result;
        view.aliPayWithOrderModel(order, [&](bool ok) { result = ok; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(*result);
        // Neither reply carries a group id, so G-1 must survive. The group number is taken over
        // when the reply has one: NO-1 becomes NO-NEW in the first case.
        EXPECT_EQ(order->orderGroupId, "G-1");
        if (c.data.isObject()) { EXPECT_EQ(order->orderGroupNo, "NO-NEW"); }
        // Without an order string nothing may be handed to the payment app.
        EXPECT_FALSE(standIn().hasPendingOrder());
    }
}

TEST_F(PayFlowTest, BalancePaymentNeedsThePasswordAndEnoughMoney) {
    const DemoUser u = logIn();
    // Sets the balance to 500 and, through the default argument, the payment password to the one
    // entered below.
    fund(u, 500);
    const QJsonObject order = book();
    const QString group = order.value("orderGroupId").toString();
    ConfirmOrderViewController* confirm = openConfirmation(order);
    // The positions in the channel list match the channel numbers sent to the server: 0 is Alipay,
    // 1 the bank card, 2 the balance. Without a selection the button pays by Alipay.
    confirm->channelView()->selectChannelAt(2);
    ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
    enterPassword("123456");
    ASSERT_TRUE(waitForTop<PurchaseResultViewController>());
    EXPECT_EQ(statusOf(group), 7);
    // The order costs 299, so 500 - 299 = 201 is left.
    EXPECT_DOUBLE_EQ(available(), 201);

    // Too little left for another: refused, and nothing goes below zero.
    const QString second = book().value("orderGroupId").toString();
    // The password is right here, so the refusal comes from the money: 201 does not cover another
    // 299.
    const Answer poor = call(KQWebHost::confirmPaymentUrl(), {{"orderGroupId", second}, {"financePassword", "123456"}, {"channel", 2}});
    EXPECT_FALSE(poor.ok);
    const Answer wrong = call(KQWebHost::confirmPaymentUrl(), {{"orderGroupId", second}, {"financePassword", "000000"}, {"channel", 2}});
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(statusOf(second), 0);
    // Still 201: neither refused attempt took a part of the money.
    EXPECT_DOUBLE_EQ(available(), 201);
}

TEST_F(PayFlowTest, BankCardPaysTheOrder) {
    logIn();
    const QJsonObject order = book();
    const QString group = order.value("orderGroupId").toString();
    ConfirmOrderViewController* confirm = openConfirmation(order);
    confirm->channelView()->selectChannelAt(1);
    ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
    ASSERT_TRUE(waitForTop<PaymentOrderViewController>());
    // The cast needs no check of its own, because waitForTop has just established the type of the
    // top screen.
    auto* card = static_cast<PaymentOrderViewController*>(nav_->topViewController());
    // The test binds no card beforehand. The single bound card found at the end is therefore the
    // result of this payment.
    test::typeText(card->cardNumberField(), "6222020200001234567");
    ASSERT_TRUE(test::tap(QStringLiteral("cardPayButton")));
    ASSERT_TRUE(waitForTop<PurchaseResultViewController>());
    EXPECT_EQ(statusOf(group), 7);
    // received() lists the requests in order of arrival, so back() is the booking that the card
    // channel has just made.
    const QJsonObject sent = server().received(QStringLiteral("POST /ks-api/payment/deposit_booking")).back().json();
    EXPECT_EQ(sent.value("channel").toInt(), 1);
    // The card is bound now.
    EXPECT_EQ(call(KQWebHost::queryBindCardInfosUrl(), {}).data.toArray().size(), 1);
}

TEST_F(PayFlowTest, RefundOnceOnlyWhenPaidRefundableAndTheCallers) {
    const DemoUser u = logIn();
    fund(u, 500);
    const QJsonObject paid = book();
    const QString group = paid.value("orderGroupId").toString();
    // Paid from the balance, which drops from 500 to 201. The refund at the end has to bring it
    // back.
    ASSERT_TRUE(call(KQWebHost::confirmPaymentUrl(), {{"orderGroupId", group}, {"financePassword", "123456"}}).ok);
    const QJsonObject unpaid = book();
    const QJsonObject refundPaid{{"orderGroupId", group}, {"orderId", paid.value("orderId")}};
    const QJsonObject refundUnpaid{{"orderGroupId", unpaid.value("orderGroupId")}, {"orderId", unpaid.value("orderId")}};

    const DemoUser other = otherUser("13900000077");
    // call() sends its requests as the session user, so this switch alone makes the next refund a
    // stranger's. The switch back must follow before the other cases, or they would be refused for
    // the wrong reason.
    useUser(other);
    EXPECT_FALSE(call(KQWebHost::orderRefundUrl(), refundPaid).ok) << "not the caller's order";
    useUser(u);
    EXPECT_FALSE(call(KQWebHost::orderRefundUrl(), refundUnpaid).ok) << "not paid";
    // The group is paid and the caller's own; only the order line does not belong to it.
    EXPECT_FALSE(call(KQWebHost::orderRefundUrl(), {{"orderGroupId", group}, {"orderId", "O-other"}}).ok) << "not its line";
    EXPECT_TRUE(call(KQWebHost::orderRefundUrl(), refundPaid).ok);
    EXPECT_FALSE(call(KQWebHost::orderRefundUrl(), refundPaid).ok) << "refunded once";
    EXPECT_EQ(statusOf(group), 9);
    // 201 + 299 = 500. A second refund that went through would have given 799.
    EXPECT_DOUBLE_EQ(available(), 500);
}

TEST_F(PayFlowTest, RefundFromTheOrderDetailReloadsIt) {
    const DemoUser u = logIn();
    fund(u, 500);
    const QJsonObject paid = book();
    const QString group = paid.value("orderGroupId").toString();
    ASSERT_TRUE(call(KQWebHost::confirmPaymentUrl(), {{"orderGroupId", group}, {"financePassword", "123456"}}).ok);
    // The detail screen gets its model from the server's list, as it stands after the payment and
    // before the refund.
    const QJsonArray list = call(KQWebHost::queryOrderListUrl(), {{"orderGroupId", group}}, QRNRequestMethodGet).data.toArray();
    auto* detail = new OrderDetailViewController();
    detail->setOrderModel(model::fromJson<OrderListModel>(list.first().toObject()));
    nav_ = test::openInNavigation(detail);
    // The refund button shows that the order is on the screen. Only then is the state label read,
    // since findOnScreen gives null for something not there yet.
    ASSERT_TRUE(waitUntil([] { return test::findOnScreen<platform::Button>(QStringLiteral("orderLineRefund")) != nullptr; }));
    EXPECT_EQ(test::findOnScreen<platform::Label>(QStringLiteral("orderStateLabel"))->text(), QStringLiteral("已付款"));
    ASSERT_TRUE(test::tap(QStringLiteral("orderLineRefund")));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("确定")));
    // Looks the label up again on every poll and allows for null, because the reload may replace
    // the views between two polls.
    ASSERT_TRUE(waitUntil([] {
        auto* state = test::findOnScreen<platform::Label>(QStringLiteral("orderStateLabel"));
        return state && state->text() == QStringLiteral("已退款");
    }));
    // The model behind the screen must have been renewed too, not only the text: its line can no
    // longer be refunded.
    EXPECT_EQ(detail->orderModel().orderInfoVOs.value(0).canRefund, 0);
}

TEST_F(PayFlowTest, UnpaidOrdersAreCancelledAtTheTimeLimit) {
    // The clock is fixed before the order is booked, so the booking time and the later jumps are
    // measured on the same clock.
    useFixedClock(QDateTime::currentDateTimeUtc());
    const DemoUser u = logIn();
    fund(u, 500);
    const QString group = book().value("orderGroupId").toString();
    // The two jumps enclose the limit. After 14 minutes (840 seconds) the order is still open; 2
    // minutes later, at 16 minutes (960 seconds), it is cancelled.
    advanceClock(14 * 60);
    EXPECT_EQ(statusOf(group), 0);
    advanceClock(2 * 60);
    EXPECT_EQ(statusOf(group), 6);
    EXPECT_FALSE(call(KQWebHost::createRechargeUrl(), {{"orderGroupId", group}, {"channel", 0}}).ok);
    // Balance and password would be enough for this payment, so it is the cancelled state that
    // refuses it.
    EXPECT_FALSE(call(KQWebHost::confirmPaymentUrl(), {{"orderGroupId", group}, {"financePassword", "123456"}}).ok);
    EXPECT_DOUBLE_EQ(available(), 500);
}

TEST_F(PayFlowTest, RechargeReachesTheWalletThroughThePaymentApp) {
    logIn();
    auto* wallet = new MyPropertyViewController();
    nav_ = test::openInNavigation(wallet);
    // The user has not been given any money, so the wallet starts at 0.00. Waiting for that text
    // also makes sure that the first balance has arrived before the recharge begins.
    ASSERT_TRUE(waitUntil([&] { return wallet->balanceLabel()->text() == QStringLiteral("0.00"); }));
    wallet->buttonAction(1);
    ASSERT_TRUE(waitForTop<RechargeViewController>());
    auto* recharge = qobject_cast<RechargeViewController*>(nav_->topViewController());
    // Nothing to pay, or nothing that is an amount: said, and nothing is booked.
    ASSERT_TRUE(test::tap(recharge->channelView()->paymentButton()));
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("请输入充值金额"); }));
    // Traced by character: a, b, c, the minus and e are dropped, 1, 5, the point, 6 and 7 are
    // kept, and 8 would be a third decimal. That leaves 15.67.
    test::typeText(recharge->amountField(), "abc-1e5.678");
    EXPECT_EQ(recharge->amountField()->text(), QStringLiteral("15.67")) << "only digits and one point with two decimals";
    recharge->amountField()->clear();
    // Zero is a well-formed amount and passes the field's filter, so the button has to refuse it,
    // with another message than for an empty field.
    test::typeText(recharge->amountField(), "0.00");
    ASSERT_TRUE(test::tap(recharge->channelView()->paymentButton()));
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("充值金额必须大于0元"); }));
    // Checked after both refusals and before the first valid amount, while the list of bookings
    // must still be empty.
    EXPECT_TRUE(server().received(QStringLiteral("POST /ks-api/payment/deposit_booking")).empty());
    recharge->amountField()->clear();
    test::typeText(recharge->amountField(), "50");
    EXPECT_EQ(recharge->channelView()->paymentButton()->currentTitle(), QStringLiteral("50.0元 确认支付"));
    ASSERT_TRUE(test::tap(recharge->channelView()->paymentButton()));
    ASSERT_TRUE(waitUntil([&] { return standIn().hasPendingOrder(); }));
    const QJsonObject sent = server().received(QStringLiteral("POST /ks-api/payment/deposit_booking")).back().json();
    EXPECT_EQ(sent.value("rechargeType").toInt(), 1);
    EXPECT_DOUBLE_EQ(sent.value("paymentAmount").toDouble(), 50);
    standIn().confirmPending();
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().title == QStringLiteral("支付成功"); }));
    // The client's own copy of the balance and the server's figure are checked separately, since
    // screens read the first without asking the server.
    EXPECT_DOUBLE_EQ(KQUtils::currentUserAccountBalance(), 50);
    EXPECT_DOUBLE_EQ(available(), 50);
    // Back on the wallet it came from, which shows the new balance.
    ASSERT_TRUE(waitForTop<MyPropertyViewController>());
    EXPECT_TRUE(waitUntil([&] { return wallet->balanceLabel()->text() == QStringLiteral("50.00"); }));
}

TEST_F(PayFlowTest, BalanceTooLowIsSaidBeforeAPasswordIsAskedFor) {
    const DemoUser u = logIn();   // 0.00 and no payment password
    ConfirmOrderViewController* confirm = openConfirmation(book());
    confirm->channelView()->selectChannelAt(2);
    ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
    EXPECT_TRUE(waitUntil([] { return test::hudText() == QStringLiteral("余额不足"); }));
    // An alert at this point would mean that the user was asked about the password first, although
    // the balance of 0.00 cannot pay 299 anyway.
    EXPECT_FALSE(test::currentAlertTexts().shown) << qPrintable(test::currentAlertTexts().title);
    // Enough money but no password: now the password is what is missing.
    fund(u, 500, QString());
    platform::ProgressHUD::resetForTests();
    ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
    EXPECT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    // Title and message are joined, so it does not matter how the sentence is divided between
    // them.
    EXPECT_EQ(test::currentAlertTexts().title + test::currentAlertTexts().message, QStringLiteral("您还未设置支付密码，请设置"));
}

TEST_F(PayFlowTest, GiftIsPaidFromTheBalanceAndCreatesTheReceiversAccount) {
    const DemoUser u = logIn();
    fund(u, 1000);
    // fund changes the server's balance only. The client keeps a copy of its own, and it is set to
    // the same amount before the gift screen opens.
    KQUtils::setCurrentUserAccountBalance(1000);
    PresentedOrderModel gift;
    gift.mobile = "13911112222";
    gift.doctorId = firstDoctor();
    gift.serviceName = "康复计划(季)";
    gift.doctorServicePriceId = firstDoctor() + "-13";
    gift.payPrice = 299;
    // With this set, the pay button leads to the password field that enterPassword waits for.
    gift.exitPassword = true;
    auto* pay = new PresentedPayViewController();
    pay->setServiceModel(gift);
    nav_ = test::openInNavigation(pay);
    ASSERT_TRUE(test::tap(QStringLiteral("giftPayButton")));
    enterPassword("123456");
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().title == QStringLiteral("转赠成功"); }));
    EXPECT_FALSE(server().db().userIdForMobile("13911112222").isEmpty());
    // 1000 - 299 = 701, asked from the server.
    EXPECT_DOUBLE_EQ(available(), 701);
}

TEST_F(PayFlowTest, GiftShortfallIsRechargedInCents) {
    const DemoUser u = logIn();
    fund(u, 30.5);
    KQUtils::setCurrentUserAccountBalance(30.5);
    PresentedOrderModel gift;
    gift.mobile = "13911112222";
    gift.doctorServicePriceId = firstDoctor() + "-13";
    // The gift costs 100 and the balance is 30.5, so 69.5 is missing. The half yuan shows whether
    // the shortfall is rounded on its way to the label and the request.
    gift.payPrice = 100;
    auto* pay = new PresentedPayViewController();
    pay->setServiceModel(gift);
    nav_ = test::openInNavigation(pay);
    ASSERT_TRUE(test::tap(QStringLiteral("giftPayButton")));
    // Finding the label is not enough; it must be visible too, so a label that exists but is
    // hidden does not end the wait.
    ASSERT_TRUE(waitUntil([] { auto* l = test::findOnScreen<platform::Label>(QStringLiteral("shortfallLabel")); return l && l->isVisible(); }));
    EXPECT_EQ(test::findOnScreen<platform::Label>(QStringLiteral("shortfallLabel"))->text(), QStringLiteral("69.5元"));
    ASSERT_TRUE(test::tap(QStringLiteral("paymentButton")));
    ASSERT_TRUE(waitUntil([&] { return standIn().hasPendingOrder(); }));
    const QJsonObject sent = server().received(QStringLiteral("POST /ks-api/payment/deposit_booking")).back().json();
    EXPECT_DOUBLE_EQ(sent.value("paymentAmount").toDouble(), 69.5);
    EXPECT_EQ(sent.value("rechargeType").toInt(), 1);
    // The gift screen sends 2 here, while the order confirmation sends 3 in the same field.
    EXPECT_EQ(sent.value("bankCardPaymentFromType").toInt(), 2);
    standIn().confirmPending();
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().title == QStringLiteral("支付成功"); }));
    // 30.5 + 69.5 = 100. The recharge only fills the wallet; the gift itself has not been paid at
    // this point.
    EXPECT_DOUBLE_EQ(available(), 100);
}

TEST_F(PayFlowTest, PlanOrderGoesToPaymentOnlyWhenTheServerAsksForIt) {
    logIn();
    struct Case { QJsonObject reply; bool confirmation; };
    QJsonObject payable{{"needPay", 1}};
    payable.insert("createOrder", QJsonObject{{"orderGroupId", "G7"}, {"orderGroupNo", "NO7"}, {"price", 199}});
    // needPay decides the next screen: 0 goes straight to the result, 1 goes to the confirmation
    // with the order found under createOrder.
    const Case cases[] = {{QJsonObject{{"needPay", 0}}, false}, {payable, true}};
    for (const Case& c : cases) {
        // The scripted reply takes the place of the server's own, so the round tests how the
        // client chooses the screen and not how an order is booked.
        server().script(QStringLiteral("POST /ks-api/recovery/asthma_order"), sandbox::Reply::ok(c.reply));
        auto* order = new CreateOrderViewController();
        order->setDoctorTeamId("T1");
        nav_ = test::openInNavigation(order);
        order->submitAction();
        if (c.confirmation) {
            ASSERT_TRUE(waitForTop<ConfirmOrderViewController>());
            const auto* confirm = static_cast<ConfirmOrderViewController*>(nav_->topViewController());
            EXPECT_EQ(confirm->confirmOrderModel().orderGroupId, "G7");
            EXPECT_DOUBLE_EQ(confirm->confirmOrderModel().price, 199);
        } else {
            ASSERT_TRUE(waitForTop<PurchaseResultViewController>());
        }
        EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/recovery/asthma_order")).back().json().value("doctorTeamId").toString(), "T1");
        test::resetUi();
    }
}

// A team's plan: the offer shows each plan's price, the order waits for its payment, and only the
// paid order makes the plan the user's (stored on the server) and lists it under the team.
TEST_F(PayFlowTest, TeamPlanShowsItsPricesAndIsTheUsersOnlyOncePaid) {
    const DemoUser u = logIn();
    auto* purchase = PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorTeamId("team-1", QStringLiteral("哮喘管理团队"), 0);
    nav_ = test::openInNavigation(purchase);
    // priceOf stays empty until the offers have been loaded. Its argument is the service class,
    // the same 14 that the stored plan carries after the payment.
    ASSERT_TRUE(waitUntil([&] { return !purchase->priceOf(14).isEmpty(); }));
    EXPECT_EQ(purchase->priceOf(14), "999");
    // The plan's detail shows the first offer, by name and price, on its button.
    ASSERT_TRUE(waitUntil([&] { return test::visibleTexts(purchase->view()).contains(QStringLiteral("购买康复计划(年)(999)")); }));
    ASSERT_TRUE(test::tap(purchase->purchaseButton()));
    ASSERT_TRUE(waitForTop<ConfirmOrderViewController>());
    auto* confirm = static_cast<ConfirmOrderViewController*>(nav_->topViewController());
    EXPECT_DOUBLE_EQ(confirm->confirmOrderModel().price, 999);
    const QString group = confirm->confirmOrderModel().orderGroupId;
    EXPECT_EQ(statusOf(group), 0);
    EXPECT_TRUE(server().db().listRecords(u.userId, sandbox::kind::rehabilitation).empty()) << "not the user's before it is paid";

    ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
    ASSERT_TRUE(waitUntil([&] { return standIn().hasPendingOrder(); }));
    standIn().confirmPending();
    ASSERT_TRUE(waitForTop<PurchaseResultViewController>());
    EXPECT_EQ(statusOf(group), 7);
    const auto plans = server().db().listRecords(u.userId, sandbox::kind::rehabilitation);
    // Must be an ASSERT: front() below is undefined on an empty list.
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans.front().value("doctorTeamId").toString(), "team-1");
    EXPECT_EQ(plans.front().value("serviceClass").toInt(), 14);
    // The team's name sits on the order line, two levels down: the first group in the list, then
    // the first entry of its orderInfoVOs.
    const QJsonObject line = call(KQWebHost::queryOrderListUrl(), {{"orderGroupId", group}}, QRNRequestMethodGet)
                                 .data.toArray().first().toObject().value("orderInfoVOs").toArray().first().toObject();
    EXPECT_EQ(line.value("doctorTeamName").toString(), QStringLiteral("哮喘管理团队"));

    // Without a step of its own, "完成" returns to the root.
    static_cast<PurchaseResultViewController*>(nav_->topViewController())->finishAction();
    EXPECT_TRUE(waitUntil([&] { return nav_->viewControllers().size() == 1; }));
}

// An order paid for something that goes on (an inquiry's conversation): "完成" runs the caller's step
// with the stack, from the Alipay and the card payments alike.
TEST_F(PayFlowTest, FinishAfterPaymentRunsTheCallersStep) {
    logIn();
    for (bool byCard : {false, true}) {
        // Every round books an order of its own, since the one from the first round is already
        // paid.
        ConfirmOrderViewController* confirm = openConfirmation(book());
        // The finish step writes to this variable by reference. The round ends with resetUi while
        // the variable is still in scope.
        platform::NavigationController* finishedOn = nullptr;
        confirm->setFinishBlock([&](platform::NavigationController* nav) { finishedOn = nav; });
        if (byCard) {
            confirm->channelView()->selectChannelAt(1);
            ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
            ASSERT_TRUE(waitForTop<PaymentOrderViewController>());
            auto* card = static_cast<PaymentOrderViewController*>(nav_->topViewController());
            test::typeText(card->cardNumberField(), "6222020200001234567");
            ASSERT_TRUE(test::tap(QStringLiteral("cardPayButton")));
        } else {
            ASSERT_TRUE(test::tap(confirm->channelView()->paymentButton()));
            ASSERT_TRUE(waitUntil([&] { return standIn().hasPendingOrder(); }));
            standIn().confirmPending();
        }
        ASSERT_TRUE(waitForTop<PurchaseResultViewController>()) << byCard;
        ASSERT_TRUE(test::tap(QStringLiteral("purchaseResultDone")));
        // The step receives the stack that the payment ran on, so the caller can push or pop there
        // without keeping a pointer itself.
        EXPECT_EQ(finishedOn, nav_.data()) << byCard;
        EXPECT_GT(nav_->viewControllers().size(), 1) << "the step decides where the stack goes";
        test::resetUi();
    }
}

} // namespace
