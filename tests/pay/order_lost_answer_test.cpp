// An asthma management order submitted while the network loses the server's answer: one order,
// and the user goes on to pay the order the server booked. Through a fault proxy on loopback.
#include "pay_fixture.h"

#include "core/request/KQNetWorkApi.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/orders/CreateOrderViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "sandbox/RecordKinds.h"
#include "support/LostAnswerNetwork.h"

namespace {

using testsupport::FaultProxy;

// Submits plan orders through a proxy that stands between the client and the sandbox server and
// spoils the server's reply, then compares what the user sees with what the database holds. The
// login comes before the proxy starts. A test sets a fault for the order path, submits from a new
// order screen and counts the user's stored orders directly in the database, so a double booking
// shows even when the screen looks right.
class OrderLostAnswerTest : public PayTest {
protected:
    void SetUp() override {
        PayTest::SetUp();
        m_userId = logIn().userId;
        m_proxy = testsupport::startLostAnswerNetwork(server().port());
        ASSERT_TRUE(m_proxy);
    }
    void TearDown() override {
        testsupport::endLostAnswerNetwork();
        PayTest::TearDown();
        // The proxy goes last: the base teardown still runs the event loop and resets the screens.
        m_proxy.reset();
    }
    std::size_t stored() { return server().db().listRecords(m_userId, sandbox::kind::planAsthmaOrder).size(); }
    CreateOrderViewController* openOrder(platform::NavigationController** nav) {
        auto* order = new CreateOrderViewController();
        order->setDoctorTeamId(QStringLiteral("T1"));
        *nav = test::openInNavigation(order);
        return order;
    }
    // The paid service: the server books an order to be paid and the confirmation comes next.
    static bool resultShown(platform::NavigationController* nav) {
        return qobject_cast<ConfirmOrderViewController*>(nav->topViewController()) != nullptr;
    }
    QString m_userId;
    std::unique_ptr<FaultProxy> m_proxy;
};

TEST_F(OrderLostAnswerTest, OrderWhoseAnswerIsLostIsBookedOnce) {
    std::size_t expected = stored();
    for (const auto& c : FaultProxy::kLostAnswers) {
        SCOPED_TRACE(c.name);
        // The proxy's count runs on over the whole test, so a round is judged by the difference.
        const int sentBefore = m_proxy->forwarded(QStringLiteral("POST"), QStringLiteral("/ks-api/recovery/asthma_order"));
        m_proxy->fault(QStringLiteral("POST"), QStringLiteral("/ks-api/recovery/asthma_order"), c.mode);
        platform::NavigationController* nav = nullptr;
        openOrder(&nav)->submitAction();
        EXPECT_TRUE(waitUntil([&] { return resultShown(nav); }, 15000)) << platform::ProgressHUD::currentText().toStdString();
        // The expectation grows by one per round: from an empty store it is 1, then 2. A repeat
        // booked as a new order would make the count one too high.
        EXPECT_EQ(stored(), ++expected);
        EXPECT_GE(m_proxy->forwarded(QStringLiteral("POST"), QStringLiteral("/ks-api/recovery/asthma_order")) - sentBefore, 2) << "the server saw it again";
        test::resetUi();
    }
}

TEST_F(OrderLostAnswerTest, SecondSubmitAfterAnUnansweredOneBooksNothingNew) {
    // This fault stays on until clearFaults, so the client's own repeats lose their answers too
    // and it has to give up with a message.
    m_proxy->fault(QStringLiteral("POST"), QStringLiteral("/ks-api/recovery/asthma_order"), FaultProxy::Half,
                   FaultProxy::kEvery);
    platform::NavigationController* nav = nullptr;
    CreateOrderViewController* order = openOrder(&nav);
    order->submitAction();
    ASSERT_TRUE(waitUntil([] { return platform::ProgressHUD::currentText() == KQNetWorkApi::kAnswerLostMessage; }, 15000))
        << platform::ProgressHUD::currentText().toStdString();
    // The order is booked already, although the client knows nothing of it.
    EXPECT_EQ(stored(), 1u);
    EXPECT_FALSE(resultShown(nav));

    m_proxy->clearFaults();
    // The same screen submits again, and the result must lead to the order booked the first time.
    order->submitAction();
    EXPECT_TRUE(waitUntil([&] { return resultShown(nav); }));
    EXPECT_EQ(stored(), 1u);
}

} // namespace
