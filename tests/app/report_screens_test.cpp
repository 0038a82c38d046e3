/*
 * Drives the day, week and edit pages of the recovery report inside a navigation stack, against a
 * server whose replies can be scripted and whose requests are counted. A step follows one pattern:
 * note the request count, trigger the action, wait until the count has risen and the page's model
 * has changed, then read the model, the labels or the last query. The count alone is not enough,
 * because a request is counted before the page has taken in its reply. Days are offsets from the
 * server's today, and the fixture keeps the navigation stack so that pushes and pops can be
 * followed.
 */
#include "healthdata/report_fixture.h"

#include "healthdata/report/DayHealthDataViewController.h"
#include "healthdata/report/EditHealthDatasViewController.h"
#include "healthdata/report/HealthDataDisplayTableViewCell.h"
#include "healthdata/report/HealthDataEditTableViewCell.h"
#include "healthdata/report/HealthPlanDatasViewController.h"
#include "healthdata/report/KQRecoveryDataHelper.h"
#include "healthdata/report/WeekHealthDataViewController.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/buttons/ImageTitleButton.h"
#include "ui/pickers/OptionPopups.h"
#include "ui/theme/BottomButtonView.h"
#include "sandbox/RecordKinds.h"
#include "symptoms/AcuteAttackRecordViewController.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Form ids of two neighbouring periods. As the stepping checks use them, the first runs from
// serverDay(-27) to serverDay(-14) and the second begins at serverDay(-13), so day -n of the
// second period is its day 14 - n.
const QString kPeriod1 = QStringLiteral("20001");
const QString kPeriod2 = QStringLiteral("20002");

QString titleOf(ImageTitleButton* b) { return b->titleButton()->currentTitle(); }
} // namespace

// Shared helpers for opening a day page and moving it to a day. Both wait for the server's answer,
// so a caller can read the page's model straight after them.
class ReportScreens : public ReportTest {
protected:
    // A day page of period 2 in a navigation stack, after its first reply.
    DayHealthDataViewController* openDayPage(const QString& formId = kPeriod2) {
        auto* page = new DayHealthDataViewController;
        page->setRecoveryPlanStreamFormId(formId);
        nav_ = test::openInNavigation(page);
        // A plain expectation, since a fatal assertion can't be used in a function that returns a
        // value. The date is checked as well as the count because a request may have gone out
        // while the model is still empty.
        EXPECT_TRUE(waitUntil([&] { return count(opDay()) >= 1 && !page->recoryDayDataModel().date.isEmpty(); }));
        return page;
    }
    void showDay(DayHealthDataViewController* page, const QString& day) {
        // Taken before the date is set, so a request sent during setSelectDate still counts as
        // new.
        const size_t before = count(opDay());
        // Midnight is given in the server's zone, so the calendar day stays the same whatever zone
        // the machine runs in.
        page->setSelectDate(QDateTime(QDate::fromString(day, QStringLiteral("yyyy-MM-dd")), QTime(0, 0), QTimeZone("Asia/Shanghai")));
        // Being fatal, this leaves only the helper when it fails; the calling test goes on with
        // the page as it is.
        ASSERT_TRUE(waitUntil([&] { return count(opDay()) > before && page->recoryDayDataModel().date == day; }));
    }
    // Null until openDayPage or the test itself opens a screen.
    platform::NavigationController* nav_ = nullptr;
};

TEST_F(ReportScreens, DayPageStepsByDayAndAcrossPeriods) {
    logIn();
    DayHealthDataViewController* page = openDayPage();
    // A middle day: both neighbours are days.
    showDay(page, serverDay(-5));
    EXPECT_EQ(titleOf(page->previousButton()), QStringLiteral("上一日"));
    EXPECT_EQ(titleOf(page->nextButton()), QStringLiteral("下一日"));
    page->previousAction();
    // Waiting on the model's date means the reply has been applied, so the query read next is the
    // one that produced this day.
    ASSERT_TRUE(waitUntil([&] { return page->recoryDayDataModel().date == serverDay(-6); }));
    EXPECT_EQ(lastQuery(opDay()).queryItemValue(QStringLiteral("recoveryPlanStreamFormId")), kPeriod2);
    EXPECT_EQ(lastQuery(opDay()).queryItemValue(QStringLiteral("date")), serverDay(-6));

    // Day 1 of period 2: the previous period's last day, with its form id.
    showDay(page, serverDay(-13));
    EXPECT_EQ(page->recoryDayDataModel().day, 1);
    EXPECT_EQ(titleOf(page->previousButton()), QStringLiteral("上一周期"));
    EXPECT_TRUE(page->previousButton()->isEnabled());
    page->previousAction();
    // The form id changes together with the day when a step crosses the border. From day 1 at
    // serverDay(-13) the step lands on serverDay(-14), which is the last day of the earlier
    // period, and so the next button now names a period.
    ASSERT_TRUE(waitUntil([&] { return page->recoveryPlanStreamFormId() == kPeriod1; }));
    EXPECT_EQ(lastQuery(opDay()).queryItemValue(QStringLiteral("recoveryPlanStreamFormId")), kPeriod1);
    EXPECT_EQ(lastQuery(opDay()).queryItemValue(QStringLiteral("date")), serverDay(-14));
    EXPECT_EQ(titleOf(page->nextButton()), QStringLiteral("下一周期"));

    // Day 1 of the first period: nowhere to go back to.
    showDay(page, serverDay(-27));
    // With no earlier period the title falls back to the plain day wording, and only the disabled
    // state tells that there is no step to take.
    EXPECT_EQ(titleOf(page->previousButton()), QStringLiteral("上一日"));
    EXPECT_FALSE(page->previousButton()->isEnabled());

    // The rows of a reply come in key order, the cells as high as they draw.
    ASSERT_EQ(page->viewCells().size(), page->models().size());
    EXPECT_GE(page->models().size(), 2);
    EXPECT_EQ(page->models().first().key, QStringLiteral("feeling"));
}

// A step may move the date only once its reply succeeds. Changing the model or the label when the
// request is sent would leave the page naming a day whose data never came.
TEST_F(ReportScreens, AFailedStepLeavesTheDayWhereItWas) {
    logIn();
    DayHealthDataViewController* page = openDayPage();
    showDay(page, serverDay(-5));
    const QString shown = page->dateLabel()->text();
    server().script(opDay(), sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("服务器忙")));
    const size_t before = count(opDay());
    page->nextAction();
    ASSERT_TRUE(waitUntil([&] { return count(opDay()) > before; }));
    // The count shows that the request reached the server, not that the page has handled the
    // failure. The loop runs on so that a wrong change would have time to appear.
    runEventLoop(30);
    EXPECT_EQ(page->recoryDayDataModel().date, serverDay(-5));
    // Day 9 of the period: serverDay(-13) is day 1, and -5 lies eight days later.
    EXPECT_EQ(page->recoryDayDataModel().day, 14 - 5);
    EXPECT_EQ(page->dateLabel()->text(), shown);
    server().clearScripts();
    // The next step starts from the day still shown.
    page->nextAction();
    // Landing on -4 shows that the failed step left nothing behind. Had the date moved on quietly,
    // this second step would have reached -3.
    ASSERT_TRUE(waitUntil([&] { return page->recoryDayDataModel().date == serverDay(-4); }));
}

TEST_F(ReportScreens, CachedDayShowsOnlyForItsUser) {
    const DemoUser first = logIn();
    DayHealthDataViewController* page = openDayPage();
    // Copied out now, because the page is not used again once the UI has been reset.
    const QString day = page->recoryDayDataModel().date;
    test::resetUi();
    runEventLoop(10);

    // The next user of the device: the page asks the server and shows nothing cached meanwhile.
    useUser(otherUser());
    // The reply never arrives, so any row or date on the new page could only have come from what
    // the first user left in the cache.
    server().script(opDay(), sandbox::Reply::ok().never());
    auto* other = new DayHealthDataViewController;
    other->setRecoveryPlanStreamFormId(kPeriod2);
    test::openInNavigation(other);
    EXPECT_TRUE(other->models().isEmpty());
    EXPECT_TRUE(other->recoryDayDataModel().date.isEmpty());
    test::resetUi();
    runEventLoop(10);

    // The first user again: the cached day shows before any reply.
    useUser(first);
    auto* again = new DayHealthDataViewController;
    again->setRecoveryPlanStreamFormId(kPeriod2);
    test::openInNavigation(again);
    // Checked with no wait after opening, since the cached day has to be there before the server
    // answers.
    EXPECT_EQ(again->recoryDayDataModel().date, day);
    EXPECT_FALSE(again->models().isEmpty());
}

// The editor must work on its own copy of the day's rows. Choices reach the day page only through
// a save and its reply, and leaving by the back button discards them.
TEST_F(ReportScreens, EditorSavesChoicesAndDropsAbandonedEdits) {
    logIn();
    DayHealthDataViewController* page = openDayPage();
    showDay(page, serverDay(-2));
    ASSERT_TRUE(page->bottomButtonView()->isVisible());
    page->editButtonAction();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditHealthDatasViewController*>(nav_->topViewController()); }));
    auto* editor = qobject_cast<EditHealthDatasViewController*>(nav_->topViewController());
    // Finds a row by key, or gives -1 when the editor has no such row. It captures the editor
    // variable by reference, so after the editor is reopened below it searches the new one.
    auto rowOf = [&](const QString& key) {
        for (int i = 0; i < editor->cells().size(); ++i)
            if (editor->cells()[i]->editModel().key == key) return i;
        return -1;
    };
    // Rows that cannot be changed are left out.
    EXPECT_EQ(rowOf(QStringLiteral("step")), -1);
    ASSERT_GE(rowOf(QStringLiteral("pef")), 0);

    // A single choice: the sheet opens with the row's options; a tap chooses.
    editor->selectRow(rowOf(QStringLiteral("smoke")));
    // The sheet is shown through the shared popup manager and not pushed on the stack, so it is
    // fetched from there. The cast also checks that this row got the single-choice kind.
    ASSERT_TRUE(waitUntil([] { return qobject_cast<HealthDataSingleSelectView*>(KQPopupViewManager::sharedInstance().view()); }));
    auto* single = qobject_cast<HealthDataSingleSelectView*>(KQPopupViewManager::sharedInstance().view());
    // Index 2 gives code "2" here, while index 0 of the feeling row further down gives "1". The
    // saved code therefore belongs to the option and can't be worked out from its position.
    single->didSelectRow(*single->tableView(), platform::IndexPath{2, 0});
    EXPECT_EQ(editor->cells()[rowOf(QStringLiteral("smoke"))]->answerLabel()->text(), QStringLiteral("二手烟"));
    runEventLoop(20);

    // A multiple choice confirmed in list order.
    editor->selectRow(rowOf(QStringLiteral("incentives")));
    ASSERT_TRUE(waitUntil([] { return qobject_cast<HealthDataMultiSelectTwoColumnsView*>(KQPopupViewManager::sharedInstance().view()); }));
    auto* multi = qobject_cast<HealthDataMultiSelectTwoColumnsView*>(KQPopupViewManager::sharedInstance().view());
    // Index 3 is ticked before index 0, yet the answer reads 花粉;油烟 and the codes "1;4". Both are
    // joined with semicolons by list position, not in the order of the taps.
    multi->toggle(3);
    multi->toggle(0);
    multi->selectComplete();
    EXPECT_EQ(editor->cells()[rowOf(QStringLiteral("incentives"))]->answerLabel()->text(), QStringLiteral("花粉;油烟"));
    const QJsonObject daily = editor->saveBody().value(QStringLiteral("dailyData")).toObject();
    EXPECT_EQ(daily.value(QStringLiteral("smoke")).toObject().value(QStringLiteral("value")), QStringLiteral("2"));
    EXPECT_EQ(daily.value(QStringLiteral("incentives")).toObject().value(QStringLiteral("value")), QStringLiteral("1;4"));

    // Leaving with the back button: the day page keeps its own rows, and the editor opened again
    // shows the day as it was.
    nav_->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return nav_->topViewController() == page; }));
    // Display rows hold the answer's text and not its code, so the text is what would show up here
    // if the editor had written into the page's models.
    for (const auto& m : page->models()) EXPECT_NE(m.value, QStringLiteral("二手烟")) << m.key.toStdString();
    page->editButtonAction();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditHealthDatasViewController*>(nav_->topViewController()); }));
    editor = qobject_cast<EditHealthDatasViewController*>(nav_->topViewController());
    // The body of a fresh editor has no smoke entry at all, so the abandoned choice was kept
    // neither by the page nor for the next editor.
    EXPECT_FALSE(editor->saveBody().value(QStringLiteral("dailyData")).toObject().contains(QStringLiteral("smoke")));

    // A save sends the body and rebuilds the day page from the reply.
    editor->selectRow(rowOf(QStringLiteral("feeling")));
    ASSERT_TRUE(waitUntil([] { return qobject_cast<HealthDataSingleSelectView*>(KQPopupViewManager::sharedInstance().view()); }));
    single = qobject_cast<HealthDataSingleSelectView*>(KQPopupViewManager::sharedInstance().view());
    single->didSelectRow(*single->tableView(), platform::IndexPath{0, 0});
    runEventLoop(20);
    editor->save();
    // Exactly one save is expected in total, which also shows that the abandoned edit above was
    // never sent. The editor leaves the stack after the save, bringing back the same day page.
    ASSERT_TRUE(waitUntil([&] { return count(opSave()) == 1 && nav_->topViewController() == page; }));
    const QJsonObject sent = QJsonDocument::fromJson(server().received(opSave()).back().body).object();
    EXPECT_EQ(sent.value(QStringLiteral("asthmaPlanDailyDataId")).toString(), serverDay(-2));
    EXPECT_EQ(sent.value(QStringLiteral("dailyData")).toObject().value(QStringLiteral("feeling")).toObject().value(QStringLiteral("value")),
              QStringLiteral("1"));
    bool shown = false;
    // The body carried code "1", while the rebuilt row shows the matching text 很好.
    for (const auto& m : page->models()) shown = shown || (m.key == QStringLiteral("feeling") && m.value == QStringLiteral("很好"));
    EXPECT_TRUE(shown);
}

// Readings taken on a record screen are stored by that screen, not by the editor. The editor has
// to read the day again when it comes back to the top, or its next save would send an outdated
// list.
TEST_F(ReportScreens, EditorSendsReadingsAsTheyAreAfterARecordScreen) {
    const DemoUser u = logIn();
    DayHealthDataViewController* page = openDayPage();
    showDay(page, serverDay(-1));
    page->editButtonAction();
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<EditHealthDatasViewController*>(nav_->topViewController()); }));
    auto* editor = qobject_cast<EditHealthDatasViewController*>(nav_->topViewController());
    int pefRow = -1;
    for (int i = 0; i < editor->cells().size(); ++i)
        if (editor->cells()[i]->editModel().key == QStringLiteral("pef")) pefRow = i;
    ASSERT_GE(pefRow, 0);
    // The peak-flow screen opens over the editor; meanwhile a reading of the day is stored.
    editor->selectRow(pefRow);
    ASSERT_TRUE(waitUntil([&] { return nav_->topViewController() != editor; }));
    // Written straight into the server's data, so the editor can learn of it only by asking again.
    // The day field ties the reading to the day being edited.
    server().db().saveRecord(u.userId, sandbox::kind::pef,
                             QJsonObject{{QStringLiteral("estimatePEF"), 410}, {QStringLiteral("date"), QStringLiteral("07:45")},
                                         {QStringLiteral("day"), serverDay(-1)}},
                             QStringLiteral("pefId"));
    // Counted while the other screen still covers the editor, so the rise awaited below comes from
    // the return.
    const size_t reads = count(opDay());
    nav_->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return nav_->topViewController() == editor && count(opDay()) > reads; }));
    ASSERT_TRUE(waitUntil([&] { return editor->cells()[pefRow]->editModel().PEFs.size() == 1; }));
    const QJsonArray readings = editor->saveBody().value(QStringLiteral("dailyData")).toObject()
                                    .value(QStringLiteral("pef")).toObject().value(QStringLiteral("value")).toArray();
    // Unlike the choice rows, whose value is a string of codes, this row's value is an array of
    // reading objects. Each keeps its own id, which the stored record was given by the server.
    ASSERT_EQ(readings.size(), 1);
    EXPECT_EQ(readings[0].toObject().value(QStringLiteral("estimatePEF")).toInt(), 410);
    EXPECT_FALSE(readings[0].toObject().value(QStringLiteral("pefId")).toString().isEmpty());
}

TEST_F(ReportScreens, WeekStepsBackOnFailureAndHandsATappedDayToTheDayPage) {
    logIn();
    // Created by name and filled through string-keyed properties, so both the registered name and
    // the property names are part of what callers rely on.
    auto* created = platform::ScreenRegistry::shared().create(QStringLiteral("HealthPlanDatasViewController"));
    ASSERT_TRUE(created);
    auto* screen = qobject_cast<HealthPlanDatasViewController*>(created);
    ASSERT_TRUE(screen);
    screen->setProperty("recoveryPlanStreamFormId", kPeriod2);
    screen->setProperty("fromType", 1);
    screen->setProperty("selectDate", serverDay(-3) + QStringLiteral(" 08:00"));
    nav_ = test::openInNavigation(screen);
    // The bar button goes with fromType 1; a screen opened without that property has none.
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem());
    WeekHealthDataViewController* week = screen->weekPage();
    KQRecoveryDataHelper* helper = week->recoveryDataHelper();
    ASSERT_TRUE(waitUntil([&] { return count(opWeek()) >= 1 && !helper->cells1().isEmpty(); }));
    // The chosen day itself is sent, not the first day of its week. The time part of selectDate is
    // dropped for both pages.
    EXPECT_EQ(lastQuery(opWeek()).queryItemValue(QStringLiteral("firstDayOfWeek")), serverDay(-3));
    ASSERT_TRUE(waitUntil([&] { return screen->dayPage()->recoryDayDataModel().date == serverDay(-3); }));
    const QDateTime start = helper->weekStartDate();
    const QString label = helper->dateLabel()->text();

    server().script(opWeek(), sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("服务器忙")));
    const size_t before = count(opWeek());
    helper->previousAction();
    // The button being enabled again marks that the failure has been dealt with, which the count
    // alone can't tell.
    ASSERT_TRUE(waitUntil([&] { return count(opWeek()) > before && helper->previousButton()->isEnabled(); }));
    EXPECT_EQ(helper->weekStartDate(), start);
    EXPECT_EQ(helper->dateLabel()->text(), label);
    EXPECT_FALSE(helper->cells1().isEmpty());
    server().clearScripts();

    // A tap on a day of the line chart: the day page shows that day.
    auto* line = qobject_cast<HealthDataGraphTableViewCell*>(helper->cells1().first());
    ASSERT_TRUE(line);
    // The chart needs a size and must be shown before an entry has a position that can be clicked.
    line->graphChartView()->resize(335, 127);
    line->graphChartView()->show();
    const auto point = line->graphChartView()->entryPosition(0, 0);
    ASSERT_TRUE(point);
    // The click must go to the innermost widget at that point, and in that widget's own
    // coordinates, hence the mapping from the chart view below.
    QWidget* target = line->graphChartView()->childAt(point->toPoint());
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(line->graphChartView(), point->toPoint()));
    const QString tapped = line->dataModels().first().date;
    ASSERT_TRUE(waitUntil([&] { return screen->dayPage()->recoryDayDataModel().date == tapped; }));
    EXPECT_EQ(lastQuery(opDay()).queryItemValue(QStringLiteral("date")), tapped);
}

// Each week stepped to draws its own days in new charts, made while its data was on the way: the
// views waiting for the next charts stay few however many weeks are stepped through.
TEST_F(ReportScreens, EachWeekDrawsItsDaysWithoutViewsPilingUp) {
    logIn();
    auto* screen = qobject_cast<HealthPlanDatasViewController*>(
        platform::ScreenRegistry::shared().create(QStringLiteral("HealthPlanDatasViewController")));
    ASSERT_TRUE(screen);
    screen->setProperty("recoveryPlanStreamFormId", kPeriod2);
    screen->setProperty("fromType", 1);
    screen->setProperty("selectDate", serverDay(-3) + QStringLiteral(" 08:00"));
    nav_ = test::openInNavigation(screen);
    WeekHealthDataViewController* week = screen->weekPage();
    KQRecoveryDataHelper* helper = week->recoveryDataHelper();
    // Gives the visible chart views and all of them, hidden ones included, since charts waiting
    // for the next week are hidden. The class is matched by name.
    auto chartViews = [&] {
        int shown = 0, all = 0;
        for (QWidget* w : week->view()->findChildren<QWidget*>())
            if (w->inherits("QChartView")) ++all, shown += w->isVisible();
        return std::pair{shown, all};
    };
    auto lineChart = [&]() -> HealthDataGraphTableViewCell* {
        return helper->cells1().isEmpty() ? nullptr : qobject_cast<HealthDataGraphTableViewCell*>(helper->cells1().first());
    };
    ASSERT_TRUE(waitUntil([&] { return lineChart() && lineChart()->graphChartView()->isDrawn(); }));
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const QDateTime start = helper->weekStartDate();
        HealthDataGraphTableViewCell* old = lineChart();
        const size_t before = count(opWeek());
        helper->previousAction();
        // The old cell is only compared by address and must not be used, as it may be gone by now.
        // A different cell together with an earlier start shows that the new week has been drawn.
        ASSERT_TRUE(waitUntil([&] { return count(opWeek()) > before && lineChart() && lineChart() != old && helper->weekStartDate() < start; }));
        runEventLoop(20);
        const QStringList labels = lineChart()->graphChartView()->chart().xAxis.labels;
        ASSERT_EQ(labels.size(), 7);
        // The chart's days are the week the header names.
        EXPECT_EQ(helper->dateLabel()->text(), labels.first() + QLatin1Char('-') + labels.last());
        const auto [shown, all] = chartViews();
        EXPECT_EQ(shown, 2);
        // Two charts are on show, which leaves room for at most two waiting. A pair left behind by
        // each step would pass this limit within the three rounds.
        EXPECT_LE(all, 4);
    }
}

TEST_F(ReportScreens, ADaySavedElsewhereReloadsBothPages) {
    logIn();
    auto* screen = new HealthPlanDatasViewController;
    screen->setRecoveryPlanStreamFormId(kPeriod2);
    nav_ = test::openInNavigation(screen);
    ASSERT_TRUE(waitUntil([&] { return count(opWeek()) >= 1 && count(opDay()) >= 1; }));
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    // Lets the opening requests settle, so that the counts taken next rise only because of the
    // notification.
    runEventLoop(20);
    const size_t days = count(opDay()), weeks = count(opWeek());
    notify::post(DayReportSaved{});
    EXPECT_TRUE(waitUntil([&] { return count(opDay()) > days && count(opWeek()) > weeks; }));
}

TEST_F(ReportScreens, AttackScreenCountBecomesTheRowsAnswer) {
    logIn();
    // Empty objects give rows with a key and no answer, enough to open the editor without loading
    // a day.
    QList<RecoryDataDisplayModel> rows = {RecoryDataDisplayModel::setValuesForKeys(QJsonObject(), QStringLiteral("accidentSummary")),
                                          RecoryDataDisplayModel::setValuesForKeys(QJsonObject(), QStringLiteral("step"))};
    auto* editor = new EditHealthDatasViewController;
    editor->setRecoveryPlanStreamFormId(kPeriod2);
    editor->setAsthmaPlanDailyDataId(QStringLiteral("d1"));
    editor->setModels(rows);
    nav_ = test::openInNavigation(editor);
    ASSERT_EQ(editor->cells().size(), 1);   // the step row cannot be changed here
    editor->selectRow(0);
    platform::ViewController* attack = nav_->topViewController();
    ASSERT_TRUE(platform::ScreenRegistry::shared().contains(QStringLiteral("AcuteAttackRecordViewController")));
    ASSERT_NE(attack, editor);
    EXPECT_EQ(attack->property("recoveryPlanStreamFormId").toString(), kPeriod2);
    EXPECT_EQ(attack->property("asthmaPlanDailyDataId").toString(), QStringLiteral("d1"));
    auto* attacks = qobject_cast<AcuteAttackRecordViewController*>(attack);
    ASSERT_TRUE(attacks);
    // Stands in for the user finishing on the attack screen: the number carried by the signal
    // becomes the answer of the row that opened it, with no request in between.
    emit attacks->kqCompletionInteger(2);
    EXPECT_EQ(editor->cells()[0]->answerLabel()->text(), QStringLiteral("2"));
}
