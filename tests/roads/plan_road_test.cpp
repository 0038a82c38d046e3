// Roads of the health plan: a plan is bought from Home through its detail page (the description
// page and the "购买" button), the search for the doctors who offer it, order confirmation and
// payment; "切换服务" on the bought service's detail opens the purchase again, where the user picks
// another doctor and buys; a task group's action done once counts once, on the task screen, on
// Home and on the server.
#include "RoadFixture.h"

#include "home/NimbHomeCells.h"
#include "home/NimbHomeModel.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "pay/AsthmaServiceDetailViewController.h"
#include "pay/RehabilitationDetailViewController.h"
#include "plan/HealthTaskCell.h"
#include "plan/HealthTaskViewController.h"
#include "sandbox/RecordKinds.h"

#include <QAbstractButton>
#include <memory>

namespace {

class PlanRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        usePaymentApp();
    }
    // Home asks a plan user for the basic assessment first; the user declines it.
    static void declineTheAssessment() {
        const QString assess = QStringLiteral("做基础评估");
        for (int i = 0; i < 4; ++i) {
            if (!test::waitUntil([&] { return test::currentAlertTexts().shown || shown(assess); }, 1500)) break;
            const QStringList buttons = test::currentAlertTexts().buttons;
            if (buttons.contains(QStringLiteral("不评估"))) tapAlertButton(QStringLiteral("不评估"));
            else if (buttons.contains(QStringLiteral("取消"))) tapAlertButton(QStringLiteral("取消"));
            else if (QWidget* offer = shown(assess)) {   // the plan's own prompt
                for (QWidget* w = offer; w; w = w->parentWidget()) {
                    if (w->objectName() != QLatin1String("KQCustomAlertView")) continue;
                    for (QWidget* b : w->findChildren<QWidget*>())
                        if (b->isVisible() && test::widgetText(b) == QStringLiteral("取消")) { tapAt(b); break; }
                    break;
                }
                settle();
            } else {
                break;
            }
        }
    }
    // From the purchase screen on top: its detail shows the plan's page and its button, which
    // (with no doctor known) opens the search; the doctor picked there sells the plan, paid in the app.
    bool buyFromThePurchaseScreenThrough(const QString& doctorName) {
        if (!expectScreen(QStringLiteral("PurchaseRehabilitationViewController"))) return false;
        auto* purchase = static_cast<PurchaseRehabilitationViewController*>(topScreen());
        EXPECT_TRUE(waitForText(QStringLiteral("服务说明")));
        if (!waitForText(QStringLiteral("购买康复计划(年)(999)"))) return false;
        RehabilitationDetailViewController* detail = purchase->detailViewController();
        EXPECT_TRUE(detail && detail->webView()->webUrl().contains(QStringLiteral("/pages/plan/rehabilitation.html")));
        EXPECT_TRUE(detail && detail->webView()->isVisible());
        if (!tapText(QStringLiteral("购买康复计划(年)(999)"))) return false;
        if (!expectScreen(QStringLiteral("SearchedDoctorAndTeamViewController"))) return false;
        EXPECT_EQ(topScreen()->title(), QStringLiteral("哮喘管理相关的医生"));
        if (!tapText(doctorName)) return false;
        if (!expectScreen(QStringLiteral("DoctorDetailedViewController"))) return false;
        if (!tapText(QStringLiteral("购买康复计划(年)(999)"))) return false;
        // Over a running plan the doctor's page asks first.
        if (test::waitUntil([] { return test::currentAlertTexts().shown; }, 800)) tapAlertButton(QStringLiteral("确定"));
        if (!expectScreen(QStringLiteral("ConfirmOrderViewController"))) return false;
        EXPECT_TRUE(waitForText(QStringLiteral("999.00元")));
        return payInTheApp();
    }
    QString doctorIdNamed(const QString& name) {
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
            if (d.value(QStringLiteral("name")).toString() == name) return d.value(QStringLiteral("doctorId")).toVariant().toString();
        return {};
    }
};

TEST_F(PlanRoad, APlanIsBoughtFromHomeAndSwitchedFromTheServiceDetail) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    declineTheAssessment();
    ASSERT_TRUE(tapText(QStringLiteral("加入专家的哮喘康复计划")));
    ASSERT_TRUE(buyFromThePurchaseScreenThrough(QStringLiteral("李明")));
    auto plans = server().db().listRecords(u.userId, sandbox::kind::rehabilitation);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans.front().value(QStringLiteral("doctorId")).toVariant().toString(), doctorIdNamed(QStringLiteral("李明")));
    EXPECT_EQ(plans.front().value(QStringLiteral("serviceClass")).toInt(), 12);
    ASSERT_TRUE(tapText(QStringLiteral("完成")));

    // Home shows the running plan; its service detail offers "切换服务".
    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1) ASSERT_TRUE(tapBack());
    ASSERT_TRUE(tapTab(QStringLiteral("首页")));
    declineTheAssessment();
    ASSERT_TRUE(tapText(QStringLiteral("服务详情")));
    ASSERT_TRUE(expectScreen(QStringLiteral("AsthmaServiceDetailViewController")));
    EXPECT_TRUE(waitForText(QStringLiteral("李明")));   // the plan's doctor
    ASSERT_TRUE(tapText(QStringLiteral("切换服务")));
    const auto doctors = server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false);
    ASSERT_GE(doctors.size(), 2u);
    const QString other = doctors.at(1).value(QStringLiteral("name")).toString();
    ASSERT_TRUE(buyFromThePurchaseScreenThrough(other));
    plans = server().db().listRecords(u.userId, sandbox::kind::rehabilitation);
    ASSERT_EQ(plans.size(), 1u) << "the new plan replaces the old";
    EXPECT_EQ(plans.front().value(QStringLiteral("doctorId")).toVariant().toString(), doctorIdNamed(other));
}

TEST_F(PlanRoad, AGroupsActionDoneOnceCountsOnceOnTheTaskScreenHomeAndServer) {
    const AppTest::DemoUser demo = demoUser();
    // The user runs a plan (as a paid order leaves it).
    server().db().saveRecord(demo.userId, sandbox::kind::healthPlan, QJsonObject{
        {QStringLiteral("planId"), QStringLiteral("plan-1")}, {QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("rp-1001")},
        {QStringLiteral("taskExist"), true}, {QStringLiteral("dayNo"), 1}}, QStringLiteral("homePlanId"));
    // ... and set up the peak-flow meter before (its predicted value from the height).
    server().db().updateProfile(demo.userId, QJsonObject{{QStringLiteral("pefInit"), true}, {QStringLiteral("pefPredicted"), 500},
                                                         {QStringLiteral("height"), 170}});
    startSignedInAsDemo();
    declineTheAssessment();
    ASSERT_TRUE(tapText(QStringLiteral("康复任务")));
    ASSERT_TRUE(expectScreen(QStringLiteral("HealthTaskViewController")));
    auto* screen = static_cast<HealthTaskViewController*>(topScreen());
    ASSERT_TRUE(test::waitUntil([&] { return screen->todayTaskModel().has_value(); }));
    const qint64 planned = screen->todayTaskModel()->planNum;
    ASSERT_GT(planned, 2);
    auto serverCount = [&] {
        std::size_t n = 0;
        for (const QJsonObject& r : server().db().listRecords(demo.userId, sandbox::kind::planActionDone)) {
            const QString id = r.value(QStringLiteral("actionId")).toString();
            n += id == QStringLiteral("a-pef-am") || id == QStringLiteral("a-pef-pm");
        }
        return n;
    };

    // The group of two readings: its button offers the morning reading, entered on the PEF screen;
    // then it offers the evening one, not the morning one again.
    const QString morning = QStringLiteral("早上测PEF"), evening = QStringLiteral("晚上测PEF");
    ASSERT_TRUE(tapText(QStringLiteral("早晚各测一次PEF")));   // the row opens its button
    EXPECT_FALSE(showsTextContaining(evening));
    ASSERT_TRUE(tapText(morning));
    ASSERT_TRUE(expectScreen(QStringLiteral("AddPEFViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("pefTextField"), QStringLiteral("450")));
    QTest::keyClick(field(QStringLiteral("pefTextField")), Qt::Key_Return);
    settle(200);
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    ASSERT_TRUE(expectScreen(QStringLiteral("HealthTaskViewController")));
    ASSERT_TRUE(test::waitUntil([&] { return serverCount() == 1; }));
    EXPECT_EQ(screen->todayTaskModel()->finishPlanNum, 1);
    ASSERT_TRUE(tapText(QStringLiteral("早晚各测一次PEF")));
    ASSERT_TRUE(waitForText(evening));
    EXPECT_FALSE(showsTextContaining(morning)) << "the done reading is not offered again";
    EXPECT_EQ(screen->todayTaskModel()->finishPlanNum, 1);
    EXPECT_TRUE(waitForText(QStringLiteral("今日任务进度：") + QString::number(std::lround(100.0 / planned)) + QStringLiteral("%")));

    // Home shows the same share, and so does a fresh Home record.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(expectScreen(QStringLiteral("NimbHomeViewController")));
    declineTheAssessment();
    // The home row the user came from, as it shows the share.
    auto homeShare = [] {
        QWidget* root = platform::Window::keyWindow()->widget();
        for (NimbHomeFitPefInfoCell* c : root->findChildren<NimbHomeFitPefInfoCell*>())
            if (c->isVisible()) return c->progressLabel()->text();
        return QString();
    };
    const QString share = home::progressText(home::taskProgress(1, planned));
    EXPECT_TRUE(test::waitUntil([&] { return homeShare() == share; })) << homeShare().toStdString() << " vs " << share.toStdString();
    restartApp();
    declineTheAssessment();
    EXPECT_TRUE(test::waitUntil([&] { return homeShare() == share; })) << homeShare().toStdString() << " vs " << share.toStdString();
    EXPECT_EQ(serverCount(), 1u);
}

} // namespace
