/*
 * Follows a weekly health report from the server's reply to the cells, header and option sheets
 * built from it. The chart cells take their days through a setter and then build a chart
 * description, so most colour, axis and label rules are checked on that description without
 * drawing. The recovery helper turns a whole reply into cells, a header and week dates, and the
 * same helper or cell is fed twice to show that new data replaces the old. Only the column
 * alignment test needs a shown and drawn chart. The sheet tests cover heights, line wrapping and
 * when choices are handed back.
 */
#include "report_fixture.h"

#include "core/util/KQDateHelper.h"
#include "healthdata/report/KQRecoveryDataHelper.h"
#include "healthdata/report/WeekReportCells.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/pickers/OptionPopups.h"
#include "ui/theme/KQTheme.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// A null argument leaves its key out of the object altogether, which is how a day without a
// reading is written here. A real 0 is not null and would still be inserted, so the two cases stay
// apart.
QJsonObject dayItem(const QString& date, const QJsonValue& value = QJsonValue(), const QJsonValue& max = QJsonValue(),
                    const QJsonValue& rate = QJsonValue()) {
    QJsonObject o{{QStringLiteral("date"), date}};
    if (!value.isNull()) o.insert(QStringLiteral("value"), value);
    if (!max.isNull()) o.insert(QStringLiteral("maxValue"), max);
    if (!rate.isNull()) o.insert(QStringLiteral("pefDailyVariationRate"), rate);
    return o;
}

QJsonObject chart(const QJsonArray& days) { return {{QStringLiteral("dataList"), days}}; }

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

} // namespace

class WeekReport : public ReportTest {};

// Both limits are strict: a reading must be above 400 for the first colour and above 300 for the
// second. So 400 falls to the middle colour and 300 to the lowest, and a slip to "at least" would
// fail on exactly these two values.
TEST_F(WeekReport, BarColoursAndAxisFollowThePredictedValue) {
    struct Case { double value; QColor colour; };
    // Predicted 500: lines at 400 and 300.
    const Case cases[] = {{401, rgb(37, 182, 164)}, {400, rgb(246, 175, 55)}, {301, rgb(246, 175, 55)}, {300, rgb(235, 144, 155)}, {0, rgb(235, 144, 155)}};
    for (const Case& c : cases) EXPECT_EQ(weekcharts::barColor(c.value, 400, 300), c.colour) << c.value;
    // Text that is no number counts as a predicted value of 0 instead of failing. The "(null)"
    // case further down relies on this.
    for (const char* none : {"(null)", "", "abc"}) EXPECT_EQ(weekcharts::predicted(QString::fromLatin1(none)), 0) << none;

    HealthDataPEFTableViewCell cell;
    // The fields of a day are its lowest reading, date, highest reading and variation rate. The
    // three days cover two different readings, readings of 0, and a day that has only a date, as
    // the padding of a short week leaves it.
    const QList<GraphDisplayModel> days = {{QStringLiteral("380"), QStringLiteral("2016-03-07"), QStringLiteral("401"), {}},
                                           {QStringLiteral("0"), QStringLiteral("2016-03-08"), QStringLiteral("0"), {}},
                                           {{}, QStringLiteral("2016-03-09"), {}, {}}};
    cell.setEstimatePEF(QStringLiteral("500"), days);
    // With 500 predicted, 0.8 gives 400 and 0.6 gives 300. Both are ready as soon as the setter
    // returns, before setDataS builds the chart description.
    EXPECT_FLOAT_EQ(cell.estimatePEF0_8(), 400);
    EXPECT_FLOAT_EQ(cell.estimatePEF0_6(), 300);
    platform::ChartDescription d = cell.setDataS();
    ASSERT_EQ(d.dataSets.size(), 2);
    ASSERT_EQ(d.dataSets[0].entries.size(), 2);   // the filled third day has no bars
    // Set 0 holds the lowest readings and set 1 the highest, and each bar is coloured by its own
    // value. On the same day 380 lies between the lines and takes the middle colour, while 401 is
    // just above the upper line.
    EXPECT_EQ(d.dataSets[0].entries[0].color, rgb(246, 175, 55));
    EXPECT_EQ(d.dataSets[1].entries[0].color, rgb(37, 182, 164));
    EXPECT_EQ(d.dataSets[0].entries[1].text, QString());   // 0 bars carry no label
    // A date without readings still keeps its label on the axis, so the columns stay in step with
    // the days although only two of the three have bars.
    EXPECT_EQ(d.xAxis.labels, (QStringList{QStringLiteral("03/07"), QStringLiteral("03/08"), QStringLiteral("03/09")}));
    // The top of the axis is the highest reading, 401. The predicted 500 does not stretch it,
    // since only the lines at 400 and 300 are drawn from it.
    EXPECT_DOUBLE_EQ(d.leftAxis.maximum, 401);
    ASSERT_EQ(d.leftAxis.limitLines.size(), 2);
    EXPECT_DOUBLE_EQ(d.leftAxis.limitLines[0].limit, 400);

    // An unreadable prediction puts the lines at 0, so 380 is now above the upper line and changes
    // from the middle colour to the first one. The cell is reused, which also shows that nothing
    // of the earlier limits or days remains.
    cell.setEstimatePEF(QStringLiteral("(null)"), days.mid(0, 1));
    d = cell.setDataS();
    EXPECT_EQ(d.dataSets[0].entries[0].color, rgb(37, 182, 164));
    EXPECT_DOUBLE_EQ(d.leftAxis.limitLines[0].limit, 0);
    EXPECT_DOUBLE_EQ(d.leftAxis.maximum, 401);   // scaled by the bars alone

    // A day with one reading (its lowest is its highest) shows one labelled bar, not "370 370".
    cell.setEstimatePEF(QStringLiteral("500"), {{QStringLiteral("370"), QStringLiteral("2016-03-07"), QStringLiteral("370"), {}}});
    d = cell.setDataS();
    // The second set keeps an entry for the day, at height 0 and without text. The low and high
    // sets therefore still have the same number of entries, and the single value is labelled once.
    ASSERT_EQ(d.dataSets[1].entries.size(), 1);
    EXPECT_EQ(d.dataSets[0].entries[0].text, QStringLiteral("370"));
    EXPECT_DOUBLE_EQ(d.dataSets[1].entries[0].y, 0);
    EXPECT_EQ(d.dataSets[1].entries[0].text, QString());
}

// The bars of each day stand over that day's column of the day rows below the chart, the last
// day's too (not pushed against the right edge).
TEST_F(WeekReport, PefBarsStandOverTheirDayColumns) {
    QList<GraphDisplayModel> days;
    // Seven days from 7 to 13 March, with lows of 300 to 360 and highs of 350 to 410. The two
    // readings of a day always differ, so each day has a real pair of bars to measure.
    for (int i = 0; i < 7; ++i)
        days.append({QString::number(300 + i * 10), QStringLiteral("2016-03-%1").arg(7 + i, 2, 10, QLatin1Char('0')),
                     QString::number(350 + i * 10), QStringLiteral("0.1")});
    HealthDataPEFTableViewCell bars;
    bars.setEstimatePEF(QStringLiteral("500"), days);
    bars.show();
    HealthDataTextGraphTableViewCell rows;
    rows.setTitle(QStringLiteral("PEF日变异率"), days);
    rows.show();
    // Positions are only meaningful after layout and drawing, so both cells are shown and the
    // event loop runs before anything is measured.
    runEventLoop(20);
    platform::ChartView* chart = bars.graphChartView();
    ASSERT_TRUE(chart->isDrawn());
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // A day's two bars stand side by side, so the midpoint between them is the centre of the
        // day. Taking either bar alone would give a position off to one side of the column.
        const auto low = chart->entryPosition(0, i), high = chart->entryPosition(1, i);
        ASSERT_TRUE(low && high);
        const double barsAt = chart->mapTo(&bars, ((*low + *high) / 2).toPoint()).x();
        auto* label = rows.graphView()->findChild<platform::Label*>(QStringLiteral("value%1").arg(i));
        ASSERT_TRUE(label);
        // Each centre is mapped into its own cell, and the two x values can be compared because
        // the cells are meant to share their left edge and width in the report. Two pixels are
        // allowed for rounding to whole points.
        const double columnAt = label->mapTo(&rows, label->rect().center()).x();
        EXPECT_NEAR(barsAt, columnAt, 2.0);
    }
}

// The explanation under the control level shows whole, inside the header.
TEST_F(WeekReport, ExplanationLineIsShownWhole) {
    // The order matters: the views are made first, then the reply is read, and only then does the
    // reload put the level and its explanation into the header.
    KQRecoveryDataHelper helper;
    helper.setUpViews();
    helper.AnalyticalDataWithParams(QJsonObject{{QStringLiteral("controlLevel"), 1}}, [] {});
    helper.reloadHealthDataHead();
    platform::Label* prompt = helper.promptLabel();
    ASSERT_TRUE(prompt);
    // Asks how tall the text would be when wrapped at the label's own width. If that is more than
    // the label's height, the end of the explanation is cut off.
    EXPECT_LE(prompt->sizeThatFits(QSizeF(prompt->width(), 0)).height(), prompt->height());
    // The text has to need about two lines, less one pixel for rounding. Without this an empty or
    // very short text would pass the height check above and prove nothing.
    EXPECT_GE(prompt->sizeThatFits(QSizeF(prompt->width(), 0)).height(), 2 * QFontMetricsF(prompt->font()).height() - 1);
    EXPECT_LE(prompt->geometry().bottom(), helper.tableHeaderView()->height());
    EXPECT_EQ(helper.tableHeaderView()->geometry(), QRect(0, 0, int(kqtheme::screenWidth()), 233));
    EXPECT_EQ(helper.scoreLabel()->text(), QStringLiteral("部分控制"));
}

// Feeds one reply with gaps of several kinds: a week of three days, a week of two, a day without a
// value and an empty list. Each gap has its own expected result below.
TEST_F(WeekReport, BuilderPadsTheWeekAndMakesRowsInKeyOrder) {
    KQRecoveryDataHelper helper;
    const QJsonArray three = {dayItem(QStringLiteral("2016-03-07"), 80), dayItem(QStringLiteral("2016-03-08")),
                              dayItem(QStringLiteral("2016-03-09"), 60)};
    const QJsonArray pef = {dayItem(QStringLiteral("2016-03-07"), 400, 420, 0.1), dayItem(QStringLiteral("2016-03-08"))};
    QJsonObject reply{{QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("f2")},
                      {QStringLiteral("chartList"), QJsonObject{
                          {QStringLiteral("healthIndex"), chart(three)},
                          {QStringLiteral("pefIndex"), chart(pef)},
                          {QStringLiteral("cold"), chart(three)},
                          {QStringLiteral("muchExercise"), chart(QJsonArray())}}},
                      {QStringLiteral("symptomList"), QJsonObject{{QStringLiteral("symptom"), QJsonObject{{QStringLiteral("num"), 12}}},
                                                                   {QStringLiteral("emergency"), QJsonObject{{QStringLiteral("num"), 0}}}}}};
    bool built = false;
    // The callback is checked right after the call with no wait in between, so the helper has to
    // build its cells and call back before it returns.
    helper.AnalyticalDataWithParams(reply, [&] { built = true; });
    EXPECT_TRUE(built);
    EXPECT_EQ(helper.recoveryPlanStreamFormId(), QStringLiteral("f2"));
    // Line chart, bar chart, variability row, cold row; the empty list drops its row.
    ASSERT_EQ(helper.cells1().size(), 4);
    auto* line = qobject_cast<HealthDataGraphTableViewCell*>(helper.cells1()[0]);
    ASSERT_TRUE(line);
    // Three days are filled up to seven with the dates that follow, so index 3 is 10 March and
    // index 6 is 13 March. The added days have an empty value.
    ASSERT_EQ(line->dataModels().size(), 7);
    EXPECT_EQ(line->dataModels()[3].date, QStringLiteral("2016-03-10"));
    EXPECT_EQ(line->dataModels()[6].date, QStringLiteral("2016-03-13"));
    EXPECT_TRUE(line->dataModels()[6].graph.isEmpty());
    EXPECT_EQ(line->dataModels()[1].graph, QStringLiteral("0"));   // a day without a value is drawn at 0
    // Only the three days of the reply become points. The day sent without a value is one of them,
    // at 0, while the four added days have empty values and are left out, so the line stops at 9
    // March.
    EXPECT_EQ(line->setDataS().dataSets[0].entries.size(), 3);
    // This reply has no firstDayOfWeek, so the week begins with the first day listed, 7 March, and
    // ends six days later.
    EXPECT_EQ(KQDateHelper::stringWithDate(helper.weekStartDate(), QStringLiteral("yyyy-MM-dd")), QStringLiteral("2016-03-07"));
    EXPECT_EQ(KQDateHelper::stringWithDate(helper.weekEndDate(), QStringLiteral("yyyy-MM-dd")), QStringLiteral("2016-03-13"));

    // Variability: a day with a value shows its rate, a day without one "-".
    auto* rates = qobject_cast<HealthDataTextGraphTableViewCell*>(helper.cells1()[2]);
    ASSERT_TRUE(rates);
    auto* first = rates->graphView()->findChild<platform::Label*>(QStringLiteral("value0"));
    auto* second = rates->graphView()->findChild<platform::Label*>(QStringLiteral("value1"));
    ASSERT_TRUE(first && second);
    // The rate arrives as a fraction and is shown as a percentage, so 0.1 becomes 10%.
    EXPECT_EQ(first->text(), QStringLiteral("10%"));
    EXPECT_EQ(second->text(), QStringLiteral("-"));
    // The list had two days but the row has seven labels, so the added days get a column as well.
    // That keeps the row level with the bars above it.
    EXPECT_EQ(rates->graphView()->findChildren<platform::Label*>().size(), 7);

    // A count of 0 does not drop its row: emergency has 0 and still takes the first place, which
    // leaves symptom at index 1.
    ASSERT_EQ(helper.cells2().size(), 2);   // in key order: emergency, then symptom
    EXPECT_EQ(static_cast<HealthWeekSymTableViewCell*>(helper.cells2()[1])->answerLabel()->text(), QStringLiteral("12次"));
    EXPECT_TRUE(helper.cells3().isEmpty());

    // With the week's first day in the reply, the week is that day and six more.
    const QDateTime monday(QDate(2016, 3, 7), QTime(0, 0), QTimeZone("Asia/Shanghai"));
    // The only day now listed is 12 March. Counting from it would give 12 to 18 March, so the
    // expected 7 to 13 March shows that firstDayOfWeek goes before the listed days.
    reply.insert(QStringLiteral("firstDayOfWeek"), monday.toMSecsSinceEpoch());
    reply.insert(QStringLiteral("chartList"), QJsonObject{{QStringLiteral("cold"), chart(QJsonArray{dayItem(QStringLiteral("2016-03-12"))})}});
    helper.AnalyticalDataWithParams(reply, [] {});
    EXPECT_EQ(KQDateHelper::stringWithDate(helper.weekStartDate(), QStringLiteral("yyyy-MM-dd")), QStringLiteral("2016-03-07"));
    EXPECT_EQ(KQDateHelper::stringWithDate(helper.weekEndDate(), QStringLiteral("yyyy-MM-dd")), QStringLiteral("2016-03-13"));
}

// The limit depends on age. At 30 a rate of 0.1 is already too high and 0.09 is still green, while
// at 10 the change comes between 0.13 and 0.14. A "-" has no rate to judge and stays green.
TEST_F(WeekReport, VariabilityColourDependsOnAgeAndFloatRates) {
    struct Case { qint64 age; const char* rate; bool green; };
    const Case cases[] = {{30, "0.1", false}, {30, "0.09", true}, {10, "0.13", true}, {10, "0.14", false}, {30, "-", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.age) + " " + c.rate);
        // The age is read from the shared user and not passed to the cell, so it has to be set
        // before the title and days are handed over.
        NimbUser::sharedInstance().setAge(c.age);
        HealthDataTextGraphTableViewCell cell;
        cell.setTitle(QStringLiteral("PEF日变异率"), {{QStringLiteral("1"), QStringLiteral("2016-03-07"), {}, QString::fromLatin1(c.rate)}});
        auto* label = cell.graphView()->findChild<platform::Label*>(QStringLiteral("value0"));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->textColor(), c.green ? kqtheme::appGreen() : rgb(237, 96, 47));
    }
}

// The heights add up from three parts: 54 for a title, 44 for each row and 52 more at the foot of
// a single choice sheet. Five single choices with a title make 54 + 220 + 52 = 326. Five options
// in two columns need three rows, so 54 + 132 = 186, the same as three in one column. An empty
// title still takes its 54; only a missing one (nullopt) saves it, giving 272.
TEST_F(WeekReport, OptionSheetsTakeTheirSizes) {
    auto options = [](int n) {
        QList<OptionModel> l;
        for (int i = 0; i < n; ++i) l.append(OptionModel{QStringLiteral("c"), QString::number(i), QStringLiteral("选项%1").arg(i), false});
        return makeOptionRefs(l);
    };
    struct Case { const char* what; std::function<QWidget*()> make; double height; };
    const Case cases[] = {
        {"single, title, 5", [&] { return new HealthDataSingleSelectView(QStringLiteral("t"), options(5)); }, 326},
        {"single, empty title, 5", [&] { return new HealthDataSingleSelectView(QString(), options(5)); }, 326},
        {"single, no title, 5", [&] { return new HealthDataSingleSelectView(std::nullopt, options(5)); }, 272},
        {"single, title, none", [&] { return new HealthDataSingleSelectView(QStringLiteral("t"), options(0)); }, 106},
        {"one column, 3", [&] { return new HealthDataMultiSelectOneColumnsView(QStringLiteral("t"), options(3)); }, 186},
        {"two columns, 5", [&] { return new HealthDataMultiSelectTwoColumnsView(QStringLiteral("t"), options(5)); }, 186},
        {"two columns, none", [&] { return new HealthDataMultiSelectTwoColumnsView(QStringLiteral("t"), options(0)); }, 54},
    };
    for (const Case& c : cases) {
        // The sheets have no parent, so the pointer deletes each one before the next is made.
        std::unique_ptr<QWidget> sheet(c.make());
        EXPECT_DOUBLE_EQ(platform::View::frame(sheet.get()).height(), c.height) << c.what;
    }
    // Free columns: a chip that would pass W - 24 starts a new line.
    const QList<OptionRef> many = options(12);
    HealthDataMultiSelectFreeColumnsView free(QString(), many);
    const double W = kqtheme::screenWidth();
    // Starts at a y that no chip is expected to have, so the first chip counts as the start of a
    // line and its x is checked too.
    double lastY = -1;
    int lines = 0;
    for (platform::Button* chip : free.chips()) {
        const QRectF f = platform::View::frame(chip);
        EXPECT_LE(f.right(), W - 24 + 0.5);
        if (f.y() != lastY) { ++lines; lastY = f.y(); EXPECT_DOUBLE_EQ(f.x(), 10); }
    }
    // Twelve chips have to fill more than one line, otherwise the checks above would never have
    // seen a wrap.
    EXPECT_GT(lines, 1);
}

TEST_F(WeekReport, SheetsHandBackChoicesOnlyOnConfirm) {
    QList<OptionModel> base;
    for (const char* n : {"A", "B", "C"}) base.append(OptionModel{QStringLiteral("c"), QString::fromLatin1(n), QString::fromLatin1(n), false});
    auto refs = makeOptionRefs(base);
    HealthDataMultiSelectTwoColumnsView sheet(QStringLiteral("t"), refs);
    QList<OptionModel> result;
    int calls = 0;
    sheet.setActionModelBlock([&](const QList<OptionModel>& l) { result = l; ++calls; });
    // Ticks B before A so that tap order and list order differ in the result.
    sheet.toggle(1);
    sheet.toggle(0);
    sheet.toggle(2);
    sheet.toggle(2);   // twice: unticked again
    sheet.dismiss();
    EXPECT_EQ(calls, 0);
    // Dismissing neither calls the block nor clears the ticks, so confirming afterwards still
    // hands back A and B, in a single call.
    sheet.selectComplete();
    ASSERT_EQ(calls, 1);
    QStringList ticked;
    for (const auto& o : result) if (o.select) ticked << o.name;
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));   // list order, not tap order

    // The list becomes A, B, C, A, so the name "A" matches both index 0 and index 3.
    HealthDataSingleSelectView single(QStringLiteral("t"), makeOptionRefs(base + base.mid(0, 1)));
    single.setSelectString(QStringLiteral("A"));
    EXPECT_EQ(single.selectIndex(), 0);   // the first of two equal names
    // An unknown name clears the choice made before. Keeping index 0 would leave an option
    // selected that the caller did not name.
    single.setSelectString(QStringLiteral("Z"));
    EXPECT_FALSE(single.selectIndex().has_value());
}
