// Roads of the doctor search and of orders and the wallet as a user meets them: a search given up
// with 取消 leaves no keyword behind (and one that finds nothing says so once), following a team counts the follower, a recharge checks its
// amount and comes back to the wallet with the new balance, and an order row claims a discount
// only where there was one.
#include "RoadFixture.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "doctor/DoctorListViewController.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/PullDownMenu.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "pay/orders/OrderCells.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "sandbox/RecordKinds.h"

namespace {

class SearchOrdersRoad : public RoadTest {
protected:
    SearchedDoctorAndTeamViewController* searchScreen() {
        return qobject_cast<SearchedDoctorAndTeamViewController*>(topScreen());
    }
    int listedDoctors() { return int(searchScreen()->doctorListViewController()->doctors().size()); }
    // One request as the signed-in user; its data (or nothing on failure).
    QJsonValue call(const QString& url, const QJsonObject& params) {
        QJsonValue out;
        bool done = false;
        auto api = KQNetWorkApi::create(params, url, QString());
        api->setRequestMethod(QRNRequestMethodPost);
        api->requestWithSuccessBlock([&](const QJsonValue& d) { out = d; done = true; }, [&](const QJsonValue&) { done = true; });
        EXPECT_TRUE(test::waitUntil([&] { return done; }));
        return out;
    }
    // The order rows on screen, by the goods they sell.
    static OrderListTableViewCell* orderRow(const QString& goods) {
        for (auto* row : platform::Window::keyWindow()->widget()->findChildren<OrderListTableViewCell*>())
            if (row->isVisible() && test::widgetText(row->findChild<QWidget*>(QStringLiteral("orderLineGoods"))) == goods) return row;
        return nullptr;
    }
};

TEST_F(SearchOrdersRoad, CancelAfterAKeywordSearchKeepsTheKeywordAndItsResults) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("找医生")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchedDoctorAndTeamViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(test::waitUntil([&] { return listedDoctors() == 4; }));
    ASSERT_TRUE(waitForText(QStringLiteral("陈静")));

    ASSERT_TRUE(tapNamed(QStringLiteral("doctorSearchButton")));   // the magnifier
    // Nothing found: the no-result row with its picture, and no second, empty-list picture.
    ASSERT_TRUE(searchFor(QStringLiteral("xyzqwe")));
    ASSERT_TRUE(waitForText(QStringLiteral("未找到与")));
    EXPECT_TRUE(waitForText(QStringLiteral("xyzqwe")));
    settle(50);
    EXPECT_EQ(shown(QStringLiteral("tableEmptyImage")), nullptr);
    ASSERT_TRUE(tapNamed(QStringLiteral("searchTextField")));
    ASSERT_TRUE(searchFor(QStringLiteral("李明")));
    ASSERT_TRUE(gone(QStringLiteral("陈静")));
    EXPECT_EQ(listedDoctors(), 1);

    // 取消: the strip goes; the list stays as searched, nothing is asked again.
    const auto sent = server().received(QStringLiteral("GET /ks-api/search/list")).size();
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    ASSERT_TRUE(waitForText(QStringLiteral("医生团队")));
    settle(100);
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/search/list")).size(), sent);
    EXPECT_EQ(listedDoctors(), 1);
    EXPECT_FALSE(shown(QStringLiteral("陈静")));

    // A sort afterwards sorts the searched doctors: the keyword stays with the list.
    ASSERT_TRUE(tapText(QStringLiteral("智能排序")));
    ASSERT_TRUE(tapText(QStringLiteral("价格从低到高")));
    ASSERT_TRUE(waitForText(QStringLiteral("价格从低到高")));
    ASSERT_TRUE(test::waitUntil([&] {
        const auto sent = server().received(QStringLiteral("GET /ks-api/search/list"));
        return sent.back().query.queryItemValue("sortType") == QStringLiteral("1");
    }));
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/search/list")).back().query.queryItemValue("keyword", QUrl::FullyDecoded),
              QStringLiteral("李明"));
    ASSERT_TRUE(test::waitUntil([&] { return listedDoctors() == 1; }));

    // Opening the search again shows the keyword still in the field.
    ASSERT_TRUE(tapNamed(QStringLiteral("doctorSearchButton")));
    ASSERT_TRUE(test::waitUntil([] { return field(QStringLiteral("输入搜索内容")) != nullptr; }));
    EXPECT_EQ(field(QStringLiteral("输入搜索内容"))->text(), QStringLiteral("李明"));
}

TEST_F(SearchOrdersRoad, FollowingATeamCountsTheFollower) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("哮喘管理团队")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorTeamDetailViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("0  粉丝")));
    ASSERT_TRUE(tapNamed(QStringLiteral("teamCollect")));
    EXPECT_TRUE(waitForText(QStringLiteral("1  粉丝")));
    EXPECT_EQ(server().db().listRecords(u.userId, sandbox::kind::teamAttention).size(), 1u);

    // Opened again, the page shows the count the server keeps.
    ASSERT_TRUE(tapNamed(QStringLiteral("teamBack")));
    ASSERT_TRUE(tapText(QStringLiteral("哮喘管理团队")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorTeamDetailViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("1  粉丝")));
    ASSERT_TRUE(tapNamed(QStringLiteral("teamCollect")));   // and unfollowing takes it back
    EXPECT_TRUE(waitForText(QStringLiteral("0  粉丝")));
    EXPECT_TRUE(server().db().listRecords(u.userId, sandbox::kind::teamAttention).empty());
}

TEST_F(SearchOrdersRoad, ARechargeChecksItsAmountAndComesBackToTheWallet) {
    usePaymentApp();
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("我的资产")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MyPropertyViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("0.00")));
    ASSERT_TRUE(tapText(QStringLiteral("充值")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("RechargeViewController"))) << qPrintable(topClass());

    // 确认支付 without an amount says what is missing.
    ASSERT_TRUE(tapText(QStringLiteral("0.0元 确认支付")));
    EXPECT_TRUE(test::waitUntil([] { return test::hudText() == QStringLiteral("请输入充值金额"); }));
    // What is not an amount does not get into the field.
    ASSERT_TRUE(typeInto(QStringLiteral("请输入充值金额"), QStringLiteral("abc-1e5")));
    EXPECT_EQ(field(QStringLiteral("请输入充值金额"))->text(), QStringLiteral("15"));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入充值金额"), QStringLiteral("0")));
    ASSERT_TRUE(tapText(QStringLiteral("0.0元 确认支付")));
    EXPECT_TRUE(test::waitUntil([] { return test::hudText() == QStringLiteral("充值金额必须大于0元"); }));
    EXPECT_EQ(receivedCount(QStringLiteral("POST /ks-api/payment/deposit_booking")), 0u);

    ASSERT_TRUE(typeInto(QStringLiteral("请输入充值金额"), QStringLiteral("50")));
    ASSERT_TRUE(payInTheApp());
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    // Back on the wallet, with the money on it.
    ASSERT_TRUE(waitForScreen(QStringLiteral("MyPropertyViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("50.00")));
}

TEST_F(SearchOrdersRoad, OrderRowsStrikeThroughOnlyARealDiscount) {
    startSignedInAsDemo();
    const auto doctors = server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false);
    QString inquiring;   // a doctor who answers inquiries, sold at its list price
    for (const QJsonObject& d : doctors)
        if (d.value(QStringLiteral("inquiryOpen")).toInt() == 1) inquiring = d.value(QStringLiteral("doctorId")).toString();
    ASSERT_FALSE(inquiring.isEmpty());
    ASSERT_TRUE(call(KQWebHost::orderBookingUrl(), {{"doctorServicePriceId", inquiring + QStringLiteral("-0")}}).isObject());
    ASSERT_TRUE(call(KQWebHost::orderBookingUrl(), {{"doctorServicePriceId", inquiring + QStringLiteral("-12")}}).isObject());

    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("订单管理")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("OrderViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(test::waitUntil([] { return orderRow(QStringLiteral("在线咨询")) && orderRow(QStringLiteral("康复计划(年)")); }));
    OrderListTableViewCell* inquiry = orderRow(QStringLiteral("在线咨询"));
    EXPECT_FALSE(inquiry->originalCostLabel()->isVisible()) << qPrintable(inquiry->originalCostLabel()->text());
    EXPECT_TRUE(inquiry->discountPriceLabel()->isVisible());
    OrderListTableViewCell* plan = orderRow(QStringLiteral("康复计划(年)"));
    EXPECT_EQ(plan->discountPriceLabel()->text(), QStringLiteral("￥999"));
    EXPECT_TRUE(plan->originalCostLabel()->isVisible());
    EXPECT_TRUE(plan->originalCostLabel()->text().contains(QStringLiteral("1200")));

    // The detail's order number stands on its caption's line.
    tapAt(plan);
    settle();
    ASSERT_TRUE(waitForScreen(QStringLiteral("OrderDetailViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("订单编号:")));
    QWidget* caption = shown(QStringLiteral("订单编号:"));
    QWidget* number = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        number = platform::Window::keyWindow()->widget()->findChild<QWidget*>(QStringLiteral("orderNumberText"));
        return number && !test::widgetText(number).isEmpty();
    }));
    QWidget* top = platform::Window::keyWindow()->widget();
    EXPECT_EQ(caption->mapTo(top, caption->rect().center()).y(), number->mapTo(top, number->rect().center()).y());
    EXPECT_TRUE(test::widgetText(number).startsWith(QStringLiteral("NO")));
}

} // namespace
