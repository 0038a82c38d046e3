// The payment service and withdrawals refuse what the real ones refuse: a payment with the order
// string alone (no payer, or another user as the payer), and money sent to a card that is not the
// user's.
#include "pay_fixture.h"

#include "support/HttpClient.h"

namespace {

class PayServiceGuardTest : public PayTest {
protected:
    // A recharge booked for the session user: its order string, as the payment sheet holds it.
    QString bookedRecharge(double yuan) {
        const Answer a = call(KQWebHost::createRechargeUrl(), {{"rechargeType", 1}, {"channel", 0}, {"paymentAmount", yuan}});
        EXPECT_TRUE(a.ok);
        return a.data.toObject().value("alipayRequestParam").toString();
    }
    std::unique_ptr<testsupport::HttpCall> payAtService(const QString& orderString, const QString& accessToken) {
        testsupport::HeaderList headers{{"Content-Type", "application/json"}};
        if (!accessToken.isEmpty()) headers.append({"accessToken", accessToken.toUtf8()});
        return testsupport::http("POST", server().baseUrl() + "/ks-api/paysvc/pay",
                                 QJsonDocument(QJsonObject{{"orderString", orderString}}).toJson(QJsonDocument::Compact), headers);
    }
    int paidTrades() {
        return server().db().query(QStringLiteral("SELECT count(*) AS n FROM pay_trades WHERE paid = 1")).front().value("n").toInt();
    }
};

TEST_F(PayServiceGuardTest, TheServicePaysOnlyForTheBuyerItself) {
    const DemoUser buyer = logIn();
    const double before = available();
    const QString orderString = bookedRecharge(999);
    ASSERT_FALSE(orderString.isEmpty());
    const DemoUser stranger = otherUser(QStringLiteral("13900000301"));
    struct Case { const char* who; QString token; };
    for (const Case& c : {Case{"no payer at all", QString()}, Case{"an unknown token", QStringLiteral("forged")},
                          Case{"another user", stranger.accessToken}}) {
        const auto paid = payAtService(orderString, c.token);
        ASSERT_TRUE(paid->isFinished());
        EXPECT_NE(paid->result(), "1") << c.who;
    }
    EXPECT_EQ(paidTrades(), 0);
    EXPECT_DOUBLE_EQ(available(), before);

    // The payment sheet confirms as the signed-in buyer: then the service pays and the wallet grows.
    ASSERT_EQ(payAtService(orderString, buyer.accessToken)->result(), "1");
    EXPECT_EQ(paidTrades(), 1);
    EXPECT_DOUBLE_EQ(available(), before + 999);
}

TEST_F(PayServiceGuardTest, MoneyLeavesOnlyToTheUsersOwnCard) {
    const DemoUser u = logIn();
    fund(u, 10);
    auto withdraw = [&](const QString& cardNo) {
        return call(KQWebHost::createWithdrawalsManualLaborApplyUrl(),
                    {{"financePassword", "123456"}, {"paymentAmount", 5}, {"payeeAccountNo", cardNo},
                     {"bankCode", "ICBC"}, {"bankName", QStringLiteral("工商银行")}});
    };
    // A number nobody issued to the user takes nothing, and is not bound by trying.
    const Answer invented = withdraw(QStringLiteral("6222000011112222333"));
    EXPECT_FALSE(invented.ok);
    EXPECT_EQ(invented.result(), "-34");
    EXPECT_DOUBLE_EQ(available(), 10);
    EXPECT_TRUE(server().db().query(QStringLiteral("SELECT * FROM pay_cards WHERE cardNo = '6222000011112222333'")).empty());
    // The card the bank issued to the user takes it.
    EXPECT_TRUE(withdraw(QStringLiteral("6222020200001234567")).ok);
    EXPECT_DOUBLE_EQ(available(), 5);
}

} // namespace
