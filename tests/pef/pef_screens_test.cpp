// The peak-flow widgets and screens against the sandbox: the ruler, the card's gauges, the timeline
// rows, today's page with its per-user cache, the entry's save, and the history's paging.
#include "pef_fixture.h"

#include "core/model/Store.h"
#include "core/util/PEFRules.h"
#include "ui/lists/HistoryTableViewCell.h"
#include "pef/AddPEFView.h"
#include "pef/AddPEFViewController.h"
#include "pef/PEFCache.h"
#include "pef/PEFHistoryViewController.h"
#include "pef/PefService.h"
#include "pef/PEFViewController.h"
#include "pef/TodayPEFView.h"
#include "pef/TodayPEFViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/controls/ProgressViews.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/BottomButtonView.h"

#include <QPointer>
#include <QTest>

#include <QTextDocument>
#include <cmath>
#include <limits>

namespace {

// Drives the widgets and pages through their public calls and compares the resulting state, texts,
// colours, requests and stored rows with fixed expectations. The widget cases build a view and
// feed it models directly, while the page cases log a user in, open the page in a navigation
// controller and wait for replies and animations to settle. The sandbox server, the per-user cache
// and the shared user object carry state between steps, so scripts, cache rows and the age are set
// before the action that reads them. Where a reply must not interfere, the server is scripted to
// withhold or delay it. The last fixture adds an opaque navigation bar for the layout case and
// restores the previous one.
QString plain(const QString& html) {
    QTextDocument d;
    d.setHtml(html);
    return d.toPlainText();
}
// Rich text is reduced to what the user reads, so expectations compare visible words and not
// markup.
QString labelText(platform::Label* l) { return l->isRichText() ? plain(l->attributedText()) : l->text(); }

// Keeps each value the ruler reports, in order. The last entry is the newest report, and clearing
// the list lets a test prove that a move reported nothing.
struct RulerSpy : AddPEFViewDelegate {
    std::vector<double> values;
    void getPEF(AddPEFScrollView& s) override { values.push_back(s.value()); }
};

// Adds nothing to its base; it gives these cases their own suite name and is the base of the
// layout fixture further down.
class PefScreensTest : public PefTest {};

TEST_F(PefScreensTest, RulerReportsSnapsAndClampsTypedValues) {
    RulerSpy spy;
    AddPEFView ruler(QRectF(0, 0, 375, 160));
    // The delegate has to be in place before the scale is built, because the start value is
    // reported during that call.
    ruler.setAddPEFDelegate(&spy);
    // The scale ends at 1000 and starts at 500; the first report and the text field both show the
    // start value.
    ruler.addPEFViewWithCount(1000, 1, 500);
    ASSERT_FALSE(spy.values.empty()) << "the start value is reported at once";
    EXPECT_DOUBLE_EQ(spy.values.back(), 500);
    EXPECT_EQ(ruler.pefTextField()->text(), QStringLiteral("500"));

    // Between two ticks: snaps to the nearer whole value; exactly half-way rounds up.
    auto* scale = ruler.addPEFScrollView();
    // The offset is worked out for the same width, 375, that the ruler was given; another width
    // would put a different value under the mark. The rebound may take time, so the result is
    // waited for and compared with a small tolerance.
    scale->setContentOffset(QPointF(pef::rulerOffsetForValue(321.4, 375, 1), 0));
    ruler.rebound();
    KS_TRY_VERIFY(std::abs(ruler.currentValue() - 321) < 1e-6);
    scale->setContentOffset(QPointF(pef::rulerOffsetForValue(321.5, 375, 1), 0));
    ruler.rebound();
    KS_TRY_VERIFY(std::abs(ruler.currentValue() - 322) < 1e-6);

    // Positions outside the scale are not reported.
    spy.values.clear();
    // Both -3 and 1004 lie off the 0 to 1000 scale. The spy was emptied just before, so a single
    // report from either move would fail the check.
    scale->setContentOffset(QPointF(pef::rulerOffsetForValue(-3, 375, 1), 0));
    scale->setContentOffset(QPointF(pef::rulerOffsetForValue(1004, 375, 1), 0));
    EXPECT_TRUE(spy.values.empty());

    // Typed values: above 1000 and below 0 are clamped; an empty field gets the rounded value back.
    ruler.pefTextField()->setText(QStringLiteral("1500"));
    // Ending the edit corrects the text at once, 1500 becoming 1000, but the ruler may still be
    // moving; hence a direct check for the text and a wait for the value.
    ruler.pefEditingDidEnd();
    EXPECT_EQ(ruler.pefTextField()->text(), QStringLiteral("1000"));
    KS_TRY_VERIFY(std::abs(ruler.currentValue() - 1000) < 1e-6);
    ruler.pefTextField()->setText(QStringLiteral("-20"));
    ruler.pefEditingDidEnd();
    EXPECT_EQ(ruler.pefTextField()->text(), QStringLiteral("0"));
    KS_TRY_VERIFY(std::abs(ruler.currentValue()) < 1e-6);
    // 417.6 tells rounding from truncation: the emptied field must come back as 418, not 417.
    scale->setValue(417.6);
    ruler.pefTextField()->setText(QString());
    ruler.pefEditingDidEnd();
    EXPECT_EQ(ruler.pefTextField()->text(), QStringLiteral("418"));

    // Without a delegate the scale moves and reports nothing.
    AddPEFView silent(QRectF(0, 0, 375, 160));
    silent.addPEFViewWithCount(1000, 1, 200);
    EXPECT_DOUBLE_EQ(silent.currentValue(), 200);
}

// One card is reused through most of this test, so each new summary must overwrite whatever the
// previous one left in texts, colours and height.
TEST_F(PefScreensTest, GaugeClampsAndCardShowsFillColoursAndTexts) {
    CircularProgressView gauge;
    // Pairs of input and stored progress. NaN needs its own row because it compares false with
    // every number, so plain bounds checks would let it through; it must end as 0, while infinity
    // ends as a full circle.
    const double cases[][2] = {{-1, 0}, {0.5, 0.5}, {7, 1}, {std::numeric_limits<double>::quiet_NaN(), 0},
                               {std::numeric_limits<double>::infinity(), 1}};
    for (const auto& c : cases) {
        gauge.setProgress(c[0]);
        EXPECT_DOUBLE_EQ(gauge.progress(), c[1]) << c[0];
    }

    // The age goes in before the card is built, since the limit in the variability text depends on
    // it: 10% at 30, 13% at 10.
    NimbUser::sharedInstance().setAge(30);
    TodayPEFView card;
    // Zero of a predicted zero must give an empty gauge, unlike the later row with 100 of a
    // predicted zero, which is full.
    card.setDailyPEFList(TodayPEFViewController::placeholderSummary());
    EXPECT_DOUBLE_EQ(card.circularProgressView()->progress(), 0) << "0 of a predicted 0 is empty";
    EXPECT_EQ(labelText(card.scoreLabel()), QStringLiteral("0L/min"));
    EXPECT_EQ(labelText(card.scoreLabel2()), QStringLiteral("0%"));
    EXPECT_EQ(card.normalRangeLabel()->text(), QStringLiteral("正常范围：500以上"));
    EXPECT_EQ(card.normalRangeLabel2()->text(), QStringLiteral("正常范围：10%以下"));
    EXPECT_EQ(labelText(card.predictedValueLabel()), QStringLiteral("0 L/min"));

    // The fill is the share of the predicted value divided by 0.8 and capped at 1: 200 of 500 is
    // 0.4, which fills 0.5, and 400 of 500 is 0.8, which fills 1. The level picks the left colour,
    // with an empty level shown as green. The rate picks the right colour, red only above 0.10 at
    // this age. A rate of 0.125 is 12.5%, and "%.0f" rounds that exact half to the even 12.
    struct { qint64 last, predicted; double rate; const char* level; double fill; QColor levelColour, rateColour; const char* percent; }
    rows[] = {
        {400, 500, 0.10, "控制", 1.0, QColor(38, 177, 125), QColor(38, 177, 125), "10%"},   // 80 % fills; 0.10 not too high
        {200, 500, 0.12, "部分控制", 0.5, QColor(245, 166, 35), QColor(226, 85, 102), "12%"},
        // 10.4 %: too high (above 0.10) and written "%.0f" as 10%, red beside "正常范围：10%以下".
        {400, 500, 0.104, "控制", 1.0, QColor(38, 177, 125), QColor(226, 85, 102), "10%"},
        {100, 0, 0.125, "未控制", 1.0, QColor(226, 85, 102), QColor(226, 85, 102), "12%"},   // x / 0 is full
        {1200, 1000, 0.0, "", 1.0, QColor(38, 177, 125), QColor(38, 177, 125), "0%"},
    };
    for (const auto& r : rows) {
        DailyPEFList l;
        l.lastData = r.last;
        l.estimatePEF = r.predicted;
        l.pefDailyVariationRate = r.rate;
        l.controlLevel = QString::fromUtf8(r.level);
        // Differs from the 500 shown for the placeholder, so the label is seen to follow the
        // summary.
        l.normalRange = 400;
        card.setDailyPEFList(l);
        EXPECT_DOUBLE_EQ(card.circularProgressView()->progress(), r.fill) << r.last << "/" << r.predicted;
        EXPECT_EQ(card.circularProgressView()->progressTopGradientColor(), r.levelColour) << r.level;
        EXPECT_EQ(card.nameLabel()->textColor(), r.levelColour);
        EXPECT_EQ(card.circularProgressView2()->progressTopGradientColor(), r.rateColour) << r.rate;
        EXPECT_EQ(card.controlLabel()->textColor(), r.rateColour);   // the variability's colour, whatever the level
        EXPECT_EQ(labelText(card.scoreLabel2()), QString::fromUtf8(r.percent));
        EXPECT_EQ(card.normalRangeLabel()->text(), QStringLiteral("正常范围：400以上"));
    }
    // Relies on the last row of the loop, 1200, still being on the card; reordering the rows would
    // break this check.
    EXPECT_TRUE(card.scoreLabel()->attributedText().contains(QStringLiteral("font-size:22px"))) << "1000 and more at 22";

    // A long tip wraps and the card grows.
    const double before = card.cardHeight();
    DailyPEFList tipped;
    // 120 characters are far more than one line holds, so the label has to wrap.
    tipped.tip = QString(120, QChar(u'哮'));
    card.setDailyPEFList(tipped);
    EXPECT_EQ(card.controlLabel()->text(), tipped.tip);
    EXPECT_GT(card.cardHeight(), before);
    // An uncontrolled day that varies little: the left gauge red, the tip in the variability's green.
    DailyPEFList low;
    // The rate stays at its default, which is within the limit, so only the level can turn
    // anything red here.
    low.controlLevel = QStringLiteral("未控制");
    low.tip = QStringLiteral("您今天的PEF值偏低，请注意按时用药，必要时及时就医。");
    card.setDailyPEFList(low);
    EXPECT_EQ(card.circularProgressView()->progressTopGradientColor(), QColor(226, 85, 102));
    EXPECT_EQ(card.circularProgressView2()->progressTopGradientColor(), QColor(38, 177, 125));
    EXPECT_EQ(card.controlLabel()->textColor(), QColor(38, 177, 125));
    // Puts the long tip back, so that the reset that follows starts from the tall card and has
    // something to undo.
    card.setDailyPEFList(tipped);
    // The next summary has no tip (the low reading was replaced or deleted): the hint returns and
    // the card is as high as before, never the old tip over the new figures.
    card.setDailyPEFList(DailyPEFList{});
    EXPECT_EQ(card.controlLabel()->text(), TodayPEFView::hintText());
    EXPECT_DOUBLE_EQ(card.cardHeight(), before);

    // The limit text is checked before the young card gets a summary, so it must already be right
    // after construction.
    NimbUser::sharedInstance().setAge(10);
    TodayPEFView young;
    EXPECT_EQ(young.normalRangeLabel2()->text(), QStringLiteral("正常范围：13%以下"));
    DailyPEFList l;
    // The same 0.12 that was red at age 30 is green here, because it lies under the 13% limit.
    l.pefDailyVariationRate = 0.12;
    young.setDailyPEFList(l);
    EXPECT_EQ(young.circularProgressView2()->progressTopGradientColor(), QColor(38, 177, 125));
}

// A single cell takes the readings and then the medicine, the way a reused table row would, so
// each model must replace the texts and colours of the one before.
TEST_F(PefScreensTest, TimelineRowsAndHeaders) {
    HistoryTableViewCell cell(platform::TableViewCellStyle::Default, HistoryTableViewCell::kReuseIdentifier);
    // An empty level must leave no trailing space after the unit. It shares the grey colour and
    // type 2 with a controlled level; only the partly controlled and uncontrolled levels stand
    // out.
    struct { const char* level; const char* text; QColor colour; qint64 type; } rows[] = {
        {"部分控制", "350L/min 部分控制", QColor(245, 166, 35), 3},
        {"", "350L/min", QColor(74, 74, 74), 2},
        {"控制", "350L/min 控制", QColor(74, 74, 74), 2},
        {"未控制", "350L/min 未控制", QColor(226, 85, 102), 1},
    };
    for (const auto& r : rows) {
        HealthPEFModel m;
        m.date = QStringLiteral("08:30");
        m.estimatePEF = 350;
        m.level = QString::fromUtf8(r.level);
        cell.setPefModel(m);
        EXPECT_EQ(cell.detailLabel()->text(), QString::fromUtf8(r.text));
        EXPECT_EQ(cell.detailLabel()->textColor(), r.colour);
        EXPECT_EQ(cell.cellColorType(), r.type);
        EXPECT_EQ(cell.historyType(), 1);
    }
    // The row joins count, unit and status: 1, 粒 and type 2 give "1粒 已服". Type 4 is checked for
    // its grey colour only.
    MedicineDetailModel med;
    med.medicineName = QStringLiteral("沙美特罗");
    med.setMedicineNum(1);
    med.medicineUnit = QStringLiteral("粒");
    med.type = 2;
    cell.setMedicineModel(med);
    EXPECT_EQ(cell.detailLabel2()->text(), QStringLiteral("1粒 已服"));
    med.type = 4;
    cell.setMedicineModel(med);
    EXPECT_EQ(cell.detailLabel2()->textColor(), QColor(74, 74, 74));
    // A type code without a status text gives an empty string.
    EXPECT_EQ(HistoryTableViewCell::medicineType(9), QString());

    // Read before the cell becomes the last one, as that call halves the line so it stops midway
    // down the row.
    const double full = platform::View::frame(cell.lineView()).height();
    cell.setIsLast(true);
    EXPECT_DOUBLE_EQ(platform::View::frame(cell.lineView()).height(), full / 2);

    // This cell never receives a model, so the edit action has nothing to open; the step passes if
    // the call simply returns.
    HistoryTableViewCell unset;
    unset.editAction();   // kind never set: nothing happens

    HistoryTableViewHeaderView header;
    EXPECT_TRUE(header.dotView() != nullptr);
    // The first header trades its dot for an image, so afterwards the dot pointer is null and
    // callers must check it. Its line is also cut, to about 10.5 points high.
    header.setIsFirst(true);
    EXPECT_EQ(header.dotView(), nullptr);
    EXPECT_NE(header.imageView(), nullptr);
    EXPECT_NEAR(platform::View::frame(header.lineView()).height(), 10.5, 1.0);
}

// The edit button of a reading's row opens the entry with that reading (its local day and time
// included), on the row's stack; the entry's completion is the row's.
TEST_F(PefScreensTest, TimelineRowEditOpensTheEntryWithItsReading) {
    logIn();
    auto* host = new platform::ViewController();
    auto* nav = test::openInNavigation(host);
    auto* cell = new HistoryTableViewCell(platform::TableViewCellStyle::Default, HistoryTableViewCell::kReuseIdentifier);
    // The cell has to sit inside the host's view, as that places it in the navigation stack where
    // the entry is expected to appear. The parent also owns the cell, so the test does not delete
    // it.
    cell->setParent(host->view());
    cell->move(0, 100);
    cell->show();
    HealthPEFModel reading;
    reading.pefId = QStringLiteral("pef-9");
    reading.date = QStringLiteral("08:30");
    reading.estimatePEF = 350;
    reading.level = QStringLiteral("控制");
    reading.dateAndTime = QStringLiteral("2024-05-01 08:30");
    cell->setPefModel(reading);
    cell->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    // Counts calls of the row's own completion. Running the entry's block by hand below must raise
    // it to 1, which shows that the row handed its block on.
    int edited = 0;
    cell->setEditCompleteBlock([&] { ++edited; });
    // Pops to the root first, so the row can be tapped again and an entry left from the previous
    // call is not mistaken for a new one. Returns null when the tap fails or no entry appears,
    // which callers must assert before using it.
    auto openEntry = [&]() -> AddPEFViewController* {
        nav->popToRootViewControllerAnimated(false);
        if (!test::tap(cell->editButton())) return nullptr;
        waitUntil([&] { return qobject_cast<AddPEFViewController*>(nav->topViewController()) != nullptr; });
        return qobject_cast<AddPEFViewController*>(nav->topViewController());
    };

    // A reading of the history.
    AddPEFViewController* entry = openEntry();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->pefModel().has_value());
    EXPECT_EQ(entry->pefModel()->pefId, QStringLiteral("pef-9"));
    EXPECT_EQ(entry->pefModel()->estimatePEF, 350);
    EXPECT_EQ(entry->pefModel()->dateAndTime, QStringLiteral("2024-05-01 08:30"));
    EXPECT_EQ(entry->recoveryPlanStreamFormId(), QStringLiteral("form-1"));
    EXPECT_TRUE(entry->fromPEFHistory());
    EXPECT_EQ(entry->mode(), AddPEFViewController::Mode::ChangeFromHistory);
    EXPECT_TRUE(entry->hidesBottomBarWhenPushed());
    ASSERT_TRUE(bool(entry->completionBlock()));
    entry->completionBlock()();
    EXPECT_EQ(edited, 1);

    // A reading of a plan day: the day goes along, the history flag does not.
    const QDateTime day(QDate(2024, 5, 1), QTime(9, 0), platform::Clock::timeZone());
    // The reading set earlier stays on the cell. Changing the kind to 2 and adding the day's id
    // and date turns the entry's mode from ChangeFromHistory into Change.
    cell->setHistoryType(2);
    cell->setAsthmaPlanDailyDataId(QStringLiteral("daily-1"));
    cell->setSelectDate(day);
    entry = openEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->fromPEFHistory());
    EXPECT_EQ(entry->asthmaPlanDailyDataId(), QStringLiteral("daily-1"));
    EXPECT_EQ(entry->selectDate(), day);
    EXPECT_EQ(entry->mode(), AddPEFViewController::Mode::Change);
}

TEST_F(PefScreensTest, TodayShowsCachedRowOfItsUserThenTheReplyAndCachesIt) {
    const DemoUser u = logIn();
    const DemoUser other = otherUser();
    setUpPef(u);
    // A row of yesterday for this user and a row of today for another user.
    DailyPEFList old;
    // The figures all differ, so each one on the page can be traced: 555 and 610 must survive the
    // change of day, while 480, the level and the reading must not.
    old.estimatePEF = 555; old.bestPEF = 610; old.normalRange = 444; old.lastData = 480;
    old.controlLevel = QStringLiteral("未控制"); old.pefDailyVariationRate = 0.3;
    HealthPEFModel r; r.estimatePEF = 480; old.value = {r};
    // A save date in the past marks the row as an earlier day's, so the page may keep the user's
    // figures but not that day's readings.
    pefcache::replaceDailyList(u.userId, old, QStringLiteral("2000-01-01"));
    // This row is dated today and would look current, so a lookup that ignored the user id would
    // put 999 on the page.
    DailyPEFList theirs; theirs.lastData = 999;
    pefcache::replaceDailyList(other.userId, theirs, pefcache::today());

    // The request is left unanswered, so whatever the page shows next can only come from the
    // cache.
    server().script("GET /ks-api/pef/list/v2", sandbox::Reply::ok(QJsonObject{}).never());
    auto* page = new TodayPEFViewController();
    test::openInNavigation(page);
    ASSERT_TRUE(page->dailyPEFList().has_value());
    const DailyPEFList& shown = *page->dailyPEFList();
    EXPECT_EQ(shown.estimatePEF, 555);
    EXPECT_EQ(shown.bestPEF, 610);
    EXPECT_EQ(shown.lastData, 0) << "an earlier day's row keeps only the user's figures";
    EXPECT_EQ(shown.controlLevel, QStringLiteral("控制"));
    EXPECT_TRUE(shown.value.isEmpty());
    // With no readings the table still has one row, which holds the no-data picture and text.
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);
    auto* noData = test::findWidget<QWidget>(page->view(), QStringLiteral("暂无数据"));
    ASSERT_NE(noData, nullptr);
    {   // The picture and the text both fit in the 150-point row, the picture above the text.
        QWidget* content = noData->parentWidget();
        auto* picture = content->findChild<QWidget*>(QStringLiteral("noDataImage"));
        ASSERT_NE(picture, nullptr);
        EXPECT_LE(noData->geometry().bottom(), 150) << "the text is cut off by its row";
        EXPECT_LE(picture->geometry().bottom(), noData->geometry().top());
        EXPECT_GT(picture->height(), 0);
    }

    // The reply replaces the summary and the user's cached row; the other user's row stays.
    server().clearScripts();
    bool saved = false;
    // Saves through the service, not the entry screen, so the page learns of the readings only by
    // refreshing. Midnight has already passed at whatever hour the test runs.
    pef::service::savePef(QJsonObject{{"estimatePEF", 350}, {"date", "00:00"}}, [&](const PefSaveResult&) { saved = true; }, nullptr);
    KS_TRY_VERIFY(saved);
    // The callback flips the flag back to false, so one variable serves both waits. The second
    // reading is sent only once the first reply is in.
    pef::service::savePef(QJsonObject{{"estimatePEF", 520}, {"date", "00:00"}}, [&](const PefSaveResult&) { saved = false; }, nullptr);
    KS_TRY_VERIFY(!saved);
    page->refreshHeader();
    KS_TRY_VERIFY(page->dailyPEFList() && page->dailyPEFList()->value.size() == 2);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    auto* first = qobject_cast<HistoryTableViewCell*>(page->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->detailLabel()->text(), QStringLiteral("350L/min  部分控制"));
    // Rows on today's page have kind 2, whereas the cell tested on its own above reads 1.
    EXPECT_EQ(first->historyType(), 2);
    auto cached = pefcache::dailyList(u.userId);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(cached->saveDate, pefcache::today());
    EXPECT_EQ(cached->value.size(), 2);
    // Writing this user's row must replace only the row under the same user id.
    EXPECT_EQ(pefcache::dailyList(other.userId)->lastData, 999);

    // After a restart (a new page), the cached summary shows before the server answers.
    server().script("GET /ks-api/pef/list/v2", sandbox::Reply::ok(QJsonObject{}).never());
    auto* again = new TodayPEFViewController();
    // Asking for the view loads the page without showing it. The cache is read during that load,
    // so the summary can be checked on the next line without waiting.
    QWidget* v = again->view();
    Q_UNUSED(v);
    ASSERT_TRUE(again->dailyPEFList().has_value());
    EXPECT_EQ(again->dailyPEFList()->value.size(), 2);
    // This page was never handed to a navigation controller, so the test still owns it.
    delete again;
}

TEST_F(PefScreensTest, PlanDayNeitherReadsNorWritesTheCache) {
    const DemoUser u = logIn();
    setUpPef(u);
    // 77 serves as a marker: if the plan day's reply were cached, it would replace this row.
    DailyPEFList row; row.lastData = 77;
    pefcache::replaceDailyList(u.userId, row, pefcache::today());
    auto* page = new TodayPEFViewController();
    // The day's id must be set before the page opens, since the first request already carries it.
    page->setAsthmaPlanDailyDataId(QStringLiteral("day-1"));
    test::openInNavigation(page);
    // Waits until the reply has been handled; checking the cache earlier would pass even if a
    // write were still to come.
    KS_TRY_VERIFY(!page->isHeaderRefreshing());
    EXPECT_EQ(pefcache::dailyList(u.userId)->lastData, 77);
    const auto sent = server().received("GET /ks-api/pef/list/v2");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().query.queryItemValue("asthmaPlanDailyDataId"), QStringLiteral("day-1"));
}

// The two halves share one user and one day: the first save stores 574 both as the start value for
// the next entry and as the reading that the second is compared with.
TEST_F(PefScreensTest, EntrySavesRemembersTheValueAndAdvisesOnAHighRate) {
    const DemoUser u = logIn(15);
    setUpPef(u);
    auto* today = new TodayPEFViewController();
    auto* nav = test::openInNavigation(today);
    KS_TRY_VERIFY(!today->isHeaderRefreshing());

    auto* entry = new AddPEFViewController();
    // With no predicted value and nothing saved yet for this user, the entry has to fall back to
    // 500.
    entry->setEstimatePEF(0);
    int completions = 0;
    entry->setCompletionBlock([&] { ++completions; });
    nav->pushViewController(entry, false);
    KS_TRY_VERIFY(entry->isViewLoaded());
    EXPECT_EQ(entry->pefString(), QStringLiteral("500")) << "no stored value and no predicted value: 500";
    // Moving the scale, as a drag would, is enough to change the entry's value; no confirmation on
    // the ruler is needed.
    entry->addPEFView()->addPEFScrollView()->setContentOffset(QPointF(pef::rulerOffsetForValue(574, 375, 1), 0));
    EXPECT_EQ(entry->pefString(), QStringLiteral("574"));
    entry->applyPickedTime(QDateTime(QDate::currentDate(), QTime(0, 0), platform::Clock::timeZone()));
    EXPECT_EQ(entry->pefTimeString(), QStringLiteral("00:00"));
    entry->doneAction();
    KS_TRY_VERIFY(completions == 1);
    const auto put = server().received("PUT /ks-api/pef");
    ASSERT_EQ(put.size(), 1u);
    const QJsonObject body = put.back().json();
    EXPECT_EQ(body.value("estimatePEF").toInteger(), 574);
    EXPECT_EQ(body.value("date").toString(), QStringLiteral("00:00"));
    // A reading of today is sent with its time alone; the day field stays out of the body.
    EXPECT_FALSE(body.contains("estimateTime"));
    EXPECT_EQ(*pefcache::lastPef(u.userId), 574);
    // The entry leaves the stack by itself after a successful save.
    KS_TRY_VERIFY(nav->topViewController() == today);

    // A second, lower reading: the day's rate is above 0.10 for a 15-year-old, so the advice follows
    // and going back leads to the screen that opened the entry.
    auto* second = new AddPEFViewController();
    nav->pushViewController(second, false);
    KS_TRY_VERIFY(second->isViewLoaded());
    EXPECT_EQ(second->pefString(), QStringLiteral("574")) << "starts at the last saved value";
    // 470 is 104 below 574, about 18 percent of it, which is wide enough to take the day's rate
    // over 0.10.
    second->addPEFView()->addPEFScrollView()->setContentOffset(QPointF(pef::rulerOffsetForValue(470, 375, 1), 0));
    second->applyPickedTime(QDateTime(QDate::currentDate(), QTime(0, 0), platform::Clock::timeZone()));
    second->doneAction();
    KS_TRY_VERIFY(qobject_cast<HealthAlertViewController*>(nav->topViewController()) != nullptr);
    auto* advice = qobject_cast<HealthAlertViewController*>(nav->topViewController());
    EXPECT_EQ(advice->titleString(), QStringLiteral("日变异率过大"));
    // The stack must hold just today's page and the advice. If the entry stayed in between, going
    // back would land on a form already saved.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    EXPECT_EQ(nav->viewControllers().first(), today);
    EXPECT_EQ(advice->buttonTitleList(), (QStringList{QStringLiteral("取消"), QStringLiteral("问医生")}));
    KS_TRY_VERIFY(advice->buttons().size() == 2);
    // Looks the button up by tag, not by place in the list; tag 0 belongs to the first title, 取消.
    platform::Button* cancel = nullptr;
    for (platform::Button* b : advice->buttons())
        if (b->tag() == 0) cancel = b;
    ASSERT_NE(cancel, nullptr);
    advice->buttonAction(cancel);
    KS_TRY_VERIFY(nav->topViewController() == today);
}

// A value typed into the number box is the reading: confirming at once sends it, not the value the
// ruler passes on its way there, and the ruler comes to rest on it.
TEST_F(PefScreensTest, EntrySendsTheTypedValue) {
    const DemoUser u = logIn();
    setUpPef(u);
    // 527 differs from both the fallback 500 and the typed 350, so each later check shows which
    // source the value came from.
    pefcache::saveLastPef(u.userId, 527);
    auto* today = new TodayPEFViewController();
    auto* nav = test::openInNavigation(today);
    KS_TRY_VERIFY(!today->isHeaderRefreshing());
    auto* entry = new AddPEFViewController();
    nav->pushViewController(entry, false);
    KS_TRY_VERIFY(entry->isViewLoaded());
    ASSERT_EQ(entry->pefString(), QStringLiteral("527"));
    entry->applyPickedTime(QDateTime(QDate::currentDate(), QTime(0, 0), platform::Clock::timeZone()));

    platform::TextField* box = entry->addPEFView()->pefTextField();
    // Real mouse and key events are used here because gaining focus is what empties the box;
    // setting the text directly would skip that step.
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    KS_TRY_VERIFY(box->hasFocus());
    EXPECT_TRUE(box->text().isEmpty()) << "the box clears when editing begins";
    QTest::keyClicks(box, QStringLiteral("350"));
    auto* confirm = entry->view()->findChild<HealthBottomButtonView*>(QStringLiteral("confirmBar"));
    ASSERT_NE(confirm, nullptr);
    // The entry closes itself after the reply and may be destroyed during the waits below, so it
    // must not be touched later without asking this pointer first.
    QPointer<AddPEFViewController> guard(entry);
    // Confirms while the box still has focus. The value is checked straight afterwards, without
    // waiting, so a number picked up from the moving ruler would show.
    QTest::mouseClick(confirm->doneButton(), Qt::LeftButton, {}, confirm->doneButton()->rect().center());
    EXPECT_EQ(entry->pefString(), QStringLiteral("350"));
    EXPECT_EQ(box->text(), QStringLiteral("350"));
    // The ruler slides to the typed value (the screen stays until a second after the reply).
    KS_TRY_VERIFY(!guard || !entry->addPEFView()->addPEFScrollView()->isScrollAnimating());
    // If the screen has already gone, there is no ruler left to check and the request below has to
    // prove the value alone.
    if (guard) {
        EXPECT_NEAR(entry->addPEFView()->currentValue(), 350, 1e-3);
        EXPECT_EQ(entry->pefString(), QStringLiteral("350"));
    }
    // The count must be exactly one: the ruler passing other values on its way must not send
    // further saves.
    KS_TRY_VERIFY(server().received("PUT /ks-api/pef").size() == 1u);
    EXPECT_EQ(server().received("PUT /ks-api/pef").back().json().value("estimatePEF").toInteger(), 350);
    KS_TRY_VERIFY(pefcache::lastPef(u.userId).value_or(0) == 350);
}

TEST_F(PefScreensTest, EntryReadsARateSentAsText) {
    const DemoUser u = logIn(15);
    setUpPef(u);
    auto* today = new TodayPEFViewController();
    auto* nav = test::openInNavigation(today);
    KS_TRY_VERIFY(!today->isHeaderRefreshing());
    // The rate comes as a JSON string and the id as a number. 0.25 is over the 0.10 limit, so the
    // advice can open only if the text is read as a number.
    server().script("PUT /ks-api/pef", sandbox::Reply::ok(QJsonObject{
        {"level", "控制"}, {"pefId", 9}, {"pefDailyVariationRate", "0.25"}}));
    auto* entry = new AddPEFViewController();
    nav->pushViewController(entry, false);
    KS_TRY_VERIFY(entry->isViewLoaded());
    entry->applyPickedTime(QDateTime(QDate::currentDate(), QTime(0, 0), platform::Clock::timeZone()));
    entry->doneAction();
    KS_TRY_VERIFY(qobject_cast<HealthAlertViewController*>(nav->topViewController()) != nullptr);
    EXPECT_EQ(qobject_cast<HealthAlertViewController*>(nav->topViewController())->titleString(),
              QStringLiteral("日变异率过大"));
}

TEST_F(PefScreensTest, HistoryEntryRefusesAMalformedDayAndTime) {
    logIn();
    HealthPEFModel m;
    m.pefId = QStringLiteral("1");
    m.date = QStringLiteral("08:00");
    // The year is missing, so no full day and time can be read from it.
    m.dateAndTime = QStringLiteral("03-07 08:00");   // malformed
    auto* entry = new AddPEFViewController();
    entry->setPefModel(m);
    entry->setFromPEFHistory(true);
    test::openInNavigation(entry);
    entry->doneAction();
    // A request that must not happen cannot be waited for, so the event loop runs for 50 ms to let
    // a wrongly sent one arrive before the check.
    runEventLoop(50);
    EXPECT_TRUE(server().received("PUT /ks-api/pef").empty());
    EXPECT_TRUE(KQUtils::hudHistory().join('|').contains(QStringLiteral("测量时间有误")));
}

TEST_F(PefScreensTest, HistoryPagesBackAndAReloadDropsAPageStillLoading) {
    const DemoUser u = logIn();
    setUpPef(u);
    // The day is taken in the Shanghai time zone and not the machine's, because around midnight
    // the two can be on different dates and the days asked for below would be off by one.
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Shanghai")).date();
    // Stores one reading for each of the nine days before today, which is two more than the first
    // page holds.
    for (int i = 1; i <= 9; ++i) {
        bool done = false;
        // Success and failure both end the wait, so a refused save does not hang here but shows up
        // as a wrong count of days below.
        pef::service::savePef(QJsonObject{{"estimatePEF", 400 + i}, {"date", "08:00"}, {"estimateTime", today.addDays(-i).toString("yyyy-MM-dd")}},
                     [&](const PefSaveResult&) { done = true; }, [&](const QJsonValue&) { done = true; });
        KS_TRY_VERIFY(done);
    }
    auto* history = new PEFHistoryViewController();
    test::openInNavigation(history);
    // The first page covers the days 1 to 7 before today, which leaves days 8 and 9 for the
    // footer.
    KS_TRY_VERIFY(history->PEFHistoryArray().size() == 7);
    EXPECT_EQ(history->loadMoreFooter()->state(), platform::RefreshState::Idle);
    EXPECT_FALSE(history->loadMoreFooter()->isFooterHidden());
    KS_TRY_VERIFY(pefcache::history(u.userId).size() == 7);

    // The next page asks for the day before the oldest day loaded.
    history->refreshFooter();
    // Day 7 is the oldest one loaded, so the request names day 8 and brings the last two days, 7 +
    // 2 = 9. With nothing left, the footer hides.
    KS_TRY_VERIFY(history->PEFHistoryArray().size() == 9);
    const auto asked = server().received("GET /ks-api/pef/records/list");
    EXPECT_EQ(asked.back().query.queryItemValue("date"), today.addDays(-8).toString("yyyy-MM-dd"));
    EXPECT_EQ(history->loadMoreFooter()->state(), platform::RefreshState::NoMoreData);
    EXPECT_TRUE(history->loadMoreFooter()->isFooterHidden());
    EXPECT_EQ(pefcache::history(u.userId).size(), 7) << "older pages are never cached";

    // A page still loading when a reload starts is dropped.
    history->refreshHeader();
    KS_TRY_VERIFY(history->PEFHistoryArray().size() == 7);
    // The handler tells the two requests apart by date: none or today's means the first page,
    // which is answered at once with one day in 2099. Another date means an older page, which is
    // held back for 0.4 seconds.
    server().script("GET /ks-api/pef/records/list", [](const sandbox::Request& r, sandbox::Context&) {
        const bool older = !r.query.queryItemValue("date").isEmpty()
                           && r.query.queryItemValue("date") != QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Asia/Shanghai")).toString("yyyy-MM-dd");
        QJsonArray days;
        // An older page is dated with the day asked for, so a dropped one can be told apart.
        days.append(QJsonObject{{"date", older ? r.query.queryItemValue("date") : QStringLiteral("2099-01-01")},
                                {"pefMeasureDataVOList", QJsonArray{}}});
        return sandbox::Reply::ok(QJsonObject{{"pefRecordsVOs", days}, {"hasMore", true}}).after(older ? 0.4 : 0.0);
    });
    // The order matters: the older page is requested first and answered last, so its reply arrives
    // after the reload has already replaced the list.
    history->refreshFooter();
    history->refreshHeader();
    KS_TRY_VERIFY(history->PEFHistoryArray().size() == 1);
    // 700 ms outlasts the 0.4 second delay, so the late reply has come in before the list is
    // inspected.
    runEventLoop(700);
    // (The footer may load the page after the reloaded one by itself; the dropped page never shows.)
    ASSERT_GE(history->PEFHistoryArray().size(), 1);
    EXPECT_EQ(history->PEFHistoryArray().first().date, QStringLiteral("2099-01-01"));
    // The day that the overtaken request asked for. A page loaded after the reload would ask for
    // 2098-12-31 instead, so the two cannot be confused.
    const QString dropped = today.addDays(-8).toString("yyyy-MM-dd");
    for (const PEFHistoryModel& d : history->PEFHistoryArray()) EXPECT_NE(d.date, dropped);

    // A failed next page keeps the days and the footer.
    KS_TRY_VERIFY(!history->loadMoreFooter()->isRefreshing());
    const qsizetype shown = history->PEFHistoryArray().size();
    server().script("GET /ks-api/pef/records/list", sandbox::Reply::fail("-400", "bad"));
    history->refreshFooter();
    KS_TRY_VERIFY(KQUtils::hudHistory().join('|').contains(QStringLiteral("加载PEF历史失败")));
    EXPECT_EQ(history->PEFHistoryArray().size(), shown);
    EXPECT_FALSE(history->loadMoreFooter()->isFooterHidden());
    EXPECT_EQ(history->loadMoreFooter()->state(), platform::RefreshState::Idle);
}

TEST_F(PefScreensTest, ScreensAreRegisteredAndThePefScreenMakesPagesLazily) {
    // Screens are looked up by these strings, so renaming one has to be matched in its
    // registration.
    for (const char* name : {"InitializePEFViewController", "PEFViewController", "AddPEFViewController",
                             "TodayPEFViewController", "PEFHistoryViewController"})
        EXPECT_TRUE(platform::ScreenRegistry::shared().contains(QString::fromLatin1(name))) << name;
    logIn();
    auto* screen = new PEFViewController();
    test::openInNavigation(screen);
    EXPECT_NE(screen->todayPEFViewController(), nullptr);
    // The history page does not exist until its segment is selected, so callers must expect null
    // before that.
    EXPECT_EQ(screen->pefHistoryViewController(), nullptr);
    screen->segmentControl()->scrollToIndex(1);
    EXPECT_NE(screen->pefHistoryViewController(), nullptr);

    // Set up before its view is first asked for, because the id and the date decide the mode and
    // the title. It is never pushed, so the test deletes it.
    auto* planDay = new PEFViewController();
    planDay->setAsthmaPlanDailyDataId(QStringLiteral("d1"));
    planDay->setSelectDate(QDateTime(QDate(2016, 3, 7), QTime(12, 0), platform::Clock::timeZone()));
    QWidget* v = planDay->view();
    Q_UNUSED(v);
    EXPECT_TRUE(planDay->isPlanDayMode());
    EXPECT_EQ(planDay->segmentControl()->titleLabel()->text(), QStringLiteral("2016年03月07日"));
    // In plan day mode, moving to the second segment must not create a history page.
    planDay->segmentControl()->scrollToIndex(1);
    EXPECT_EQ(planDay->pefHistoryViewController(), nullptr);
    delete planDay;
}

} // namespace

namespace {

// The part of `w` that shows in the window below the navigation bar.
QRect shownBelowBar(QWidget* w, QWidget* clip) {
    // Both rectangles are mapped to window coordinates, as positions relative to different parents
    // cannot be compared.
    QWidget* top = w->window();
    const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    const QRect c(clip->mapTo(top, QPoint(0, 0)), clip->size());
    // Cutting by the container drops what is scrolled out of it, and cutting by the area under the
    // bar drops what the bar covers. The result is empty when nothing shows, which is what the
    // pull header checks rely on.
    return r & c & QRect(0, platform::NavigationBar::kHeight, top->width(), top->height());
}

// The bar's appearance is shared by the whole process, so it is copied before the change and put
// back afterwards; otherwise later tests would run under an opaque bar.
class PefHistoryLayoutTest : public PefScreensTest {
protected:
    void SetUp() override {
        PefScreensTest::SetUp();
        saved_ = platform::NavigationBar::appearance();
        platform::NavigationBar::appearance().translucent = false;   // the app's opaque green bar
    }
    void TearDown() override {
        platform::NavigationBar::appearance() = saved_;
        PefScreensTest::TearDown();
    }
    // Held by value: a reference would change together with the appearance it is meant to restore.
    platform::NavigationBar::Appearance saved_;
};

} // namespace

TEST_F(PefHistoryLayoutTest, DateBarShowsAndIdlePullHeaderStaysHidden) {
    const DemoUser u = logIn();
    setUpPef(u);
    test::showPhoneWindow();

    // Pushed on its own under the opaque bar, with every screen set to run under opaque bars.
    auto* root = new platform::ViewController();
    auto* nav = test::openInNavigation(root);
    auto* history = new PEFHistoryViewController();
    history->setExtendedLayoutIncludesOpaqueBars(true);
    nav->pushViewController(history, false);
    KS_TRY_VERIFY(history->isVisible() && !history->isHeaderRefreshing());
    QWidget* bar = history->view()->findChild<QWidget*>(QStringLiteral("dateBar"));
    ASSERT_NE(bar, nullptr);
    // The header's end of refreshing gives the table its inset back on a later turn: wait for that.
    waitUntil([&] {
        // 32 is the date bar's full height, so a smaller number means that the navigation bar
        // hides part of it. The result of this wait is not checked; the expectations after it
        // repeat both conditions and report a failure.
        return shownBelowBar(bar, history->view()).height() == 32
            && shownBelowBar(history->pullHeader(), history->tableView()).isEmpty();
    });
    EXPECT_EQ(shownBelowBar(bar, history->view()).height(), 32) << "the date bar is not covered by the navigation bar";
    EXPECT_TRUE(shownBelowBar(history->pullHeader(), history->tableView()).isEmpty())
        << "the idle pull-down header shows at rest";

    // As the second page of the PEF screen, under its own green header.
    auto* pefScreen = new PEFViewController();
    nav->pushViewController(pefScreen, false);
    KS_TRY_VERIFY(pefScreen->isVisible());
    // Selecting the segment creates the history page; the offset set on the next line without
    // animation then brings it into view at once.
    pefScreen->segmentControl()->scrollToIndex(1);
    pefScreen->segmentControl()->scrollView()->setContentOffset(QPointF(pefScreen->view()->width(), 0), false);
    PEFHistoryViewController* page = pefScreen->pefHistoryViewController();
    ASSERT_NE(page, nullptr);
    KS_TRY_VERIFY(!page->isHeaderRefreshing());
    QWidget* pageBar = page->view()->findChild<QWidget*>(QStringLiteral("dateBar"));
    ASSERT_NE(pageBar, nullptr);
    waitUntil([&] {
        // The date bar has to start 70 points below the top of the window, directly under the
        // screen's own header.
        return pageBar->mapTo(pageBar->window(), QPoint(0, 0)).y() == 20 + 44 + 6
            && shownBelowBar(page->pullHeader(), page->tableView()).isEmpty();
    });
    EXPECT_EQ(pageBar->mapTo(pageBar->window(), QPoint(0, 0)).y(), 20 + 44 + 6);
    EXPECT_TRUE(shownBelowBar(page->pullHeader(), page->tableView()).isEmpty());
}
