/*
 * Draws a list of numbers as a line in a chart view, with a badge showing the second value beside
 * the second point. pointPositions() computes where each point belongs; setNeedsDisplay() builds
 * the chart, then shifts and stretches it until the drawn points land there, and badge() works
 * from the same positions. Changing the data does not by itself ensure a redraw, so the owner
 * calls setNeedsDisplay() afterwards; once a chart exists, resizing or showing the view redraws it
 * too. The scroll view wraps one graph and takes its content width from it.
 */
#include "healthdata/records/HVGraphView.h"

#include "core/model/Model.h"
#include "platform/services/Charts.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <algorithm>
#include <cmath>

HVGraphView::HVGraphView(const QRectF& frame, QWidget* parent) : QWidget(parent) {
    platform::View::setFrame(this, frame);
    platform::View::setBackgroundColor(this, Qt::white);
    // Made now, shown over the second point once there are two points.
    m_badge = new platform::ImageView(this);
    m_badge->setObjectName(QStringLiteral("showNumImageView"));
    m_badge->setImage(kqtheme::imageNamed(QStringLiteral("deleteButton_top")));
    platform::View::setFrame(m_badge, QRectF(0, 0, 22, 17));
    // A child of the picture, so it moves, shows and hides with it.
    m_badgeLabel = new platform::Label(m_badge);
    m_badgeLabel->setObjectName(QStringLiteral("showNumLabel"));
    m_badgeLabel->setFrame(QRectF(0, 2, 22, 11));
    m_badgeLabel->setTextAlignment(Qt::AlignHCenter);
    m_badgeLabel->setTextColor(Qt::white);
    m_badgeLabel->setFont(ThemeFont::ThemeFont11());
    m_badgeLabel->show();
    m_badge->hide();
}

double HVGraphView::maxDataPoint() const {
    // A set limit wins over the data, so a point beyond it is placed outside the insets.
    if (m_max) return *m_max;
    return m_points.isEmpty() ? 0 : *std::max_element(m_points.begin(), m_points.end());
}

double HVGraphView::minDataPoint() const {
    if (m_min) return *m_min;
    return m_points.isEmpty() ? 0 : *std::min_element(m_points.begin(), m_points.end());
}

double HVGraphView::widhtToFitData() const {
    if (m_points.isEmpty()) return 0;
    // n points have n - 1 gaps: with the default spacing of 100 and insets of 10, three points
    // need 2 * 100 + 10 + 10 = 220.
    return double(m_points.size() - 1) * m_xOffset + m_insets.left() + m_insets.right();
}

void HVGraphView::changeFrameWidthTo(double width) {
    const QRectF f = platform::View::frame(this);
    platform::View::setFrame(this, QRectF(f.x(), f.y(), width, f.height()));
}

// The view is widened but not narrowed: a shorter list keeps the old width, and pointPositions()
// spreads its points across it.
void HVGraphView::widenIfNeeded() {
    const double fit = widhtToFitData();
    if (fit > platform::View::frame(this).width()) changeFrameWidthTo(fit);
}

void HVGraphView::setDataPoints(const QList<double>& points) {
    m_points = points;
    if (m_autoresize) widenIfNeeded();
}

void HVGraphView::setDataPointsXoffset(double v) {
    m_xOffset = v;
    if (m_autoresize) widenIfNeeded();
}

void HVGraphView::setAutoresizeToFitData(bool on) {
    m_autoresize = on;
    widenIfNeeded();
}

QList<QPointF> HVGraphView::pointPositions(const QSizeF& size) const {
    QList<QPointF> out;
    const qsizetype n = m_points.size();
    const double wd = size.width() - m_insets.left() - m_insets.right();
    const double hd = size.height() - m_insets.top() - m_insets.bottom();
    // A single point is handled apart, since the spacing below divides by n - 1.
    if (n == 1) {
        out << QPointF(wd / 2, hd / 2);
        return out;
    }
    const double lo = minDataPoint(), hi = maxDataPoint();
    for (qsizetype i = 0; i < n; ++i) {
        const double x = m_insets.left() + double(i) * wd / double(n - 1);
        // Widget y grows downwards, so the scaled value is subtracted from the height. With height
        // 100, insets of 10 and limits 20 and 60, the value 40 gives 100 - (10 + 80 * 20 / 40) =
        // 50. Equal limits would divide by zero, so the line then runs through the middle.
        const double y = hi == lo ? size.height() / 2
                                  : size.height() - (m_insets.bottom() + hd * (m_points.at(i) - lo) / (hi - lo));
        out << QPointF(x, y);
    }
    return out;
}

std::optional<HVGraphView::Badge> HVGraphView::badge(const QSizeF& size) const {
    if (m_points.size() < 2) return std::nullopt;
    const QPointF p = pointPositions(size).at(1);
    Badge b;
    // The badge's top normally lies 28 above the point. For a point at y 20 that would be -8,
    // outside the view, so the badge goes below it instead, with its top at 27.
    const double top = p.y() - 3 - 25;
    b.turned = top < 0;
    b.frame = b.turned ? QRectF(p.x() - 3 - 8, p.y() - 3 + 10, 22, 17) : QRectF(p.x() - 3 - 8, top, 22, 17);
    b.text = model::describeNumber(m_points.at(1));
    return b;
}

void HVGraphView::setNeedsDisplay() {
    const QSizeF size(width(), height());
    if (m_points.isEmpty()) {
        if (m_chart) m_chart->hide();
        return;
    }
    // Made on the first drawing and then reused; until it exists, resizeEvent() and showEvent() do
    // nothing.
    if (!m_chart) {
        m_chart = new platform::ChartView(this);
        m_chart->setObjectName(QStringLiteral("graphLine"));
        m_chart->lower();
    }
    // The chart spans the drawing area; its value axis runs from the minimum to the maximum.
    platform::View::setFrame(m_chart, QRectF(m_insets.left(), m_insets.top(), size.width() - m_insets.left() - m_insets.right(),
                                             size.height() - m_insets.top() - m_insets.bottom()));
    platform::ChartDescription chart;
    chart.hasData = true;
    chart.backgroundColor = Qt::transparent;
    platform::ChartDataSet set;
    set.color = linesColor;
    set.lineWidth = 3;
    set.circleRadius = 3;
    set.circleColor = dataPointStrokeColor;   // the ring, filled inside with the point colour
    set.circleHoleColor = dataPointColor;
    set.drawValues = false;
    for (qsizetype i = 0; i < m_points.size(); ++i) set.entries << platform::ChartEntry{double(i), m_points.at(i), {}, std::nullopt};
    chart.dataSets << set;
    const double lo = minDataPoint(), hi = maxDataPoint();
    for (platform::ChartAxis* axis : {&chart.xAxis, &chart.leftAxis, &chart.rightAxis}) {
        axis->enabled = false;
        axis->drawGridLines = false;
        axis->drawLabels = false;
        axis->drawAxisLine = false;
        axis->forceZeroInRange = false;
    }
    // Equal limits would leave the axis without a range, so it is opened by one each way: a flat
    // 70 is drawn on an axis from 69 to 71, halfway up.
    chart.leftAxis.minimum = hi == lo ? lo - 1 : lo;
    chart.leftAxis.maximum = hi == lo ? hi + 1 : hi;
    m_chart->setChart(chart);
    m_chart->show();
    // The chart keeps margins of its own around its plot: measure where it drew the first, last,
    // lowest and highest point and grow the chart until they fall where pointPositions() puts them.
    const qsizetype n = m_points.size();
    // A single point has no width to measure and equal limits no height, so neither is corrected.
    if (n >= 2 && hi != lo) {
        qsizetype lowest = 0, highest = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (m_points.at(i) < m_points.at(lowest)) lowest = i;
            if (m_points.at(i) > m_points.at(highest)) highest = i;
        }
        const QList<QPointF> want = pointPositions(size);
        // A new frame changes the plot inside it, so the result is measured again, for three
        // passes at most, stopping once the four errors add up to less than half a pixel.
        for (int pass = 0; pass < 3; ++pass) {
            const QRectF f = platform::View::frame(m_chart);
            const auto first = m_chart->entryPosition(0, 0), last = m_chart->entryPosition(0, int(n - 1));
            const auto low = m_chart->entryPosition(0, int(lowest)), high = m_chart->entryPosition(0, int(highest));
            // If the chart cannot give a position, the frame stays as it is.
            if (!first || !last || !low || !high) break;
            // Each error is positive when the drawn point lies too far inside. With the first
            // point wanted at x 10 but drawn at 16, dl is 6: the left edge moves 6 to the left and
            // the width grows by 6, so the right edge moves by dr alone.
            const double dl = f.x() + first->x() - want.first().x(), dr = want.last().x() - (f.x() + last->x());
            const double dt = f.y() + high->y() - want.at(highest).y(), db = want.at(lowest).y() - (f.y() + low->y());
            if (std::abs(dl) + std::abs(dr) + std::abs(dt) + std::abs(db) < 0.5) break;
            platform::View::setFrame(m_chart, QRectF(f.x() - dl, f.y() - dt, f.width() + dl + dr, f.height() + dt + db));
        }
    }
    if (const auto b = badge(size)) {
        platform::View::setFrame(m_badge, b->frame);
        m_badgeLabel->setText(b->text);
        // Turned, the picture points up at the point from below; the text stays upright.
        m_badge->setImage(b->turned ? kqtheme::imageNamed(QStringLiteral("deleteButton_top")).transformed(QTransform().rotate(180))
                                    : kqtheme::imageNamed(QStringLiteral("deleteButton_top")));
        m_badge->show();
        m_badge->raise();
    }
}

void HVGraphView::resizeEvent(QResizeEvent*) {
    // Drawing resizes the chart and the badge but not this view, so it does not set off another
    // resize event here.
    if (m_chart && !m_points.isEmpty()) setNeedsDisplay();
}

void HVGraphView::showEvent(QShowEvent*) {
    // Drawn points are measured on screen: a drawing asked for while hidden is done again now.
    if (m_chart && !m_points.isEmpty()) setNeedsDisplay();
}

HVGraphScrollView::HVGraphScrollView(const QRectF& frame, QWidget* parent) : platform::ScrollView(parent) {
    platform::View::setFrame(this, frame);
    m_graph = new HVGraphView(QRectF(0, 0, frame.width(), frame.height()), contentView());
    m_graph->setAutoresizeToFitData(true);
    m_graph->show();
}

// The graph takes the points first because it may widen then, and the content width is read from
// its new frame. The first drawing still needs setNeedsDisplay() on graphView().
void HVGraphScrollView::setDataPoints(const QList<double>& points) {
    m_graph->setDataPoints(points);
    setContentSize(QSizeF(platform::View::frame(m_graph).width(), platform::View::frame(this).height()));
}
