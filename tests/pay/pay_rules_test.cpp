// The payment rules that need no server: the payment client's result, the order-info string, the
// order status texts, the request parameters of an order, money in cents and the stand-in's reading
// of an order string.
#include "pay/PayRules.h"
#include "platform/services/outside/PaymentStandIn.h"

#include <QJsonArray>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Both halves have to hold: the status has to read as 9000 and the result string has to contain an
// item success whose value is "true", quotes included. The rows with 6001 and with an empty result
// each miss one half. The last row shows that blanks around the status don't matter.
TEST(PayRules, AlipayResultSucceedsOnlyWithStatus9000AndQuotedTrue) {
    struct Case { const char* status; const char* result; bool success; };
    const Case cases[] = {
        {"9000", "partner=\"1\"&success=\"true\"&sign=\"a=b=c\"", true},
        {"9000", "success=\"true\"", true},
        {"9000", "success=true", false},                        // not in double quotes
        {"9000", "success=\"false\"", false},
        {"6001", "success=\"true\"", false},                    // cancelled
        {"4000", "", false},
        {"9000", "", false},
        {"9000", "success=\"true\"=x", false},                  // three parts: not an item
        {"abc", "success=\"true\"", false},
        {" 9000 ", "out_trade_no=\"T1\"&success=\"true\"", true},
    };
    for (const Case& c : cases) {
        const QVariantMap r{{"resultStatus", QString::fromLatin1(c.status)}, {"result", QString::fromUtf8(c.result)}};
        EXPECT_EQ(payrules::isAlipaySuccess(r), c.success) << c.status << " " << c.result;
    }
}

// The string is cut at each "&" first and at "=" second, so the sign's own "&" ends it early: the
// pieces are sign="x=y and z", and the two-character rest is dropped as too short. An "=" inside
// the sign is kept, whereas in body=a=b it makes a third part and the item is left out.
TEST(PayRules, AlipayResultItemsKeepTheSignWholeAndSkipShortItems) {
    const QVariantMap items = payrules::parseAlipayResult(QStringLiteral("a=\"1\"&sign=\"x=y&z\"&subject=\"药\"&body=a=b"));
    EXPECT_FALSE(items.contains("a"));                           // 5 characters or fewer
    EXPECT_EQ(items.value("sign").toString(), QStringLiteral("\"x=y"));   // whole up to the next "&"
    EXPECT_EQ(items.value("subject").toString(), QStringLiteral("\"药\""));
    EXPECT_FALSE(items.contains("body"));                        // three parts
}

TEST(PayRules, OrderInfoStringListsSetFieldsInOrderWithoutTheSignature) {
    struct Case { KQPayOrder order; QString expected; };
    KQPayOrder full;
    full.partner = "P"; full.seller = "S"; full.tradeNO = "T"; full.productName = "N"; full.productDescription = "D";
    full.amount = "0.01"; full.notifyURL = "http://127.0.0.1/n"; full.service = "svc"; full.paymentType = "1";
    full.inputCharset = "utf-8"; full.itBPay = "30m"; full.showUrl = "m.x"; full.rsaDate = "2026"; full.appID = "A";
    // Both are set so that the checks at the end mean something: the string is what gets signed,
    // and neither the signature nor the key may turn up in it.
    full.alipaySign = "SECRET"; full.privateKey = "KEY";
    full.extraParams = {{"k", "v"}};
    // Each field after the partner brings its own leading "&", so an order without a partner
    // starts with one: &out_trade_no="T"&total_fee="5".
    KQPayOrder noPartner;
    noPartner.tradeNO = "T";
    noPartner.amount = "5";
    const Case cases[] = {
        {full, "partner=\"P\"&seller_id=\"S\"&out_trade_no=\"T\"&subject=\"N\"&body=\"D\"&total_fee=\"0.01\""
               "&notify_url=\"http://127.0.0.1/n\"&service=\"svc\"&payment_type=\"1\"&_input_charset=\"utf-8\""
               "&it_b_pay=\"30m\"&show_url=\"m.x\"&sign_date=\"2026\"&app_id=\"A\"&k=\"v\""},
        {noPartner, "&out_trade_no=\"T\"&total_fee=\"5\""},
        {KQPayOrder(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.order.description(), c.expected);
    EXPECT_FALSE(full.description().contains("SECRET"));
    EXPECT_FALSE(full.description().contains("KEY"));
}

// The status arrives as text and has to be a whole number once blanks are trimmed: " 7 " counts as
// 7, "7x" and the empty text are unknown. Some codes share a text, such as 2 with 4, 3 with 5 and
// 9 with 10.
TEST(PayRules, OrderStatusTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "未支付"}, {"1", "未开始"}, {"2", "进行中"}, {"4", "进行中"}, {"3", "已结束"}, {"5", "已结束"},
        {"6", "已取消"}, {"7", "已付款"}, {"8", "退款中"}, {"9", "已退款"}, {"10", "已退款"}, {"11", "退款失败"},
        {"12", "未知"}, {"-1", "未知"}, {"", "未知"}, {"abc", "未知"}, {"7x", "未知"}, {" 7 ", "已付款"},
    };
    for (const auto& c : cases) EXPECT_EQ(payrules::orderStatusText(QString::fromLatin1(c.first)), QString::fromUtf8(c.second)) << c.first;
}

TEST(PayRules, ConfirmOrderParamsSendTheChannelAsChannelAndOnlySetFields) {
    CreateOrderModel created = model::fromJson<CreateOrderModel>(QJsonObject{
        {"orderGroupId", "G1"}, {"orderGroupNo", "NO1"}, {"price", "12.5"}, {"ksCoin", 3}, {"needPay", 1}});
    // The confirmation takes over the group's id and number, the price and the coins from the
    // created order. The price came as the text "12.5" and is a number from here on.
    ConfirmOrderModel m = created.getConfirmOrderModel();
    EXPECT_EQ(m.orderGroupId, "G1");
    EXPECT_EQ(m.orderGroupNo, "NO1");
    EXPECT_DOUBLE_EQ(m.price, 12.5);
    EXPECT_EQ(m.ksCoin, 3);
    QJsonObject p = m.toParams();
    EXPECT_FALSE(p.contains("channel")) << "no channel chosen yet";
    EXPECT_FALSE(p.contains("financePassword"));
    m.paymentChannel = PaymentChannel::kAlipay;
    // The null second argument leaves userOuterData out of the object altogether; with "u" the key
    // is there, as the last check shows.
    m.businessDatas = ConfirmOrderModel::createBusinessDatasWithBusinessDataId("F1", QString());
    p = m.toParams();
    // Alipay is channel 0, so zero has to be sent and can't stand for "not chosen". The default of
    // -1 tells a missing key from a real 0.
    EXPECT_EQ(p.value("channel").toInt(-1), 0);
    EXPECT_FALSE(p.contains("paymentChannel"));
    EXPECT_EQ(p.value("businessDatas").toArray(), (QJsonArray{QJsonObject{{"businessDataId", "F1"}}}));
    EXPECT_EQ(ConfirmOrderModel::createBusinessDatasWithBusinessDataId("F1", "u"),
              (QJsonArray{QJsonObject{{"businessDataId", "F1"}, {"userOuterData", "u"}}}));
}

// Amounts are compared in whole cents, so 0.1 + 0.2, which is slightly more than 0.3 as a double,
// still gives 30. A shortfall is price less balance and stops at 0 when the balance is larger, as
// with 10 and 20.
TEST(PayRules, MoneyInCentsAndDates) {
    EXPECT_DOUBLE_EQ(payrules::shortfall(100, 30.5), 69.5);
    EXPECT_DOUBLE_EQ(payrules::shortfall(0.3, 0.1), 0.2);      // not 0.19999999999999998
    EXPECT_DOUBLE_EQ(payrules::shortfall(10, 20), 0);
    EXPECT_EQ(payrules::cents(0.1 + 0.2), 30);
    EXPECT_EQ(payrules::monthDay("2026-03-07 10:00:00"), "03-07");
    // Text too short to hold a day gives an empty string, not a part of a date.
    EXPECT_EQ(payrules::monthDay("2026-03"), "");
    EXPECT_EQ(payrules::monthDay(""), "");
    // Each line takes 98 and a refundable one 30 more for its button: 98 + 128 + 98 = 324.
    QList<OrderInfoVOModel> lines(3);
    lines[1].canRefund = 1;
    EXPECT_DOUBLE_EQ(payrules::linesTableHeight(lines), 3 * 98 + 30);
}

// Values come back without their quotes, and a key that is not in the order gives an empty string.
TEST(PayRules, StandInReadsTheOrderStringAndNotifiesOnlyLoopback) {
    const QString order = QStringLiteral("partner=\"P\"&out_trade_no=\"T9\"&total_fee=\"1.00\"&notify_url=\"http://127.0.0.1:8/n\"&sign=\"abc\"");
    EXPECT_EQ(platform::PaymentStandIn::orderValue(order, "out_trade_no"), "T9");
    EXPECT_EQ(platform::PaymentStandIn::orderValue(order, "sign"), "abc");
    EXPECT_EQ(platform::PaymentStandIn::orderValue(order, "subject"), "");
    const std::pair<const char*, bool> urls[] = {
        {"http://127.0.0.1:8080/ks-api/payment/alipay_notify", true}, {"https://127.0.0.1/n", true},
        {"http://localhost/n", false}, {"http://10.0.0.1/n", false}, {"http://127.0.0.1.example.com/n", false},
        {"ftp://127.0.0.1/n", false}, {"http://user@127.0.0.1/n", false}, {"", false},
    };
    for (const auto& u : urls) EXPECT_EQ(platform::PaymentStandIn::isNotifiable(QUrl(QString::fromLatin1(u.first))), u.second) << u.first;
}

} // namespace
