// The plan summaries' shown-once markers and the value graph's geometry.
#include "report_fixture.h"

#include "core/session/KQUtilsUser.h"
#include "healthdata/records/HVGraphView.h"
#include "platform/services/Charts.h"
#include "healthdata/report/HealthDataSummaries.h"
#include "healthdata/report/HealthDataSummaryViewController.h"
#include "healthdata/report/HealthDataWeekSummaryViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/views/View.h"
#include "ui/controls/ProgressViews.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

namespace {

class SummaryTest : public ReportTest {};

TEST_F(SummaryTest, WeekKeysKeepTheirPartsApart) {
    // Nobody is logged in yet, so there is no user to keep a marker for and the answer is no,
    // although this summary was not shown before.
    EXPECT_FALSE(HealthDataWeekSummaryViewController::canPresentWeekSummaryWithRecordId(QStringLiteral("7"), 2)) << "logged out";
    logIn();
    using W = HealthDataWeekSummaryViewController;
    // Record and week written one after the other would both give "123" here, so the key has to
    // keep a boundary between them.
    EXPECT_NE(W::getWeekSummaryKeywordWithRecordId(QStringLiteral("1"), 23), W::getWeekSummaryKeywordWithRecordId(QStringLiteral("12"), 3));
    // These two would meet at "72" if a week of 0 were simply left out of the key.
    EXPECT_NE(W::getWeekSummaryKeywordWithRecordId(QStringLiteral("7"), 2), W::getWeekSummaryKeywordWithRecordId(QStringLiteral("72"), 0));
    EXPECT_TRUE(W::getWeekSummaryKeywordWithRecordId(QStringLiteral("7"), 2).startsWith(QStringLiteral("weekSummaryKeyword")));

    EXPECT_EQ(W::showWeekSummaryWithRecordId(QStringLiteral("7"), 0, QStringLiteral("1")), nullptr) << "week 0 shows nothing";
    EXPECT_TRUE(W::canPresentWeekSummaryWithRecordId(QStringLiteral("1"), 23));
    // Showing the summary sets its marker at once: the next line already gets a no without the
    // event loop having run.
    W::showWeekSummaryWithRecordId(QStringLiteral("12"), 3, QStringLiteral("1"));
    EXPECT_FALSE(W::canPresentWeekSummaryWithRecordId(QStringLiteral("12"), 3));
    EXPECT_TRUE(W::canPresentWeekSummaryWithRecordId(QStringLiteral("1"), 23)) << "another record and week is not marked";
    EXPECT_EQ(W::showWeekSummaryWithRecordId(QStringLiteral("12"), 3, QStringLiteral("1")), nullptr) << "shown once";
    // Markers belong to a user as well as to a record and week, so what one user has seen is still
    // open to the next.
    useUser(otherUser());
    EXPECT_TRUE(W::canPresentWeekSummaryWithRecordId(QStringLiteral("12"), 3)) << "another user";
}

// Type 0 and the prompt need both week 4 and level 0: level 0 in week 3 stays type 1 without a
// prompt. A week of -1 is treated like any other, and an unknown level leaves the state and the
// question empty. The controller is never shown, so configure alone fills these fields.
TEST_F(SummaryTest, WeekSummaryTextsByWeekAndLevel) {
    struct Case { qint64 week; const char* level; qint64 type; const char* state; bool prompt; bool question; };
    for (const Case& c : std::vector<Case>{{2, "1", 1, "部分控制", false, true}, {4, "0", 0, "完全控制", true, true},
                                           {3, "0", 1, "完全控制", false, true}, {-1, "2", 1, "未控制", false, true},
                                           {1, "9", 1, "", false, false}}) {
        HealthDataWeekSummaryViewController s;
        s.configure(c.week, QLatin1String(c.level));
        EXPECT_EQ(s.summaryType, c.type) << c.week;
        EXPECT_EQ(s.controlState, QString::fromUtf8(c.state));
        EXPECT_EQ(!s.promptString.isEmpty(), c.prompt);
        EXPECT_EQ(!s.questionString.isEmpty(), c.question);
    }
}

TEST_F(SummaryTest, WeekSummaryScreenRowsAndButtons) {
    logIn();
    // The row counts go with the texts of the test above. Week 4 has both prompt and question and
    // shows four rows, week 2 has no prompt and shows three, and an unknown level leaves one. The
    // buttons change with week 4 and level 0 only.
    struct Case { qint64 week; const char* level; int cells; const char* confirm; const char* cancel; };
    for (const Case& c : std::vector<Case>{{4, "0", 4, "定制哮喘管理服务", "继续使用体验版"}, {2, "1", 3, "联系医生", "不联系医生"},
                                           {1, "x", 1, "联系医生", "不联系医生"}}) {
        // Clears the screen of the previous case, so each controller opens in a fresh navigation.
        // The test does not delete the controller itself.
        test::resetUi();
        auto* s = new HealthDataWeekSummaryViewController();
        s->configure(c.week, QLatin1String(c.level));
        test::openInNavigation(s);
        EXPECT_EQ(s->cellArray().size(), c.cells) << c.week;
        EXPECT_EQ(s->confirmButton()->title(), QString::fromUtf8(c.confirm));
        EXPECT_EQ(s->cancelButton()->title(), QString::fromUtf8(c.cancel));
    }
}

TEST_F(SummaryTest, DailySummaryIsMarkedWhenItLoads) {
    EXPECT_FALSE(HealthDataSummaryViewController::canPresentSummaryWithRecordId(QStringLiteral("7")));
    logIn();
    EXPECT_TRUE(HealthDataSummaryViewController::canPresentSummaryWithRecordId(QStringLiteral("7")));
    auto* pop = new HealthDataSummaryViewController();
    pop->recoveryPlanStreamFormId = QStringLiteral("7");
    pop->asthmaIndex = 120;
    // Opening loads the view, and that sets the marker. The record id has to be assigned before
    // this, as the marker is stored under it; record 8 stays unmarked.
    test::openInNavigation(pop);
    EXPECT_FALSE(HealthDataSummaryViewController::canPresentSummaryWithRecordId(QStringLiteral("7")));
    EXPECT_TRUE(HealthDataSummaryViewController::canPresentSummaryWithRecordId(QStringLiteral("8")));
    EXPECT_EQ(pop->circularProgressView()->progress(), 1.0) << "above 100 fills the ring once";
    EXPECT_EQ(pop->dataLabel()->text(), QStringLiteral("120分"));
    // Type 3 leads to the free plan's page and type 2 to the paid one's. Only the end of the link
    // is compared, so its host may differ.
    EXPECT_TRUE(healthsummary::planShareLink(3).endsWith(QStringLiteral("freeplan.html")));
    EXPECT_TRUE(healthsummary::planShareLink(2).endsWith(QStringLiteral("vipplan.html")));
}

TEST(ValueGraph, PointsAndBadge) {
    HVGraphView g(QRectF(0, 0, 220, 120));
    g.setDataPoints({60, 80, 70});
    const auto p = g.pointPositions(QSizeF(220, 120));
    // A margin of 10 leaves 200 by 100 for the graph. The lowest value sits at the bottom and the
    // highest at the top, so 60, 80 and 70 give y = 110, 10 and 60, with the points 100 apart.
    EXPECT_EQ(p, (QList<QPointF>{{10, 110}, {110, 10}, {210, 60}}));
    const auto b = g.badge(QSizeF(220, 120));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->turned) << "no room above the point";
    // The badge is 22 by 17 and centred on the highest point at x 110, so it starts at 99. That
    // point is at y 10, too close to the top, so the badge hangs 7 below it.
    EXPECT_EQ(b->frame, QRectF(99, 17, 22, 17));
    EXPECT_EQ(b->text, QStringLiteral("80"));

    // Equal values have a range of 0, which cannot be divided by; they are all put at half the
    // height instead.
    g.setDataPoints({5, 5, 5});
    for (const QPointF& q : g.pointPositions(QSizeF(220, 120))) EXPECT_EQ(q.y(), 60);
    g.setDataPoints({5});
    // A single value has no range and no step either. It is placed at half of the 200 by 100
    // inside the margins and gets no badge.
    EXPECT_EQ(g.pointPositions(QSizeF(220, 120)), (QList<QPointF>{{100, 50}}));
    EXPECT_FALSE(g.badge(QSizeF(220, 120)));
    g.setDataPoints({});
    EXPECT_TRUE(g.pointPositions(QSizeF(220, 120)).isEmpty());
    EXPECT_EQ(g.widhtToFitData(), 0);

    // The given maximum replaces the one from the data, but the minimum still comes from the data.
    // So 40 lies 20 of 80 up the range: 25 of the 100 pixels plus the margin, which gives y = 85.
    g.setDataPoints({20, 40});
    g.setMaxDataPoint(100.0);
    EXPECT_EQ(g.minDataPoint(), 20);
    EXPECT_EQ(g.pointPositions(QSizeF(220, 120)).at(1).y(), 120 - (10 + 100 * 20.0 / 80.0));
}

TEST(ValueGraph, TheChartDrawsThePointsWhereTheyBelong) {
    HVGraphView g(QRectF(0, 0, 220, 120));
    g.setDataPoints({60, 80, 70});
    g.setNeedsDisplay();   // asked while hidden: drawn again once shown
    g.show();
    ASSERT_NE(g.chartView(), nullptr);
    // Where the chart cannot be drawn, the test is skipped and not failed. The calculated geometry
    // is still covered by the test above.
    if (!g.chartView()->isDrawn()) GTEST_SKIP() << "the chart library is not available here";
    const QList<QPointF> want = g.pointPositions(QSizeF(220, 120));
    for (int i = 0; i < 3; ++i) {
        const auto drawn = g.chartView()->entryPosition(0, i);
        ASSERT_TRUE(drawn);
        // The chart reports positions relative to itself, so its own offset is added before
        // comparing them with the graph's coordinates.
        const QPointF at = g.chartView()->pos() + *drawn;
        EXPECT_NEAR(at.x(), want[i].x(), 1.5) << i;
        EXPECT_NEAR(at.y(), want[i].y(), 1.5) << i;
    }
    EXPECT_EQ(platform::View::frame(g.showNumImageView()), QRectF(99, 17, 22, 17));
    EXPECT_EQ(g.showNumLabel()->text(), QStringLiteral("80"));
}

// The width is worked out again by both setters: here the flag comes after the data and in the
// second view before it. Five points need 420, so a view of 300 grows and one of 500 stays as it
// is.
TEST(ValueGraph, WidensButNeverNarrows) {
    HVGraphView narrow(QRectF(0, 0, 300, 100));
    narrow.setDataPoints({1, 2, 3, 4, 5});
    EXPECT_EQ(platform::View::frame(&narrow).width(), 300) << "autoresize is off";
    narrow.setAutoresizeToFitData(true);
    EXPECT_EQ(platform::View::frame(&narrow).width(), 420);
    HVGraphView wide(QRectF(0, 0, 500, 100));
    wide.setAutoresizeToFitData(true);
    wide.setDataPoints({1, 2, 3, 4, 5});
    EXPECT_EQ(platform::View::frame(&wide).width(), 500);
}

} // namespace
