// Roads of orders and payments: every order of the list opens by a tap in its middle; a health
// plan is bought from a team's page through order confirmation and payment; a check-in's reward
// reaches the user's figures.
#include "RoadFixture.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "platform/ui/views/TableView.h"
#include "support/HttpClient.h"
#include "sandbox/RecordKinds.h"

#include <QJsonArray>
#include <memory>

namespace {

// Drives the screens by taps and then compares what they show with what the sandbox server stored
// or received, so a test fails when either side is wrong. Orders can be set up by direct requests
// through call(), which spares a test the purchase screens when only the order list matters.
class OrdersRoad : public RoadTest {
protected:
    void SetUp() override {
        // The base goes first: usePaymentApp() works on the fixture that RoadTest::SetUp() has
        // prepared.
        RoadTest::SetUp();
        usePaymentApp();
    }
    // One request as the signed-in user; its data (or nothing on failure).
    QJsonValue call(const QString& url, const QJsonObject& params, qint64 method = QRNRequestMethodPost) {
        // Both callbacks set done, so a refused request ends the wait just as an answered one
        // does. Only success fills out; after a refusal it is still a null QJsonValue, for which
        // isObject() is false, and that is how callers notice.
        QJsonValue out;
        bool done = false;
        auto api = KQNetWorkApi::create(params, url, QString());
        api->setRequestMethod(method);
        api->requestWithSuccessBlock([&](const QJsonValue& d) { out = d; done = true; }, [&](const QJsonValue&) { done = true; });
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions return without a value and
        // so do not compile in a function that returns one.
        EXPECT_TRUE(test::waitUntil([&] { return done; }));
        return out;
    }
    QString seededDoctorId() {
        // The first doctor in the list is enough, as the caller only needs an id that exists. With
        // no doctor stored the result is an empty string.
        const auto doctors = server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false);
        return doctors.empty() ? QString() : doctors.front().value(QStringLiteral("doctorId")).toString();
    }
    // Taps the middle of a widget as a finger would: whatever lies on top there takes the tap.
    static void tapMiddleOf(QWidget* w) {
        tapAt(w);
        // Lets the app work through the tap before the caller looks at the screen.
        settle();
    }
};

// The three orders are booked by requests, not through the purchase screens, so the list is sure
// to have a row in each section the loop visits.
TEST_F(OrdersRoad, EveryOrderOpensByATapInTheMiddleOfItsRow) {
    startSignedInAsDemo();
    const QString doctorId = seededDoctorId();
    // Each price id is the doctor's id with a suffix: doctor "d1" gives "d1-12", "d1-13" and
    // "d1-11". A refused booking stops the test here, where the cause is plain, and not later at a
    // missing row.
    for (const char* cls : {"-12", "-13", "-11"})
        ASSERT_TRUE(call(KQWebHost::orderBookingUrl(), {{"doctorServicePriceId", doctorId + QLatin1String(cls)}}).isObject());
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("订单管理")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("OrderViewController"))) << qPrintable(topClass());
    for (int section = 0; section < 3; ++section) {
        // Looked up anew on each pass, since a cell pointer kept from before the detail screen
        // might no longer be valid on return.
        platform::TableViewCell* row = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            // The tables are searched again at each poll, because the list may fill only after the
            // screen has opened. The single = is meant: it keeps the found cell for the tap below
            // and tests it for null at once.
            for (auto* t : topScreen()->view()->findChildren<platform::TableView*>())
                if ((row = t->cellForRowAtIndexPath({section, 0}))) return true;
            return false;
        })) << section;
        tapMiddleOf(row);
        ASSERT_TRUE(waitForScreen(QStringLiteral("OrderDetailViewController"))) << section;
        ASSERT_TRUE(waitForText(QStringLiteral("订单详情")));
        ASSERT_TRUE(tapBack());
        // The next pass searches the tables of topScreen(), so the list has to be on top again
        // before the loop goes on.
        ASSERT_TRUE(waitForScreen(QStringLiteral("OrderViewController"))) << qPrintable(topClass());
    }
}

TEST_F(OrdersRoad, AHealthPlanIsBoughtFromTheTeamPageThroughPayment) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("哮喘管理团队")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorTeamDetailViewController"))) << qPrintable(topClass());
    // The leading spaces are part of the text looked for; the tap below uses the same string, and
    // the two must change together.
    ASSERT_TRUE(waitForText(QStringLiteral("      加入康复计划")));
    // The team's plan is open (the page says "暂时停诊" only until the team's prices arrive).
    ASSERT_TRUE(test::waitUntil([] { return !showsTextContaining(QStringLiteral("暂时停诊")); }));
    ASSERT_TRUE(tapText(QStringLiteral("      加入康复计划")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PurchaseRehabilitationViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("购买康复计划(年)(999)"))) << "the plan and its price are shown";
    ASSERT_TRUE(tapText(QStringLiteral("购买康复计划(年)(999)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConfirmOrderViewController"))) << qPrintable(topClass());
    // The same price as on the button before, now with two decimals: 999 there, 999.00 here.
    EXPECT_TRUE(waitForText(QStringLiteral("999.00元")));
    // Reaching the confirmation must not create the plan. With none stored at this point, the
    // single record found after payment can only come from the purchase.
    EXPECT_TRUE(server().db().listRecords(u.userId, sandbox::kind::rehabilitation).empty());
    ASSERT_TRUE(payInTheApp());
    // Read at once, without polling, so the plan has to be stored by the time payInTheApp()
    // returns.
    const auto plans = server().db().listRecords(u.userId, sandbox::kind::rehabilitation);
    ASSERT_EQ(plans.size(), 1u);
    // Ties the plan to the team whose page was opened; a plan stored under another team would pass
    // the count above.
    EXPECT_EQ(plans.front().value(QStringLiteral("doctorTeamId")).toString(), QStringLiteral("team-1"));
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    // After a plan "完成" leads to this screen, whereas after an inquiry it opens the conversation.
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConsultDoctorViewController"))) << qPrintable(topClass());

    // The order list holds it, paid, under the team.
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("订单管理")));
    EXPECT_TRUE(waitForText(QStringLiteral("服务团队: 哮喘管理团队")));
    EXPECT_TRUE(waitForText(QStringLiteral("已付款")));
}

TEST_F(OrdersRoad, ACheckInRewardReachesTheUsersFigures) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    // The starting point: with 0 shown here, the larger figure expected later has to come from the
    // check-in.
    ASSERT_TRUE(waitForText(QStringLiteral("经验值 0")));
    ASSERT_TRUE(tapText(QStringLiteral("今日任务")));
    ASSERT_TRUE(tapText(QStringLiteral("每日签到")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CheckInViewController"))) << qPrintable(topClass());
    // Asks the database at each call, so it can be polled; an unknown user or a missing field
    // counts as 0. The cast to an integer matters for the text comparison below: 1000000 is
    // written in full, where QString::number of a double would give "1e+06".
    auto exp = [&] { return qint64(server().db().user(u.userId).value_or(QJsonObject()).value(QStringLiteral("ksExp")).toDouble()); };
    ASSERT_TRUE(test::waitUntil([&] { return exp() > 0; }));
    // The optional is dereferenced without a check because exp() > 0 has just shown that the user
    // exists.
    const qint64 coins = qint64(server().db().user(u.userId)->value(QStringLiteral("ksCoin")).toDouble());
    EXPECT_GT(coins, 0);
    // Goes back as many screens as it takes, without counting them. It also stops when tapBack()
    // fails, and the assertion below then names the screen it got stuck on.
    while (topClass() != QStringLiteral("MyInfoViewController") && tapBack()) {}
    ASSERT_TRUE(waitForScreen(QStringLiteral("MyInfoViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("经验值 ") + QString::number(exp())));
    ASSERT_TRUE(tapText(QStringLiteral("我的资产")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MyPropertyViewController")));
    // The coin card, as the user sees it after a swipe to the left.
    QWidget* page = MainTabBarViewController::displayedNavigationController()->topViewController()->view();
    // The drag starts at x = 320, moves through 300, 260, 220, 180, 140, 100 and 60, and is
    // released at 40, always at y = 400. The small steps, 5 ms apart, make it arrive as a drag and
    // not as a tap.
    QTest::mousePress(page, Qt::LeftButton, Qt::NoModifier, QPoint(320, 400));
    for (int x = 300; x >= 40; x -= 40) QTest::mouseMove(page, QPoint(x, 400), 5);
    QTest::mouseRelease(page, Qt::LeftButton, Qt::NoModifier, QPoint(40, 400), 5);
    settle(300);
    QLabel* shownCoins = page->findChild<QLabel*>(QStringLiteral("kesiCoinLabel"));
    ASSERT_NE(shownCoins, nullptr);
    // Polled, since the figure may be filled in after the page has opened.
    EXPECT_TRUE(test::waitUntil([&] { return test::widgetText(shownCoins) == QString::number(coins); })) << qPrintable(test::widgetText(shownCoins));
}

// Find a doctor, inquire, pay: "完成" opens the inquiry's conversation, and the inquiry is in the
// consultation records and its order in the order list.
TEST_F(OrdersRoad, APaidInquiryOpensItsConversationAndIsInTheRecordsAndOrders) {
    // One story in stages, each resting on the one before: the inquiry paid for here is answered,
    // ended and rated, and finally looked up in the records and orders. A stage moved or dropped
    // breaks those after it.
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("在线咨询")));
    ASSERT_TRUE(tapText(QStringLiteral("发起问诊(30.0元)")));   // the service's page with its price
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectVisitTypeViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("简易问诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SimpleInquiryViewController"))) << qPrintable(topClass());
    // This text also serves as a marker: it is looked for in the conversation and again in the
    // purpose line of the loaded inquiry.
    ASSERT_TRUE(typeIntoTextBox(QStringLiteral("cough at night")));
    ASSERT_TRUE(tapText(QStringLiteral("发送")));
    // The first "发送" is on the form, this one in the alert that asks for confirmation; the order
    // screen follows only after both.
    ASSERT_TRUE(tapAlertButton(QStringLiteral("发送")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConfirmOrderViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(payInTheApp());
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    // Waits for any screen beyond the purchase, not for the expected one, so that a wrong
    // destination is reported by name below and not as a mere timeout. The consultation screen
    // counts as still on the way, though a plan purchase ends there.
    ASSERT_TRUE(test::waitUntil([] {
        const QString top = topClass();
        return top != QStringLiteral("PurchaseResultViewController") && top != QStringLiteral("ConfirmOrderViewController") &&
               top != QStringLiteral("ConsultDoctorViewController") && !top.isEmpty();
    }));
    const QString conversation = topClass();
    EXPECT_EQ(conversation, QStringLiteral("InquiryAdviceViewController"))
        << qPrintable(conversation);
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("cough at night")); }));

    // The doctor answers; the patient comes back to the inquiry from the consultation records,
    // ends it and rates the doctor; the server keeps both.
    const std::vector<QJsonObject> inquiries = server().db().listRecords(u.userId, sandbox::kind::inquiry);
    ASSERT_FALSE(inquiries.empty());
    // The inquiry's id is also the session id under which the doctor's answer is written below.
    const QString inquiryId = inquiries.back().value(QStringLiteral("inquiryId")).toString();
    ASSERT_FALSE(inquiryId.isEmpty());
    // The app plays only the patient, so the doctor's side is written straight to the server
    // through its debug page.
    const auto answer = testsupport::debugPage(server(), QStringLiteral("doctor_write"),
                                               {{QStringLiteral("sessionId"), inquiryId}, {QStringLiteral("content"), QStringLiteral("夜里咳嗽几天了")}});
    ASSERT_TRUE(answer->isFinished());
    ASSERT_EQ(answer->json().value(QStringLiteral("result")).toString(), QStringLiteral("1")) << answer->body().constData();
    // Empties the stack of the tab now displayed, down to its root, so it has to run before the
    // switch to another tab.
    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("咨询记录")));
    ASSERT_TRUE(tapText(QStringLiteral("我向李明医生发起了一次问诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("InquiryAdviceViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("夜里咳嗽几天了")); }));
    // The doctor's answer can show (from the push) before the inquiry itself has loaded; ending acts
    // on the loaded inquiry, whose date and purpose the screen then shows.
    ASSERT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("咨询目的：cough at night")); }));
    ASSERT_TRUE(tapText(QStringLiteral("结束问诊")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("EvaluateViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("好评")));
    ASSERT_TRUE(tapText(QStringLiteral("提交评价")));
    // Waits for the request itself, which also makes the back() on the same list below valid.
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(QStringLiteral("POST /ks-api/evaluation/comment/new")).empty(); }))
        << "no evaluation reached the server";
    ASSERT_TRUE(test::waitUntil([] { return topClass() != QStringLiteral("EvaluateViewController"); }));
    const auto finished = server().received(QStringLiteral("PUT /ks-api/inquiry/finish"));
    // Exactly one, so an inquiry ended twice by a single confirmation would fail here.
    ASSERT_EQ(finished.size(), 1u);
    const auto rated = server().received(QStringLiteral("POST /ks-api/evaluation/comment/new")).back().json();
    // "好评" is sent as 0. The default of -1 keeps a missing or non-numeric level from passing for
    // it.
    EXPECT_EQ(rated.value(QStringLiteral("evaluationLevel")).toInt(-1), 0);
    // The rating has to name the same inquiry that the finish request ended.
    EXPECT_EQ(rated.value(QStringLiteral("businessId")).toString(), finished.back().json().value(QStringLiteral("inquiryStreamFormId")).toString());

    // A follow-up with the same doctor starts from his page: the visit type, then the follow-up form.
    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("在线咨询")));
    ASSERT_TRUE(tapText(QStringLiteral("发起问诊(30.0元)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectVisitTypeViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("复诊")));
    // Checks only that the choice leads on from the visit type screen, whichever screen follows.
    ASSERT_TRUE(test::waitUntil([] { return topClass() != QStringLiteral("SelectVisitTypeViewController"); }))
        << qPrintable(topClass());

    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("咨询记录")));
    EXPECT_TRUE(waitForText(QStringLiteral("我向李明医生发起了一次问诊")));
    // Back to the "我的" page, where the entry to the orders is.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(tapText(QStringLiteral("订单管理")));
    EXPECT_TRUE(waitForText(QStringLiteral("在线咨询")));
    EXPECT_TRUE(waitForText(QStringLiteral("服务医生: 李明医生")));
    // Ending and rating the inquiry must not remove its record.
    EXPECT_FALSE(server().db().listRecords(u.userId, sandbox::kind::inquiry).empty());
}

} // namespace
