// The details of recording peak flow as a user meets them: the ruler following a typed number (Return,
// a click elsewhere, out-of-range and empty input), today's card advice after saves and deletes, the
// home tile showing today's latest reading after an earlier day's reading was added, and one bar per
// reading in the week report's chart, which the mouse wheel scrolls past.
#include "RoadFixture.h"

#include "account/MyInfoDetailViewController.h"
#include "core/session/KQUtilsUser.h"
#include "healthdata/report/WeekReportCells.h"
#include "home/NimbHomeCells.h"
#include "pef/AddPEFView.h"
#include "pef/AddPEFViewController.h"
#include "pef/TodayPEFView.h"
#include "platform/services/Charts.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/buttons/KQBarButtons.h"

#include <QTimeZone>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>
#include <cmath>

namespace {

class PefDetailsRoad : public RoadTest {
protected:
    // Signed in as a user who took the basic assessment and set PEF up (predicted 500) earlier.
    void startWithPefSetUp() {
        server().db().updateProfile(demoUser().userId, QJsonObject{{"actTest", true}, {"pefInit", true}, {"pefPredicted", 500}});
        startSignedInAsDemo();
    }
    static AddPEFViewController* entry() { return qobject_cast<AddPEFViewController*>(topScreen()); }
    static QLineEdit* box() { return field(QStringLiteral("pefTextField")); }
    // The value under the ruler's centre line once the scale rests.
    static double rulerValue() {
        AddPEFViewController* e = entry();
        if (!e || !e->addPEFView()) return -1;
        AddPEFScrollView* scale = e->addPEFView()->addPEFScrollView();
        test::waitUntil([scale] { return !scale->isScrollAnimating(); });
        settle();
        return e->addPEFView()->currentValue();
    }
    // What the user sees agrees with what a save would send: the box, the centre line and the value.
    static void expectRulerShows(qint64 value, const char* step) {
        const double under = rulerValue();
        ASSERT_NE(box(), nullptr) << step;
        EXPECT_EQ(box()->text(), QString::number(value)) << step;
        EXPECT_NEAR(under, double(value), 1e-6) << step;
        ASSERT_NE(entry(), nullptr) << step;
        EXPECT_EQ(entry()->pefString(), QString::number(value)) << step;
        EXPECT_FALSE(box()->hasFocus()) << step << ": the editing has ended";
    }
    // Clicks into the number box (it clears itself) and types.
    static void typeIntoBox(const QString& text) {
        ASSERT_TRUE(typeInto(QStringLiteral("pefTextField"), text));
        ASSERT_TRUE(box()->hasFocus());
    }
    // Adds today's reading by typing it and confirming.
    static void addTodaysReading(qint64 value) {
        ASSERT_TRUE(tapText(QStringLiteral("添加PEF值")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("AddPEFViewController")));
        typeIntoBox(QString::number(value));
        ASSERT_TRUE(tapText(QStringLiteral("确认")));
        leaveAdviceIfShown();
    }
    static TodayPEFView* card() {
        for (auto* c : platform::Window::keyWindow()->widget()->findChildren<TodayPEFView*>())
            if (c->isVisible()) return c;
        return nullptr;
    }
    static QString adviceText() { return card() && card()->controlLabel() ? card()->controlLabel()->text() : QString(); }
    static QColor adviceColour() { return card() && card()->controlLabel() ? card()->controlLabel()->textColor() : QColor(); }
    std::vector<qint64> storedReadings() {
        std::vector<qint64> out;
        for (const QJsonObject& r : server().db().listRecords(demoUser().userId, sandbox::kind::pef, 0, -1, false))
            out.push_back(r.value(QStringLiteral("estimatePEF")).toInteger());
        std::sort(out.begin(), out.end());
        return out;
    }
    static QString serverDay(int daysFromToday) {
        return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Shanghai")).date().addDays(daysFromToday)
            .toString(QStringLiteral("yyyy-MM-dd"));
    }
    // The big figure of the home grid's PEF tile.
    static QString homePefTile() {
        QWidget* caption = shown(QStringLiteral("峰流速PEF"));
        for (QWidget* w = caption; w; w = w->parentWidget())
            if (auto* item = qobject_cast<NimbHomeSubjectItemView*>(w)) return item->topLabel()->text();
        return QStringLiteral("<no tile>");
    }
    // Whether the scale shows ink (a label's strokes) in its label row between x from and to.
    static bool labelInkBetween(double from, double to) {
        AddPEFScrollView* scale = entry()->addPEFView()->addPEFScrollView();
        const QImage shot = scale->grab().toImage();
        const double r = shot.devicePixelRatio();
        for (int x = int(from * r); x < int(to * r); ++x)
            for (int y = int(60 * r); y < int(78 * r) && y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 128) return true;
        return false;
    }
};

// The number typed into the box moves the ruler to it as soon as the editing ends, by Return or by a
// click elsewhere; too large and negative numbers become 1000 and 0, an empty box takes the ruler's
// value, and the reading saved is the one shown.
TEST_F(PefDetailsRoad, TheRulerFollowsTheTypedNumber) {
    startWithPefSetUp();
    ASSERT_TRUE(tapText(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PEFViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("添加PEF值")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddPEFViewController")));
    expectRulerShows(500, "the predicted value at first");

    typeIntoBox(QStringLiteral("350"));
    QTest::keyClick(box(), Qt::Key_Return);
    expectRulerShows(350, "350 and Return");

    // A click into the box clears it; Return with nothing typed keeps the ruler's value.
    typeIntoBox(QString());
    EXPECT_TRUE(box()->text().isEmpty());
    QTest::keyClick(box(), Qt::Key_Return);
    expectRulerShows(350, "an empty box");

    // A click elsewhere ends the editing too.
    typeIntoBox(QStringLiteral("1500"));
    tapAt(shown(QStringLiteral("设置你的PEF值")));
    expectRulerShows(1000, "1500 and a click elsewhere");
    {
        const double mid = entry()->addPEFView()->width() / 2;
        EXPECT_TRUE(labelInkBetween(mid + 6, mid + 20)) << "the last label reads 1000, not 10";
    }

    typeIntoBox(QStringLiteral("-20"));
    tapAt(shown(QStringLiteral("每次测量，请测量三次取最高值")));
    expectRulerShows(0, "-20 and a click elsewhere");
    {
        const double mid = entry()->addPEFView()->width() / 2;
        EXPECT_TRUE(labelInkBetween(mid - 5, mid)) << "the first label shows its left half";
    }

    typeIntoBox(QStringLiteral("412"));
    QTest::keyClick(box(), Qt::Key_Enter);
    expectRulerShows(412, "412 and Enter");

    // Typed and confirmed at once: the value in the box is the one saved.
    typeIntoBox(QStringLiteral("380"));
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    leaveAdviceIfShown();
    EXPECT_EQ(storedReadings(), std::vector<qint64>{380});
    EXPECT_TRUE(waitForText(QStringLiteral("380L/min  部分控制")));
}

// The card's advice follows the day's readings after every save and delete: the server's tip for a
// low day, the hint once the day's latest reading is fine or the day has no readings left.
TEST_F(PefDetailsRoad, TodaysAdviceFollowsSavesAndDeletes) {
    startWithPefSetUp();
    ASSERT_TRUE(tapText(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PEFViewController")));
    const QString low = QStringLiteral("您今天的PEF值偏低，请注意按时用药，必要时及时就医。");
    const QColor green(38, 177, 125), red(226, 85, 102);

    addTodaysReading(200);   // 40 % of the predicted value: not controlled
    ASSERT_TRUE(test::waitUntil([&] { return adviceText() == low; })) << adviceText().toStdString();
    EXPECT_EQ(adviceColour(), green) << "the tip takes the variability's colour: one reading does not vary";

    addTodaysReading(1000);   // the latest reading is fine; 200 and 1000 vary far too much
    ASSERT_TRUE(test::waitUntil([] { return adviceText() == TodayPEFView::hintText(); })) << adviceText().toStdString();
    EXPECT_EQ(adviceColour(), red);
    EXPECT_TRUE(waitForText(QStringLiteral("1000L/min  控制")));

    // Deleting the 1000 reading: the day is low again.
    auto deleteReading = [&](const QString& row) {
        ASSERT_TRUE(waitForText(row));
        QWidget* cell = shown(row);
        while (cell && !qobject_cast<platform::TableViewCell*>(cell)) cell = cell->parentWidget();
        ASSERT_NE(cell, nullptr);
        QWidget* edit = cell->findChild<QWidget*>(QStringLiteral("editButton"));
        ASSERT_NE(edit, nullptr);
        tapAt(edit);
        settle();
        ASSERT_TRUE(waitForScreen(QStringLiteral("AddPEFViewController")));
        auto* remove = qobject_cast<KQTitleBarButtonItem*>(topScreen()->navigationItem()->rightBarButtonItem());
        ASSERT_TRUE(remove && remove->button());
        ASSERT_EQ(remove->buttonTitle(), QStringLiteral("删除"));
        QTest::mouseClick(remove->button(), Qt::LeftButton, Qt::NoModifier, remove->button()->rect().center());
        settle();
        ASSERT_TRUE(tapAlertButton(QStringLiteral("删除")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("PEFViewController")));
    };
    deleteReading(QStringLiteral("1000L/min  控制"));
    ASSERT_TRUE(test::waitUntil([&] { return adviceText() == low; })) << adviceText().toStdString();
    EXPECT_EQ(adviceColour(), green);

    deleteReading(QStringLiteral("200L/min  未控制"));
    ASSERT_TRUE(test::waitUntil([] { return adviceText() == TodayPEFView::hintText(); })) << adviceText().toStdString();
    EXPECT_EQ(adviceColour(), green);
    EXPECT_TRUE(storedReadings().empty());
    EXPECT_TRUE(waitForText(QStringLiteral("暂无数据")));

    // A fresh start shows the same.
    restartApp();
    ASSERT_TRUE(tapText(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(test::waitUntil([] { return adviceText() == TodayPEFView::hintText(); }));
}

// Today's reading, then yesterday's entered afterwards from the history: the home tile shows today's
// latest, and the week chart shows each day's single reading once.
TEST_F(PefDetailsRoad, HomeShowsTodaysLatestAndTheWeekChartOneBarPerReading) {
    startWithPefSetUp();
    ASSERT_TRUE(tapText(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PEFViewController")));
    addTodaysReading(380);

    // The history, its second page: a reading of yesterday at the same clock time.
    QWidget* titles = nullptr;
    for (QWidget* w : platform::Window::keyWindow()->widget()->findChildren<QWidget*>(QStringLiteral("segmentedControl")))
        if (w->isVisible()) titles = w;
    ASSERT_NE(titles, nullptr);
    QTest::mouseClick(titles, Qt::LeftButton, Qt::NoModifier, QPoint(titles->width() * 3 / 4, titles->height() / 2));
    settle();
    ASSERT_TRUE(tapWhenResting(QStringLiteral("添加历史PEF值")));   // once the page has slid in
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddPEFViewController")));
    EXPECT_TRUE(entry()->timeRowText().startsWith(serverDay(-1))) << entry()->timeRowText().toStdString();
    typeIntoBox(QStringLiteral("370"));
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    leaveAdviceIfShown();
    ASSERT_EQ(storedReadings(), (std::vector<qint64>{370, 380}));

    backToRoot();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    EXPECT_TRUE(test::waitUntil([] { return homePefTile() == QStringLiteral("380"); })) << homePefTile().toStdString();

    // The week report: yesterday and today each with one labelled bar.
    ASSERT_TRUE(tapText(QStringLiteral("哮喘报表")));
    ASSERT_TRUE(waitForText(QStringLiteral("健康管理数据")));
    HealthDataPEFTableViewCell* bars = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto* c : platform::Window::keyWindow()->widget()->findChildren<HealthDataPEFTableViewCell*>())
            if (c->isVisible()) bars = c;
        return bars != nullptr;
    }));
    const platform::ChartDescription drawn = bars->graphChartView()->chart();
    ASSERT_EQ(drawn.dataSets.size(), 2);
    QStringList labels;
    for (const platform::ChartDataSet& set : drawn.dataSets)
        for (const platform::ChartEntry& e : set.entries)
            if (e.text && !e.text->isEmpty()) labels << *e.text;
    labels.sort();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("370"), QStringLiteral("380")}));

    // The wheel turned with the pointer over the chart scrolls the report.
    platform::TableView* table = nullptr;
    for (QWidget* w = bars; w && !table; w = w->parentWidget()) table = qobject_cast<platform::TableView*>(w);
    ASSERT_NE(table, nullptr);
    QWidget* win = table->window();
    const QPoint over = bars->graphChartView()->mapTo(win, bars->graphChartView()->rect().center());
    ASSERT_TRUE(bars->graphChartView()->rect().contains(bars->graphChartView()->mapFrom(win, over)));
    QWidget* under = win->childAt(over);
    ASSERT_NE(under, nullptr);
    ASSERT_TRUE(under == bars->graphChartView() || bars->graphChartView()->isAncestorOf(under)) << "the pointer is over the chart";
    const double before = table->contentOffset().y();
    QWheelEvent wheel(QPointF(under->mapFrom(win, over)), QPointF(win->mapToGlobal(over)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Delivered as the window system delivers a turn of the wheel (a sent event is not passed on).
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
    settle();
    EXPECT_GT(table->contentOffset().y(), before);
}

} // namespace

namespace {

class SmallDetailsRoad : public RoadTest {
protected:
};

// Home's task bar shows its marker with the percentage over the bar (no white box); the photo row of
// the personal details offers a new photo from its ">" too; a full mobile number on the login screen
// is replaced by selecting it all and typing.
TEST_F(SmallDetailsRoad, TaskBarMarkerPhotoRowAndAFullNumberTypedOver) {
    const AppTest::DemoUser demo = demoUser();
    server().db().saveRecord(demo.userId, sandbox::kind::healthPlan, QJsonObject{
        {QStringLiteral("planId"), QStringLiteral("plan-1")}, {QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("rp-1001")},
        {QStringLiteral("taskExist"), true}, {QStringLiteral("dayNo"), 1}}, QStringLiteral("homePlanId"));
    startSignedInAsDemo();
    declineTheAssessment();
    ASSERT_TRUE(waitForText(QStringLiteral("康复任务")));
    NimbHomeFitPefInfoCell* task = nullptr;
    for (auto* c : platform::Window::keyWindow()->widget()->findChildren<NimbHomeFitPefInfoCell*>())
        if (c->isVisible()) task = c;
    ASSERT_NE(task, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return task->progressLabel()->text().endsWith(QLatin1Char('%')); }));
    const QImage shot = task->grab().toImage();
    QWidget* marker = task->proActorView();
    const QColor seen = shot.pixelColor(marker->mapTo(task, QPoint(marker->width() / 2, 3)) * shot.devicePixelRatio());
    EXPECT_NE(seen.rgb(), QColor(Qt::white).rgb()) << "the marker, not a white box, stands on the bar";
    EXPECT_GT(seen.green(), seen.red() + 60) << seen.name().toStdString();

    // The photo row's ">".
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    declineTheAssessment();
    ASSERT_TRUE(waitForText(QStringLiteral("演示用户")));
    ASSERT_TRUE(tapText(QStringLiteral("userInfoButton")));
    ASSERT_TRUE(waitForText(QStringLiteral("退出登录"))) << topClass().toStdString() << " " << test::currentAlertTexts().title.toStdString();
    QWidget* photoTitle = shown(QStringLiteral("头像"));
    ASSERT_NE(photoTitle, nullptr);
    QWidget* row = photoTitle;
    while (row && !qobject_cast<platform::TableViewCell*>(row)) row = row->parentWidget();
    ASSERT_NE(row, nullptr);
    tapPointIn(row, QPoint(row->width() - 12, row->height() / 2));
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("选择图片源"));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));

    // Logged out, the login screen: a full number takes no digit over a selection; deleted, it is typed anew.
    auto* details = qobject_cast<MyInfoDetailViewController*>(topScreen());
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(test::tap(details->logoutCell()->cellButton()));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(test::waitUntil([] { return KQUtils::currentUserId().isEmpty(); }));
    settle(100);
    if (!field(QStringLiteral("手机号"))) tapTab(QStringLiteral("我的"));
    ASSERT_TRUE(test::waitUntil([] { return field(QStringLiteral("手机号")) != nullptr; }));
    ASSERT_TRUE(typeInto(QStringLiteral("手机号"), QStringLiteral("13811112222")));
    QLineEdit* mobile = field(QStringLiteral("手机号"));
    QTest::keyClick(mobile, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(mobile, QStringLiteral("13800000000"));
    EXPECT_EQ(mobile->text(), QStringLiteral("13811112222"));
    QTest::keyClick(mobile, Qt::Key_Backspace);
    QTest::keyClicks(mobile, QStringLiteral("13800000000"));
    EXPECT_EQ(mobile->text(), QStringLiteral("13800000000"));
    QTest::keyClicks(mobile, QStringLiteral("1"));
    EXPECT_EQ(mobile->text(), QStringLiteral("13800000000")) << "a twelfth digit is still refused";
}

} // namespace
