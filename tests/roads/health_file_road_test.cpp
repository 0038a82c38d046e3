// Roads of the records and the health file: a child's asthma history offers no date before the
// child's birth and its asthma age counts from the first attack; the file's set-up can be left from
// its first page; a medication plan starts today and today's dose is taken from it; the bought
// service's detail is the user's own purchase and its instructions open; the plan's tasks read the
// same in "今日任务" and on the plan's own list; the purpose of an inquiry shows its limit.
#include "RoadFixture.h"

#include <QTextDocumentFragment>

#include "ui/theme/KQTheme.h"

#include "core/session/KQUtilsUser.h"
#include "ui/web/CommonWebViewController.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "pay/AsthmaServiceDetailViewController.h"
#include "plan/HealthTaskCell.h"
#include "plan/TodayTaskViewController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "platform/ui/views/TextField.h"
#include "support/HttpClient.h"
#include "ui/theme/KQTheme.h"
#include "ui/buttons/BlockButton.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "sandbox/RecordKinds.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QTimeZone>

namespace {

const QTimeZone kShanghai("Asia/Shanghai");

class HealthFileRoad : public RoadTest {
protected:
    // The first start's hints over the home screen are tapped away.
    static void passCoachMarks() {
        settle(100);
        for (int i = 0; i < 8 && waitForText(QStringLiteral("点击继续"), 1500); ++i) {
            tapText(QStringLiteral("点击继续"));
            settle(100);
        }
    }
    static platform::DatePicker* shownDatePicker() {
        ActionSheetDatePicker* sheet = nullptr;
        test::waitUntil([&] { return (sheet = ActionSheetDatePicker::current()) != nullptr; });
        settle();
        return sheet ? sheet->datePicker() : nullptr;
    }
    // Turns a wheel of the picker by whole rows, as the mouse wheel does (negative: up).
    static void turnWheel(platform::DatePicker* picker, int component, int rows) {
        QWidget* wheel = picker->pickerView()->wheelForComponent(component);
        for (int i = 0; i < std::abs(rows); ++i) {
            const QPoint at = wheel->rect().center();
            QWheelEvent e(QPointF(at), QPointF(wheel->mapToGlobal(at)), QPoint(), QPoint(0, rows < 0 ? 120 : -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(wheel, &e);
        }
        settle();
    }
    // The picker sheet's "完成".
    static bool confirmPicker() {
        if (!tapText(QStringLiteral("完成"))) return false;
        return test::waitUntil([] { return ActionSheetDatePicker::current() == nullptr; });
    }
    // A user who runs a plan (as a paid order leaves it), with the basic assessment done.
    void runAPlan(const QString& userId) {
        server().db().saveRecord(userId, sandbox::kind::healthPlan, QJsonObject{
            {QStringLiteral("planId"), QStringLiteral("plan-1")}, {QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("rp-1001")},
            {QStringLiteral("taskExist"), true}, {QStringLiteral("dayNo"), 1}}, QStringLiteral("homePlanId"));
    }
    // The visible row of the day's task list that names the task, and whether it shows "未完成".
    static std::optional<bool> todayTaskOpen(const QString& name) {
        for (platform::TableViewCell* cell : platform::Window::keyWindow()->widget()->findChildren<platform::TableViewCell*>()) {
            if (!cell->isVisible()) continue;
            bool named = false, open = false;
            for (QWidget* w : cell->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                named |= test::widgetText(w) == name;
                open |= test::widgetText(w) == QStringLiteral("未完成");
            }
            if (named) return open;
        }
        return std::nullopt;
    }
    static HealthTaskCell* planTaskCell(const QString& name) {
        for (HealthTaskCell* cell : platform::Window::keyWindow()->widget()->findChildren<HealthTaskCell*>())
            if (cell->isVisible() && cell->taskModel().taskContent == name) return cell;
        return nullptr;
    }
};

// An eight-year-old's asthma history: the picker starts at the child's birth, a date before it
// cannot be chosen, the file stores the first attack on the birthday at the earliest, and the
// set-up's result counts the asthma age in full years from it.
TEST_F(HealthFileRoad, AChildsAsthmaDatesStartAtTheBirth) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), kShanghai));
    const DemoUser u = demoUser();
    server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("birthday"), QStringLiteral("2018-05-20")},
                                                      {QStringLiteral("birthDate"), QStringLiteral("2018-05-20")},
                                                      {QStringLiteral("actTest"), true}, {QStringLiteral("initBaseInfo"), false}});
    startSignedInAsDemo();
    passCoachMarks();
    // The set-up as the app presents it (no tile asks for it first).
    KQUtils::showInitBaseInfoViewController();
    ASSERT_TRUE(waitForScreen(QStringLiteral("AthsmaHistoryViewController"))) << topClass().toStdString();
    settle(200);

    // The first attack: the year wheel begins with the birth year; turned to its very start it
    // stops at the birthday.
    ASSERT_TRUE(tapText(QStringLiteral("初次发作")));
    platform::DatePicker* picker = shownDatePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->pickerView()->titleForRow(0, 0), QStringLiteral("2018年"));
    turnWheel(picker, 0, -20);
    turnWheel(picker, 1, -12);
    EXPECT_EQ(picker->date().toTimeZone(kShanghai).date(), QDate(2018, 5, 20));
    ASSERT_TRUE(confirmPicker());
    EXPECT_TRUE(waitForText(QStringLiteral("2018年05月20日")));

    // The other dates as the picker offers them (today), the counts and the season.
    for (const QString& row : {QStringLiteral("首次诊断时间"), QStringLiteral("最后一次发作时间")}) {
        ASSERT_TRUE(tapText(row));
        ASSERT_NE(shownDatePicker(), nullptr);
        ASSERT_TRUE(confirmPicker());
    }
    ASSERT_TRUE(typeInto(QStringLiteral("请输入次数/年"), QStringLiteral("3")));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入住院次数"), QStringLiteral("0")));
    ASSERT_TRUE(tapText(QStringLiteral("症状较多的季节")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("春季")));
    ASSERT_TRUE(tapText(QStringLiteral("下一步")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AsthmaSmokeHistoryViewController"))) << topClass().toStdString();
    EXPECT_EQ(storedFile(u.userId).value(QStringLiteral("firstInsultusTime")).toString(), QStringLiteral("2018-05-20"));

    // Through the set-up to its result.
    settle(200);
    ASSERT_TRUE(tapText(QStringLiteral("下一步")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AsthmaAllergiesViewController"))) << topClass().toStdString();
    settle(200);
    ASSERT_TRUE(tapText(QStringLiteral("下一步")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AsthmaSeizureTypeViewController"))) << topClass().toStdString();
    settle(200);
    for (int q = 0; q < 4; ++q) {
        QWidget* question = topScreen()->view()->findChild<QWidget*>(QStringLiteral("question%1").arg(q));
        ASSERT_NE(question, nullptr) << q;
        QWidget* no = nullptr;
        for (QWidget* w : question->findChildren<QWidget*>())
            if (w->isVisible() && test::widgetText(w) == QStringLiteral("否")) no = w;
        ASSERT_NE(no, nullptr) << q;
        tapAt(no);
        settle();
    }
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AsthmaTypeResultViewController"))) << topClass().toStdString();
    EXPECT_TRUE(waitForText(QStringLiteral("当前哮龄：8年")));
}

// The file's set-up: its first page has the back button of every pushed screen, which leaves the
// set-up without saving anything; the tools open without asking for it.
TEST_F(HealthFileRoad, TheFileSetUpCanBeLeftFromItsFirstPage) {
    const DemoUser u = demoUser();
    server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("actTest"), true}, {QStringLiteral("initBaseInfo"), false}});
    startSignedInAsDemo();
    passCoachMarks();
    KQUtils::showInitBaseInfoViewController();
    ASSERT_TRUE(waitForScreen(QStringLiteral("AthsmaHistoryViewController"))) << topClass().toStdString();
    EXPECT_EQ(topScreen()->navigationItem()->title(), QStringLiteral("哮喘史(1/4)"));
    EXPECT_TRUE(waitForText(QStringLiteral("下一步")));
    // The back button on the set-up's own bar.
    platform::BarButtonItem* back = topScreen()->navigationItem()->leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->customView(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return back->customView()->isVisible(); }));
    // The day's check-in banner drops over the bar for a moment; the user taps once it has gone.
    ASSERT_TRUE(test::waitUntil([] { return platform::MessageBar::current() == nullptr; }, 15000));
    tapAt(back->customView());
    settle();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController"))) << topClass().toStdString();
    EXPECT_EQ(receivedCount(QStringLiteral("PUT /ks-api/asthma/initInfo")), 0u);
    EXPECT_FALSE(server().db().user(u.userId).value_or(QJsonObject()).value(QStringLiteral("initBaseInfo")).toBool());
    // A tool opens without asking for the set-up.
    ASSERT_TRUE(tapText(QStringLiteral("症状记录")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SymptomRecordViewController"))) << topClass().toStdString();
    EXPECT_FALSE(test::currentAlertTexts().shown);
}

// A plan made in the morning starts today: its picker offers today, the plan is stored from today
// and its dose later today is on the day's record, where the user takes it.
TEST_F(HealthFileRoad, AMedicinePlanStartsTodayAndItsDoseIsTaken) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(7, 0), kShanghai));
    const DemoUser u = demoUser();
    server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("actTest"), true}});
    startSignedInAsDemo();
    passCoachMarks();
    ASSERT_TRUE(tapText(QStringLiteral("去设置")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstAddMedicineViewController"))) << topClass().toStdString();
    ASSERT_TRUE(tapText(QStringLiteral("常用药")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonUseMedicineViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("添加")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstAddMedicineViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("addDoseButton")));
    ASSERT_TRUE(waitForText(QStringLiteral("08:00")));

    // A new plan is offered from tomorrow; the picker goes back to today, not before.
    ASSERT_TRUE(tapText(QStringLiteral("2026-12-18")));
    platform::DatePicker* picker = shownDatePicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->minimumDate().toTimeZone(kShanghai).date(), QDate(2026, 12, 17));
    turnWheel(picker, 2, -3);
    EXPECT_EQ(picker->date().toTimeZone(kShanghai).date(), QDate(2026, 12, 17));
    ASSERT_TRUE(confirmPicker());
    ASSERT_TRUE(waitForText(QStringLiteral("2026-12-17")));
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("TakeMedicinePlanViewController"))) << topClass().toStdString();
    const auto plans = server().db().listRecords(u.userId, sandbox::kind::medicinePlan);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans.front().value(QStringLiteral("planStartTime")).toString(), QStringLiteral("2026-12-17"));

    // Today's record lists the 08:00 dose still to take; the user takes it.
    backToRoot();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("用药倒计时")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MedicineRecordViewController"))) << topClass().toStdString();
    ASSERT_TRUE(waitForText(QStringLiteral("待服用")));
    ASSERT_TRUE(waitForText(QStringLiteral("08:00")));
    ASSERT_TRUE(tapText(QStringLiteral("服用")));
    EXPECT_TRUE(waitForText(QStringLiteral("已服用")));
    EXPECT_TRUE(test::waitUntil([&] {
        for (const QJsonObject& d : server().db().listRecords(u.userId, sandbox::kind::medicineDose))
            if (d.value(QStringLiteral("day")).toString() == QStringLiteral("2026-12-17") && d.value(QStringLiteral("token")).toBool())
                return true;
        return false;
    })) << "today's dose is stored as taken";
}

// A year plan bought today: its service detail shows the purchase (its whole period from today,
// day 1, 364 days left, nothing used yet), and "使用说明" opens the plan's instructions.
TEST_F(HealthFileRoad, TheServiceDetailIsTheUsersPurchase) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), kShanghai));
    usePaymentApp();
    const DemoUser u = demoUser();
    server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("actTest"), true}});
    startSignedInAsDemo();
    passCoachMarks();
    declineTheAssessment();
    ASSERT_TRUE(tapText(QStringLiteral("加入专家的哮喘康复计划")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PurchaseRehabilitationViewController"))) << topClass().toStdString();
    ASSERT_TRUE(tapText(QStringLiteral("购买康复计划(年)(999)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchedDoctorAndTeamViewController"))) << topClass().toStdString();
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("购买康复计划(年)(999)")));
    if (test::waitUntil([] { return test::currentAlertTexts().shown; }, 800)) tapAlertButton(QStringLiteral("确定"));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConfirmOrderViewController")));
    ASSERT_TRUE(payInTheApp());
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    backToRoot();
    ASSERT_TRUE(tapTab(QStringLiteral("首页")));
    declineTheAssessment();

    ASSERT_TRUE(tapText(QStringLiteral("服务详情")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AsthmaServiceDetailViewController"))) << topClass().toStdString();
    const QString period = QStringLiteral("服务时间：2026年12月17日 - 2027年12月16日");
    ASSERT_TRUE(waitForText(period));
    // The whole line shows.
    auto* line = qobject_cast<QLabel*>(shown(period));
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->width(), std::ceil(QFontMetricsF(line->font()).horizontalAdvance(period)));
    EXPECT_LE(line->mapTo(line->window(), QPoint(line->width(), 0)).x(), line->window()->width());
    for (const QString& t : {QStringLiteral("李明"), QStringLiteral("第1天"), QStringLiteral("剩余：364天")})
        EXPECT_TRUE(waitForText(t)) << t.toStdString();
    // The counts read as words, their numbers in the app's green.
    QStringList counts;
    for (const QString& t : test::visibleTexts(nullptr))
        if (t.contains(QStringLiteral("次"))) counts << QTextDocumentFragment::fromHtml(t).toPlainText();
    EXPECT_EQ(counts.count(QStringLiteral("总共24次")), 1) << counts.join(u'|').toStdString();
    EXPECT_EQ(counts.count(QStringLiteral("总共52次")), 1);
    EXPECT_EQ(counts.count(QStringLiteral("已使用0次")), 2);
    EXPECT_TRUE(showsTextContaining(QStringLiteral("<span style=\"color:%1\">24</span>").arg(kqtheme::appGreen().name())));

    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("使用说明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController"))) << topClass().toStdString();
    const QString address = static_cast<CommonWebViewController*>(topScreen())->webUrl();
    EXPECT_TRUE(address.startsWith(server().baseUrl() + QStringLiteral("/pages/plan/plan_help.html"))) << address.toStdString();
    const auto page = testsupport::http("GET", address, {}, {});
    EXPECT_EQ(page->status(), 200);
    EXPECT_TRUE(QString::fromUtf8(page->body()).contains(QStringLiteral("康复计划使用说明")));
}

// The plan's bedtime task in "今日任务" (我的) and on the plan's own list: a symptom recorded in
// the morning leaves it open on both; done from the plan in the evening, it is done on both.
TEST_F(HealthFileRoad, TodaysTasksAndThePlanListTellTheSameTruth) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(20, 0), kShanghai));
    const DemoUser u = demoUser();
    server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("actTest"), true}});
    runAPlan(u.userId);
    server().db().saveRecord(u.userId, sandbox::kind::symptom, QJsonObject{
        {QStringLiteral("day"), QStringLiteral("2026-12-17")}, {QStringLiteral("time"), QStringLiteral("09:00")},
        {QStringLiteral("level"), QStringLiteral("轻度")}}, QStringLiteral("symptomId"));
    const QString bedtime = QStringLiteral("睡前记录症状");
    auto bothAgree = [&](bool done) {
        SCOPED_TRACE(done ? "done" : "open");
        ASSERT_TRUE(tapTab(QStringLiteral("我的")));
        ASSERT_TRUE(tapText(QStringLiteral("今日任务")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("TodayTaskViewController"))) << topClass().toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return todayTaskOpen(bedtime) == std::optional<bool>(!done); }));
        backToRoot();
        ASSERT_TRUE(tapTab(QStringLiteral("首页")));
        declineTheAssessment();
        ASSERT_TRUE(tapText(QStringLiteral("康复任务")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("HealthTaskViewController"))) << topClass().toStdString();
        EXPECT_TRUE(test::waitUntil([&] {
            HealthTaskCell* cell = planTaskCell(bedtime);
            return cell && (cell->arrowImageName() == QStringLiteral("task_done")) == done;
        }));
        backToRoot();
    };
    startSignedInAsDemo();
    passCoachMarks();
    declineTheAssessment();
    bothAgree(false);
    // The evening's record from the plan (its action reported, as the plan's button reports it).
    server().db().saveRecord(u.userId, sandbox::kind::planActionDone, QJsonObject{
        {QStringLiteral("actionId"), QStringLiteral("a-night")}, {QStringLiteral("day"), QStringLiteral("2026-12-17")}});
    bothAgree(true);
}

// A 5,000-character note pasted into the purpose of a first-visit inquiry: what fits goes in and the
// user is told the rest did not; the text area fills the box, with nothing over it.
TEST_F(HealthFileRoad, ThePurposeKeepsItsLimit) {
    startSignedInAsDemo();
    passCoachMarks();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("在线咨询")));
    ASSERT_TRUE(tapText(QStringLiteral("发起问诊(30.0元)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SelectVisitTypeViewController"))) << topClass().toStdString();
    ASSERT_TRUE(tapText(QStringLiteral("初诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstVisitViewController"))) << topClass().toStdString();
    ASSERT_TRUE(tapText(QStringLiteral("咳嗽咳痰")));
    ASSERT_TRUE(tapText(QStringLiteral("发热")));
    ASSERT_TRUE(tapText(QStringLiteral("进行症状描述(已选2份)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MutipleViewController"))) << topClass().toStdString();
    // One page a symptom, then the purpose.
    for (int page = 0; page < 3 && topClass() == QStringLiteral("MutipleViewController"); ++page) {
        ASSERT_TRUE(tapText(QStringLiteral("下一步")));
        waitForScreen(QStringLiteral("FirstVisitRemarkViewController"), 1500);
    }
    ASSERT_TRUE(waitForScreen(QStringLiteral("FirstVisitRemarkViewController"))) << topClass().toStdString() << test::hudText().toStdString();
    SetSubsequentVisitRemarkCell* cell = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto* c : topScreen()->view()->findChildren<SetSubsequentVisitRemarkCell*>())
            if (c->isVisible()) cell = c;
        return cell != nullptr;
    }));
    // The text area fills the remark box, 109 high, with no recorder button and no counter over it.
    platform::TextView* text = cell->textView();
    EXPECT_EQ(text->geometry(), QRect(16, 10, int(kqtheme::screenWidth()) - 32, 109));
    EXPECT_EQ(shown(QStringLiteral("语音")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("0/400")), nullptr);

    QString note;
    for (int i = 0; note.size() < 5000; ++i) note += QStringLiteral("第%1天夜里咳嗽加重，痰多。 ").arg(i);
    note.truncate(5000);
    QGuiApplication::clipboard()->setText(note);
    QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, text->viewport()->rect().center());
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    settle();
    const QString kept = text->text();
    ASSERT_FALSE(kept.isEmpty()) << "the paste went in";
    EXPECT_LE(kept.size(), SetSubsequentVisitRemarkCell::kTextLimit + 1);
    EXPECT_TRUE(note.startsWith(kept));
    EXPECT_TRUE(test::waitUntil([] { return test::hudText().contains(QStringLiteral("最多输入400字")); })) << test::hudText().toStdString();
}

} // namespace
