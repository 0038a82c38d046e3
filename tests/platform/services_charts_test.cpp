#include "platform/services/Charts.h"

#include "support/UiHelpers.h"

#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsObject>
#include <QGraphicsView>
#include <QTest>
#include <gtest/gtest.h>

using platform::ChartDescription;
using platform::ChartEntry;
using platform::ChartView;

namespace {

bool chartsLibraryMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Charts");
}

// Taken before any test runs: what the program maps at start.
const bool gChartsMappedAtStart = chartsLibraryMapped();

ChartDescription lineChart(const QList<double>& values, int columns) {
    ChartDescription d;
    d.hasData = true;
    for (int i = 0; i < columns; ++i)
        d.xAxis.labels << QStringLiteral("12/%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    platform::ChartDataSet set;
    for (int i = 0; i < values.size(); ++i)
        set.entries.append(ChartEntry{double(i), values[i], {}, {}});
    d.dataSets = {set};
    d.leftAxis.minimum = 0;
    return d;
}

ChartDescription barChart() {
    ChartDescription d;
    d.kind = ChartDescription::Kind::Bar;
    d.hasData = true;
    d.xAxis.labels = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    d.xAxis.minimum = -2.5;
    platform::ChartDataSet first, second;
    // Column 2 is a filled day: no bars.
    first.entries = {{0, 300, Qt::red, {}}, {1, 0, Qt::green, QString()}};
    second.entries = {{0, 420, Qt::blue, {}}, {1, 380, Qt::red, {}}};
    d.dataSets = {first, second};
    platform::ChartLimitLine line;
    line.limit = 400;
    line.label = QStringLiteral("80%");
    d.leftAxis.limitLines = {line};
    d.leftAxis.minimum = 0;
    d.leftAxis.maximum = 420;
    return d;
}

QStringList sceneTexts(ChartView& view) {
    QStringList out;
    if (auto* gv = view.findChild<QGraphicsView*>())
        for (QGraphicsItem* item : gv->scene()->items())
            if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(item); t && t->isVisible())
                out << t->text();
    return out;
}

// A left click at `p` (view coordinates) on whatever widget of the chart lies there.
void tapAt(ChartView& view, QPoint p) {
    QWidget* target = view.childAt(p);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&view, p));
}

} // namespace

TEST(ServicesCharts, LibraryLoadsWithTheFirstDrawnChartOnly) {
    EXPECT_FALSE(gChartsMappedAtStart);
    ChartView view;
    view.resize(300, 160);
    view.setChart(lineChart({40, 78}, 2));
    EXPECT_TRUE(view.isDrawn());
    EXPECT_TRUE(chartsLibraryMapped());
}

TEST(ServicesCharts, LineChartDrawsLabelsValuesAndReportsTappedIndex) {
    ChartView view;
    view.resize(335, 127);
    view.show();
    // Seven columns, four with a value: the three filled days have labels and no point.
    view.setChart(lineChart({40, 78, 60, 100}, 7));
    ASSERT_TRUE(view.isDrawn());
    const QStringList texts = sceneTexts(view);
    EXPECT_EQ(texts.count(QStringLiteral("12/07")), 1);
    for (const char* v : {"40", "78", "60", "100"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(v))) << v;
    EXPECT_FALSE(view.entryPosition(0, 4).has_value());

    std::vector<int> tapped;
    view.setSelectionCallback([&](int i) { tapped.push_back(i); });
    const auto second = view.entryPosition(0, 1), third = view.entryPosition(0, 3);
    ASSERT_TRUE(second && third);
    EXPECT_GT(second->y(), third->y());   // 100 stands above 78
    tapAt(view, second->toPoint());
    tapAt(view, second->toPoint());   // the same point again reports again
    tapAt(view, third->toPoint() + QPoint(0, 20));
    // A tap over a filled day (column 5) reports nothing.
    tapAt(view, QPointF(third->x() + (third->x() - second->x()), third->y()).toPoint());
    EXPECT_EQ(tapped, (std::vector<int>{1, 1, 3}));
}

TEST(ServicesCharts, BarChartGroupsSetsHidesEmptyLabelsAndRefreshes) {
    ChartView view;
    view.resize(375, 127);
    view.show();
    view.setChart(barChart());
    ASSERT_TRUE(view.isDrawn());
    const QStringList texts = sceneTexts(view);
    EXPECT_TRUE(texts.contains(QStringLiteral("80%")));
    EXPECT_TRUE(texts.contains(QStringLiteral("300")));
    EXPECT_FALSE(texts.contains(QStringLiteral("0")));   // the empty text of the 0 bar

    // The two sets of a column stand side by side, the first on the left; the 420 bar reaches the top.
    const auto a = view.entryPosition(0, 0), b = view.entryPosition(1, 0);
    ASSERT_TRUE(a && b);
    EXPECT_LT(a->x(), b->x());
    EXPECT_LT(b->y(), a->y());

    std::vector<int> tapped;
    view.setSelectionCallback([&](int i) { tapped.push_back(i); });
    const auto low = view.entryPosition(1, 1);
    ASSERT_TRUE(low);
    tapAt(view, low->toPoint() + QPoint(0, 10));
    EXPECT_EQ(tapped, (std::vector<int>{1}));

    // Data given again replaces the drawn chart; without data the no-data text shows.
    ChartDescription empty;
    empty.noDataText = QStringLiteral("无可用PEF值");
    view.setChart(empty);
    EXPECT_EQ(sceneTexts(view), QStringList{QStringLiteral("无可用PEF值")});
    EXPECT_FALSE(view.entryPosition(0, 0).has_value());
    tapAt(view, QPoint(180, 60));
    EXPECT_EQ(tapped.size(), 1u);
}

// Each point of a line carries its dot: a ring of the circle colour around a hole of the hole
// colour, as wide as its radius says, on every point.
TEST(ServicesCharts, LineDotsRingEveryPoint) {
    ChartView view;
    view.resize(335, 127);
    view.show();
    ChartDescription d = lineChart({40, 78, 60}, 3);
    platform::ChartDataSet& set = d.dataSets[0];
    set.circleColor = QColor(200, 30, 30);
    set.circleHoleColor = QColor(30, 30, 200);
    set.circleRadius = 6;
    set.drawValues = false;
    view.setChart(d);
    ASSERT_TRUE(view.isDrawn());
    const QImage image = view.grab().toImage();
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto at = view.entryPosition(0, i);
        ASSERT_TRUE(at);
        const QPoint c = at->toPoint();
        EXPECT_TRUE(near(image.pixelColor(c), set.circleHoleColor));
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            EXPECT_TRUE(near(image.pixelColor(c + 5 * step), set.circleColor)) << step.x() << "," << step.y();
            EXPECT_FALSE(near(image.pixelColor(c + 8 * step), set.circleColor)) << step.x() << "," << step.y();
        }
    }
}

// Views made ahead wait hidden in their holder; the next charts drawn take them and draw as any
// other, and those left unused go with the holder.
TEST(ServicesCharts, PreparedViewsAreTakenByTheNextChartsAndGoWithTheirHolder) {
    auto* holder = new QWidget;
    holder->resize(375, 667);
    holder->show();
    ChartView::prepare(holder, 2);
    const QList<QGraphicsView*> made = holder->findChildren<QGraphicsView*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(made.size(), 2);
    for (QGraphicsView* v : made) EXPECT_FALSE(v->isVisible());
    ChartView::prepare(holder, 2);   // already two waiting: none more
    EXPECT_EQ(holder->findChildren<QGraphicsView*>(Qt::FindDirectChildrenOnly).size(), 2);

    ChartView view;
    view.resize(335, 127);
    view.show();
    view.setChart(lineChart({40, 78}, 2));
    ASSERT_TRUE(view.isDrawn());
    QGraphicsView* inner = view.findChild<QGraphicsView*>();
    EXPECT_TRUE(made.contains(inner));
    EXPECT_TRUE(inner->isVisible());
    EXPECT_EQ(inner->geometry(), view.rect());
    EXPECT_TRUE(sceneTexts(view).contains(QStringLiteral("78")));
    EXPECT_TRUE(view.entryPosition(0, 1).has_value());
    EXPECT_EQ(holder->findChildren<QGraphicsView*>(Qt::FindDirectChildrenOnly).size(), 1);

    delete holder;   // the unused one goes with it; the next chart makes its own
    ChartView other;
    other.resize(375, 127);
    other.show();
    other.setChart(barChart());
    EXPECT_TRUE(other.isDrawn());
    EXPECT_TRUE(sceneTexts(other).contains(QStringLiteral("300")));
}

// The value axes of the drawn chart, read through their properties (the test links no chart library).
QList<QObject*> valueAxes(ChartView& view) {
    QList<QObject*> out;
    if (auto* gv = view.findChild<QGraphicsView*>())
        for (QGraphicsItem* item : gv->scene()->items())
            if (QGraphicsObject* o = item->toGraphicsObject(); o && o->inherits("QChart"))
                for (QObject* c : o->findChildren<QObject*>())
                    if (c->inherits("QValueAxis")) out << c;
    return out;
}

QObject* axisAt(ChartView& view, Qt::Alignment alignment) {
    for (QObject* a : valueAxes(view))
        if (a->property("alignment").value<Qt::Alignment>() == alignment) return a;
    return nullptr;
}

constexpr int kTicksFixed = 1;   // QValueAxis::TicksFixed

// A chart given a new description keeps nothing of the one before: a right axis it no longer asks
// for goes, and the value axis takes the new one's range and steps.
TEST(ServicesCharts, NewDescriptionReplacesTheAxesOfTheOld) {
    ChartView view;
    view.resize(335, 160);
    view.show();
    ChartDescription first = lineChart({40, 78}, 2);
    first.leftAxis.granularity = 20;
    first.rightAxis.enabled = true;
    view.setChart(first);
    ASSERT_EQ(valueAxes(view).size(), 3);
    ASSERT_TRUE(axisAt(view, Qt::AlignLeft));
    EXPECT_NE(axisAt(view, Qt::AlignLeft)->property("tickType").toInt(), kTicksFixed);

    ChartDescription second = lineChart({10, 20, 30}, 3);
    second.leftAxis.drawLabels = second.leftAxis.drawGridLines = second.leftAxis.drawAxisLine = false;
    second.rightAxis.enabled = false;
    view.setChart(second);
    EXPECT_EQ(valueAxes(view).size(), 2);
    QObject* value = axisAt(view, Qt::AlignLeft);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->property("tickType").toInt(), kTicksFixed);
    EXPECT_FALSE(value->property("visible").toBool());   // draws nothing: hidden, its range still set
    EXPECT_DOUBLE_EQ(value->property("min").toDouble(), 0);
    EXPECT_DOUBLE_EQ(value->property("max").toDouble(), 33);
    QObject* x = axisAt(view, Qt::AlignBottom);
    ASSERT_TRUE(x);
    EXPECT_DOUBLE_EQ(x->property("max").toDouble(), 2.5);
    const auto three = view.entryPosition(0, 2);
    ASSERT_TRUE(three);
    EXPECT_GT(three->x(), view.entryPosition(0, 1)->x());

    ChartDescription empty;
    empty.noDataText = QStringLiteral("无可用PEF值");
    view.setChart(empty);
    for (QObject* a : valueAxes(view)) EXPECT_FALSE(a->property("visible").toBool());
    EXPECT_EQ(sceneTexts(view), QStringList{QStringLiteral("无可用PEF值")});
    view.setChart(first);
    EXPECT_EQ(valueAxes(view).size(), 3);
    EXPECT_NE(axisAt(view, Qt::AlignLeft)->property("tickType").toInt(), kTicksFixed);
}
