// A patient cancels the payment of his inquiry, goes back and sends the form again: the same
// order comes back to be paid, he pays it and the conversation opens; the order book holds that
// one order, paid.
#include "RoadFixture.h"

#include "pay/orders/ConfirmOrderViewController.h"
#include "sandbox/RecordKinds.h"

#include <QAbstractButton>
#include <QDate>
#include <QTimeZone>

namespace {

class UnpaidInquiryRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        usePaymentApp();
    }
    static QString labelText(const char* objectName) {
        for (QWidget* w : topScreen()->view()->findChildren<QWidget*>(QString::fromLatin1(objectName)))
            if (w->isVisible()) return test::widgetText(w);
        return {};
    }
    // The payment app opens on the order on screen and the user cancels there.
    static bool cancelInThePaymentApp() {
        return openThePaymentApp() && tapAlertButton(QStringLiteral("取消")) && test::waitUntil([] { return test::hudText() == QStringLiteral("支付失败"); });
    }
    static bool sendTheForm() {
        return tapText(QStringLiteral("发送")) && tapAlertButton(QStringLiteral("发送")) && waitForScreen(QStringLiteral("ConfirmOrderViewController"));
    }
};

TEST_F(UnpaidInquiryRoad, ACancelledPaymentLeadsBackToPayingTheSameOrder) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("在线咨询")));
    ASSERT_TRUE(tapText(QStringLiteral("发起问诊(30.0元)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectVisitTypeViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("简易问诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SimpleInquiryViewController"))) << qPrintable(topClass());
    QPlainTextEdit* box = typeIntoTextBox(QStringLiteral("cough at night"));
    ASSERT_TRUE(box);

    // The order to confirm: the service, its number and 30 yuan. The user cancels the payment.
    ASSERT_TRUE(sendTheForm()) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("订单确认")));
    EXPECT_EQ(labelText("confirmServiceName"), QStringLiteral("问诊咨询"));
    EXPECT_EQ(labelText("confirmAmount"), QStringLiteral("30.00元"));
    const QString orderNo = labelText("confirmOrderNo");
    ASSERT_FALSE(orderNo.isEmpty());
    ASSERT_TRUE(cancelInThePaymentApp());
    EXPECT_EQ(topClass(), QStringLiteral("ConfirmOrderViewController"));

    // Back on the form, its text kept; sending again opens the same order, not "问诊表格已提交".
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("SimpleInquiryViewController"))) << qPrintable(topClass());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("cough at night"));
    ASSERT_TRUE(sendTheForm()) << qPrintable(topClass()) << ' ' << qPrintable(test::hudText());
    EXPECT_NE(test::hudText(), QStringLiteral("问诊表格已提交"));
    EXPECT_EQ(labelText("confirmOrderNo"), orderNo);
    EXPECT_EQ(labelText("confirmAmount"), QStringLiteral("30.00元"));

    // Paid, the conversation opens with what he wrote.
    ASSERT_TRUE(payInTheApp());
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("InquiryAdviceViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("cough at night")); }));

    // The order book: that one order, paid; the inquiry is paid.
    const std::vector<QJsonObject> inquiries = server().db().listRecords(u.userId, sandbox::kind::inquiry);
    ASSERT_FALSE(inquiries.empty());
    EXPECT_TRUE(inquiries.front().value(QStringLiteral("paid")).toBool());
    const QString inquiryId = inquiries.front().value(QStringLiteral("inquiryId")).toString();
    const auto orders = server().db().query(QStringLiteral("SELECT serialNumber, status FROM pay_orders WHERE json_extract(line, '$.businessDataId') = ?"),
                                            {inquiryId});
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders.front().value(QStringLiteral("serialNumber")).toString(), orderNo);
    EXPECT_EQ(orders.front().value(QStringLiteral("status")).toInt(), 7);

    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("订单管理")));
    EXPECT_TRUE(waitForText(QStringLiteral("订单编号: ") + orderNo));
    EXPECT_TRUE(waitForText(QStringLiteral("已付款")));
    EXPECT_FALSE(showsTextContaining(QStringLiteral("未支付")));
}

} // namespace

namespace {

// The same patient comes back another way: from the doctor's page, as a user does after he left the
// form. While its order can be paid, 发起问诊 leads through the form to that same order; once it
// lapsed, the old inquiry no longer blocks him and a new order is booked.
class UnpaidInquiryFromDoctorPageRoad : public UnpaidInquiryRoad {
protected:
    // From the 问医 tab to 王芳's simple inquiry form, sent: gives the order number on screen.
    static QString sendASimpleInquiryToWangFang(const QString& text) {
        while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}
        if (!tapTab(QStringLiteral("问医")) || !tapText(QStringLiteral("王芳"))) return {};
        if (!waitForScreen(QStringLiteral("DoctorDetailedViewController"))) return {};
        // Never paid, the inquiry is not running on the doctor's page.
        if (!waitForText(QStringLiteral("已开启"))) return {};
        EXPECT_FALSE(showsTextContaining(QStringLiteral("正在进行")));
        if (!tapText(QStringLiteral("在线咨询"))) return {};
        if (!tapText(QStringLiteral("发起问诊(20.0元)"))) return {};
        EXPECT_FALSE(test::hudText().contains(QStringLiteral("医生暂未回复")));
        if (!waitForScreen(QStringLiteral("SelectVisitTypeViewController"))) return {};
        if (!tapText(QStringLiteral("简易问诊")) || !waitForScreen(QStringLiteral("SimpleInquiryViewController"))) return {};
        if (!typeIntoTextBox(text)) return {};
        if (!tapText(QStringLiteral("发送")) || !tapAlertButton(QStringLiteral("发送"))) return {};
        if (!waitForScreen(QStringLiteral("ConfirmOrderViewController"))) return {};
        waitForText(QStringLiteral("20.00元"));
        return labelText("confirmOrderNo");
    }
    size_t ordersOf(const QString& userId) {
        return server().db().query(QStringLiteral("SELECT groupId FROM pay_orders WHERE userId = ?"), {userId}).size();
    }
};

TEST_F(UnpaidInquiryFromDoctorPageRoad, TheDoctorsPageLeadsBackToTheOrderWhilePayableAndStartsAfreshOnceItLapsed) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    const AppTest::DemoUser u = startSignedInAsDemo();
    const QString first = sendASimpleInquiryToWangFang(QStringLiteral("cough"));
    ASSERT_FALSE(first.isEmpty()) << qPrintable(topClass()) << ' ' << qPrintable(test::hudText());
    ASSERT_TRUE(cancelInThePaymentApp());

    // Back from the doctor's page: no "医生暂未回复" dead end, the same order to pay.
    const QString again = sendASimpleInquiryToWangFang(QStringLiteral("cough at night"));
    ASSERT_FALSE(again.isEmpty()) << qPrintable(topClass()) << ' ' << qPrintable(test::hudText());
    EXPECT_EQ(again, first);
    EXPECT_EQ(ordersOf(u.userId), 1u);
    ASSERT_TRUE(cancelInThePaymentApp());

    // Fifteen minutes on the order lapsed: the page starts a new inquiry with a new order, which pays.
    advanceClock(16 * 60);
    const QString renewed = sendASimpleInquiryToWangFang(QStringLiteral("still coughing"));
    ASSERT_FALSE(renewed.isEmpty()) << qPrintable(topClass()) << ' ' << qPrintable(test::hudText());
    EXPECT_NE(renewed, first);
    ASSERT_TRUE(payInTheApp());
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("InquiryAdviceViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("still coughing")); }));

    // Now it is with the doctor: her page says so.
    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}
    ASSERT_TRUE(tapText(QStringLiteral("王芳")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController")));
    EXPECT_TRUE(waitForText(QStringLiteral("正在进行")));
}

} // namespace
