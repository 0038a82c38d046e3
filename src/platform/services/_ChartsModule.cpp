// The charts module (Qt Charts), loaded by platform::ChartView when the first chart is drawn. Built
// on its own: it links Qt only, never our libraries; of the program it reads only the plain chart
// description of Charts.h.
//
// The view fixes the plot area itself (room for value labels above, x labels below), so where a
// value lands is a plain linear map of the axes' ranges; value labels, x labels and limit lines are
// drawn over the chart's scene at those places. Bars of several data sets stand side by side: each
// data set is a stacked bar series (one bar set per colour, so every bar can have its own colour);
// Qt Charts places the series of a column next to each other.
#include "platform/services/ChartsModule.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QPointer>
#include <QImage>
#include <QPainter>
#include <QShowEvent>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using platform::ChartAxis;
using platform::ChartDataSet;
using platform::ChartDescription;
using platform::ChartEntry;

constexpr double kYLabelWidth = 32;    // room for value-axis labels when drawn
constexpr double kXLabelGap = 4;
// Stacking of our lines among the chart's own items: the grid lies below 2, the series at 4 to 9.
constexpr double kBehindSeriesZ = 3;
constexpr double kAboveSeriesZ = 50;
constexpr int kDefaultTickCount = 5;   // a value axis's own count of labels
constexpr double kDotOutline = 0.5;   // how far a dot's outline reaches past its radius

double orAuto(double v, double fallback) { return std::isnan(v) ? fallback : v; }

class KChartView : public QChartView {
public:
    explicit KChartView(QWidget* parent) : QChartView(new QChart, parent) {
        setFrameShape(QFrame::NoFrame);
        setRenderHint(QPainter::Antialiasing);
        setRubberBand(QChartView::NoRubberBand);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chart()->setMargins(QMargins());
        chart()->layout()->setContentsMargins(0, 0, 0, 0);
        chart()->setBackgroundRoundness(0);
        chart()->legend()->hide();
        // The primary axes are made once and kept through every description given: they set the
        // ranges, and are drawn only as a description asks.
        xAxis_ = new QValueAxis;
        xAxis_->setVisible(false);
        yAxis_ = new QValueAxis;
        yAxis_->setVisible(false);
        chart()->addAxis(xAxis_, Qt::AlignBottom);
        chart()->addAxis(yAxis_, Qt::AlignLeft);
    }

    void apply(const ChartDescription& d, const std::function<void(int)>& selected) {
        desc_ = d;
        selected_ = selected;
        rebuild();
    }

protected:
    void showEvent(QShowEvent* event) override {
        QChartView::showEvent(event);
        // A chart built while hidden was placed for no size: the first showing places it.
        if (layoutPending_) layoutChart();
    }

    void paintEvent(QPaintEvent* event) override {
        // Drawn without being shown (a grab of a hidden view): placed for the size it has now.
        if (layoutPending_) layoutChart();
        QChartView::paintEvent(event);
    }

public:

    void animate(int msecs) {
        chart()->setAnimationDuration(msecs);
        chart()->setAnimationEasingCurve(QEasingCurve::InOutQuart);
        chart()->setAnimationOptions(QChart::SeriesAnimations);
        rebuild();
        QPointer<QChart> c(chart());
        QTimer::singleShot(msecs, this, [c] {
            if (c) c->setAnimationOptions(QChart::NoAnimation);
        });
    }

    bool position(int set, int entry, QPointF* out) {
        if (!desc_.hasData || set < 0 || set >= desc_.dataSets.size())
            return false;
        const auto& entries = desc_.dataSets[set].entries;
        if (entry < 0 || entry >= entries.size())
            return false;
        layoutChart();
        const ChartEntry& e = entries[entry];
        *out = toView(e.x + barOffset(set), e.y);
        return true;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QChartView::resizeEvent(event);
        layoutChart();
    }

    void mousePressEvent(QMouseEvent* event) override {
        pressAt_ = event->position();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        const QPointF d = event->position() - pressAt_;
        if (std::abs(d.x()) + std::abs(d.y()) > 12)
            return;   // a drag, not a tap
        const int index = indexAt(event->position());
        if (index >= 0 && selected_)
            selected_(index);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

    void wheelEvent(QWheelEvent* event) override {
        // A chart that does not zoom leaves the wheel to the list or page around it, which scrolls.
        if (!desc_.scaleEnabled || !desc_.hasData) {
            event->ignore();
            return;
        }
        event->accept();
        const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        const double next = std::clamp(scale_ * factor, 1.0, std::max(1.0, std::max(desc_.maxScaleX, desc_.maxScaleY)));
        if (next == scale_)
            return;
        chart()->zoom(next / scale_);
        scale_ = next;
        layoutOverlays();
    }

private:
    // The x index tapped: the column under the tap that holds a value; -1 beside the data.
    int indexAt(QPointF pos) {
        if (!desc_.hasData || !plot_.adjusted(-1, -desc_.extraTopOffset - 1, 1, 1).contains(pos))
            return -1;
        const double x = xRange_.first + (pos.x() - plot_.left()) / plot_.width() * (xRange_.second - xRange_.first);
        double best = 0.5;
        int found = -1;
        for (const ChartDataSet& s : desc_.dataSets)
            for (const ChartEntry& e : s.entries)
                if (const double dist = std::abs(e.x - x); dist <= best) {
                    best = dist;
                    found = int(std::lround(e.x));
                }
        return found;
    }

    bool isBar() const { return desc_.kind == ChartDescription::Kind::Bar; }

    // Where the bars of data set `set` stand within their column (as Qt Charts places them).
    double barOffset(int set) const {
        if (!isBar() || desc_.dataSets.isEmpty())
            return 0;
        const double group = 1.0 - desc_.barGroupSpace;
        const double slot = group / desc_.dataSets.size();
        return -group / 2 + slot * (set + 0.5);
    }

    QPointF toView(double x, double y) const {
        const double xs = xRange_.second - xRange_.first, ys = yRange_.second - yRange_.first;
        return {plot_.left() + (xs > 0 ? (x - xRange_.first) / xs * plot_.width() : 0),
                plot_.bottom() - (ys > 0 ? (y - yRange_.first) / ys * plot_.height() : 0)};
    }

    void clearOverlays() {
        for (QGraphicsItem* item : overlays_)
            delete item;
        overlays_.clear();
    }

    void styleValueAxis(QValueAxis* axis, const ChartAxis& a) {
        // An axis that draws nothing is hidden: it still sets the range, and lays out no labels.
        axis->setVisible(a.enabled && (a.drawLabels || a.drawGridLines || a.drawAxisLine));
        axis->setLabelsVisible(a.drawLabels);
        axis->setGridLineVisible(a.drawGridLines);
        axis->setLineVisible(a.drawAxisLine);
        axis->setLabelsFont(a.labelFont);
        axis->setLabelsColor(a.labelColor);
        axis->setGridLineColor(a.gridColor);
        axis->setLinePenColor(a.axisLineColor);
        axis->setLabelFormat(QStringLiteral("%.0f"));
        axis->setTickCount(a.labelCount >= 2 ? a.labelCount : kDefaultTickCount);
        axis->setTickType(a.granularity > 0 ? QValueAxis::TicksDynamic : QValueAxis::TicksFixed);
        if (a.granularity > 0) {
            axis->setTickInterval(a.granularity);
            axis->setTickAnchor(0);
        }
    }

    void rebuild() {
        QChart* c = chart();
        clearOverlays();
        c->removeAllSeries();
        for (QAbstractAxis* axis : c->axes()) {
            if (axis == xAxis_ || axis == yAxis_)
                continue;
            c->removeAxis(axis);
            delete axis;
        }
        yAxis_->setVisible(false);
        frame_ = nullptr;
        scale_ = 1;
        c->setBackgroundBrush(desc_.backgroundColor);
        c->setPlotAreaBackgroundVisible(false);
        c->legend()->setVisible(desc_.legendVisible && desc_.hasData);
        if (desc_.legendVisible)
            c->legend()->setAlignment(Qt::AlignBottom);

        if (!desc_.hasData) {
            auto* text = new QGraphicsSimpleTextItem(desc_.noDataText);
            text->setBrush(desc_.noDataColor);
            c->scene()->addItem(text);
            overlays_.push_back(text);
            placeChart();
            return;
        }

        // Ranges from the data where the description leaves them open.
        double yMin = 0, yMax = 0, xMax = -1;
        bool any = false;
        for (const ChartDataSet& s : desc_.dataSets)
            for (const ChartEntry& e : s.entries) {
                yMin = any ? std::min(yMin, e.y) : e.y;
                yMax = any ? std::max(yMax, e.y) : e.y;
                xMax = std::max(xMax, e.x);
                any = true;
            }
        if (desc_.leftAxis.forceZeroInRange)
            yMin = std::min(yMin, 0.0), yMax = std::max(yMax, 0.0);
        yMin = orAuto(desc_.leftAxis.minimum, yMin);
        yMax = orAuto(desc_.leftAxis.maximum, yMax + (yMax - yMin) * 0.1);
        if (yMax <= yMin)
            yMax = yMin + 1;
        const double columns = std::max<double>(desc_.xAxis.labels.size(), xMax + 1);
        xRange_ = {orAuto(desc_.xAxis.minimum, -0.5), orAuto(desc_.xAxis.maximum, columns - 0.5)};
        if (xRange_.second <= xRange_.first)
            xRange_.second = xRange_.first + 1;
        yRange_ = {yMin, yMax};

        // A line series without points carries the primary axes (and the right axis when drawn).
        QValueAxis* xAxis = xAxis_;
        QValueAxis* yAxis = yAxis_;
        xAxis->setRange(xRange_.first, xRange_.second);
        yAxis->setRange(yMin, yMax);
        styleValueAxis(yAxis, desc_.leftAxis);
        frame_ = new QLineSeries;
        frame_->setPen(Qt::NoPen);
        c->addSeries(frame_);
        frame_->attachAxis(xAxis);
        frame_->attachAxis(yAxis);
        const ChartAxis& r = desc_.rightAxis;
        if (r.enabled && (r.drawLabels || r.drawGridLines || r.drawAxisLine)) {
            auto* right = new QValueAxis;
            right->setRange(yMin, yMax);
            styleValueAxis(right, r);
            c->addAxis(right, Qt::AlignRight);
            frame_->attachAxis(right);
        }

        auto attach = [&](QAbstractSeries* series, QAbstractAxis* x) {
            c->addSeries(series);
            series->attachAxis(x);
            series->attachAxis(yAxis);
        };
        for (int si = 0; si < desc_.dataSets.size(); ++si) {
            const ChartDataSet& s = desc_.dataSets[si];
            if (isBar())
                addBars(s, xAxis, attach);
            else
                addLine(s, xAxis, attach);
        }
        placeChart();
    }

    // Places the chart now when it is on screen; a hidden view's size is not yet the one it shows
    // at (its resize is delivered with its showing), so its texts and lines wait for that.
    void placeChart() {
        if (isVisible()) {
            layoutChart();
            return;
        }
        layoutPending_ = true;
    }

    template <typename Attach>
    void addLine(const ChartDataSet& s, QValueAxis* xAxis, Attach& attach) {
        QList<QPointF> points;
        for (const ChartEntry& e : s.entries)
            points.append({e.x, e.y});
        std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        if (s.drawFill && !points.isEmpty()) {
            auto* upper = new QLineSeries;
            upper->append(points);
            auto* area = new QAreaSeries(upper);
            upper->setParent(area);
            QColor fill = s.fillColor;
            fill.setAlphaF(float(std::clamp(s.fillAlpha, 0.0, 1.0)));
            area->setBrush(fill);
            area->setPen(Qt::NoPen);
            area->setName(s.label);
            attach(area, xAxis);
        }
        auto* line = new QLineSeries;
        line->setName(s.label);
        line->append(points);
        QPen pen(s.color);
        pen.setWidthF(s.lineWidth);
        line->setPen(pen);
        attach(line, xAxis);
        if (s.drawCircles && s.circleRadius > 0) {
            // The line draws its dots itself, one picture stamped on every point: no item per point.
            line->setLightMarker(dotImage(s));
            line->setMarkerSize(dotSize(s));
        }
    }

    // A dot of circleColor with a hole of circleHoleColor, each as wide as its radius says plus an
    // outline of half a point, as the chart's own round markers are drawn. Drawn at the view's pixel
    // density, so it is stamped without being scaled.
    static double dotSize(const ChartDataSet& s) { return s.circleRadius * 2 + 2 * kDotOutline; }

    QImage dotImage(const ChartDataSet& s) const {
        const double ratio = std::max(1.0, devicePixelRatioF());
        const double size = dotSize(s);
        const int side = std::max(1, int(std::ceil(size * ratio)));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(side / size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(s.circleColor);
        p.drawEllipse(QRectF(0, 0, size, size));
        if (s.circleHoleColor.isValid()) {
            const double hole = s.circleRadius + 2 * kDotOutline;
            p.setBrush(s.circleHoleColor);
            p.drawEllipse(QRectF((size - hole) / 2, (size - hole) / 2, hole, hole));
        }
        return image;
    }

    template <typename Attach>
    void addBars(const ChartDataSet& s, QValueAxis* xAxis, Attach& attach) {
        int columns = 0;
        for (const ChartEntry& e : s.entries)
            columns = std::max(columns, int(std::lround(e.x)) + 1);
        std::vector<QColor> colors;
        for (const ChartEntry& e : s.entries) {
            const QColor c = e.color.isValid() ? e.color : s.color;
            if (std::find(colors.begin(), colors.end(), c) == colors.end())
                colors.push_back(c);
        }
        auto* series = new QStackedBarSeries;
        series->setName(s.label);
        // Qt Charts stands the bar series of a chart side by side, each taking its share of the width.
        series->setBarWidth(std::max(0.01, 1.0 - desc_.barGroupSpace));
        for (const QColor& color : colors) {
            QList<qreal> values(columns, 0.0);
            for (const ChartEntry& e : s.entries) {
                const QColor c = e.color.isValid() ? e.color : s.color;
                if (c == color && e.x >= 0)
                    values[int(std::lround(e.x))] = e.y;
            }
            auto* set = new QBarSet(s.label);
            set->append(values);
            set->setColor(color);
            set->setBorderColor(color);
            set->setPen(Qt::NoPen);
            series->append(set);
        }
        attach(series, xAxis);
    }

    // Fixes the plot area and places the drawn texts and lines.
    void layoutChart() {
        layoutPending_ = false;
        const QRectF all(QPointF(0, 0), QSizeF(viewport()->size()));
        chart()->setGeometry(all);
        double top = desc_.extraTopOffset, bottom = 0, left = 0, right = 0;
        for (const ChartDataSet& s : desc_.dataSets)
            if (s.drawValues)
                top = std::max(top, desc_.extraTopOffset + QFontMetricsF(s.valueFont).height());
        if (desc_.xAxis.enabled && desc_.xAxis.drawLabels)
            bottom += QFontMetricsF(desc_.xAxis.labelFont).height() + kXLabelGap;
        if (desc_.legendVisible)
            bottom += 20;
        if (desc_.leftAxis.enabled && desc_.leftAxis.drawLabels)
            left = kYLabelWidth;
        if (desc_.rightAxis.enabled && desc_.rightAxis.drawLabels)
            right = kYLabelWidth;
        plot_ = all.adjusted(left, top, -right, -bottom);
        if (plot_.width() < 1 || plot_.height() < 1)
            plot_ = all;
        if (desc_.hasData)
            chart()->setPlotArea(plot_);
        layoutOverlays();
    }

    void layoutOverlays() {
        if (!desc_.hasData) {
            if (!overlays_.empty()) {
                auto* text = static_cast<QGraphicsSimpleTextItem*>(overlays_.front());
                const QRectF b = text->boundingRect();
                const QSizeF size(viewport()->size());
                text->setPos((size.width() - b.width()) / 2, (size.height() - b.height()) / 2);
            }
            return;
        }
        clearOverlays();
        if (frame_) {
            if (const auto* x = qobject_cast<QValueAxis*>(chart()->axes(Qt::Horizontal, frame_).value(0)))
                xRange_ = {x->min(), x->max()};
            if (const auto* y = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical, frame_).value(0)))
                yRange_ = {y->min(), y->max()};
        }
        QGraphicsScene* scene = chart()->scene();
        auto text = [&](const QString& s, const QFont& font, const QColor& color) {
            auto* item = new QGraphicsSimpleTextItem(s);
            item->setFont(font);
            item->setBrush(color);
            item->setZValue(20);
            scene->addItem(item);
            overlays_.push_back(item);
            return item;
        };
        // X labels, the first and last kept inside the chart.
        const ChartAxis& xa = desc_.xAxis;
        if (xa.enabled && xa.drawLabels) {
            const double width = viewport()->width();
            for (int i = 0; i < xa.labels.size(); ++i) {
                if (i < xRange_.first - 0.5 || i > xRange_.second + 0.5)
                    continue;
                auto* item = text(xa.labels[i], xa.labelFont, xa.labelColor);
                const QRectF b = item->boundingRect();
                double x = toView(i, 0).x() - b.width() / 2;
                x = std::clamp(x, 0.0, std::max(0.0, width - b.width()));
                item->setPos(x, xa.labelsAtBottom ? plot_.bottom() + kXLabelGap : plot_.top() - b.height() - kXLabelGap);
            }
        }
        // Limit lines of the value axes.
        for (const ChartAxis* axis : {&desc_.leftAxis, &desc_.rightAxis}) {
            for (const platform::ChartLimitLine& l : axis->limitLines) {
                const double y = toView(0, l.limit).y();
                auto* line = new QGraphicsLineItem(plot_.left(), y, plot_.right(), y);
                QPen pen(l.lineColor);
                pen.setWidthF(l.lineWidth);
                if (!l.dashPattern.isEmpty())
                    pen.setDashPattern(l.dashPattern);
                line->setPen(pen);
                // Inside the chart, so it can stand between the grid and the series.
                line->setParentItem(chart());
                line->setZValue(axis->limitLinesBehindData ? kBehindSeriesZ : kAboveSeriesZ);
                overlays_.push_back(line);
                if (!l.label.isEmpty()) {
                    auto* label = text(l.label, l.labelFont, l.labelColor);
                    const QRectF b = label->boundingRect();
                    const double lx = (l.labelPosition & Qt::AlignRight) ? plot_.right() - b.width() - 2 : plot_.left() + 2;
                    const double ly = (l.labelPosition & Qt::AlignTop) ? y - b.height() - 1 : y + 1;
                    label->setPos(lx, ly);
                }
            }
        }
        // Value labels over the points and bars.
        for (int si = 0; si < desc_.dataSets.size(); ++si) {
            const ChartDataSet& s = desc_.dataSets[si];
            if (!s.drawValues)
                continue;
            for (const ChartEntry& e : s.entries) {
                const QString t = e.text ? *e.text : QString::number(e.y, 'f', e.y == std::floor(e.y) ? 0 : 1);
                if (t.isEmpty())
                    continue;
                const QPointF p = toView(e.x + barOffset(si), e.y);
                if (!plot_.adjusted(-1, -1, 1, 1).contains(QPointF(p.x(), std::clamp(p.y(), plot_.top(), plot_.bottom()))))
                    continue;
                auto* item = text(t, s.valueFont, s.valueColor);
                const QRectF b = item->boundingRect();
                const double lift = isBar() ? 1 : (s.drawCircles ? s.circleRadius : 0) + 2;
                item->setPos(p.x() - b.width() / 2, p.y() - lift - b.height());
            }
        }
    }

    ChartDescription desc_;
    std::function<void(int)> selected_;
    QValueAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
    std::vector<QGraphicsItem*> overlays_;
    QLineSeries* frame_ = nullptr;
    QRectF plot_;
    std::pair<double, double> xRange_{0, 1};
    std::pair<double, double> yRange_{0, 1};
    QPointF pressAt_;
    double scale_ = 1;
    bool layoutPending_ = false;
};

// Views made ahead by prepare, each hidden inside the widget that asked for them (so they go with
// it when unused); the next creates take them.
std::vector<QPointer<KChartView>>& spareViews() {
    static std::vector<QPointer<KChartView>> spares;
    return spares;
}

} // namespace

extern "C" Q_DECL_EXPORT void kestova_charts_prepare(QWidget* holder, int count) {
    auto& spares = spareViews();
    spares.erase(std::remove_if(spares.begin(), spares.end(), [](const QPointer<KChartView>& v) { return v.isNull(); }),
                 spares.end());
    while (int(spares.size()) < count) {
        auto* view = new KChartView(holder);
        view->hide();
        spares.emplace_back(view);
    }
}

extern "C" Q_DECL_EXPORT QWidget* kestova_charts_create(QWidget* parent) {
    auto& spares = spareViews();
    while (!spares.empty()) {
        QPointer<KChartView> view = spares.back();
        spares.pop_back();
        if (view) {
            view->setParent(parent);
            return view;
        }
    }
    return new KChartView(parent);
}

extern "C" Q_DECL_EXPORT void kestova_charts_set(QWidget* view, const platform::ChartDescription& chart,
                                                  const std::function<void(int)>& selected) {
    if (auto* v = dynamic_cast<KChartView*>(view))
        v->apply(chart, selected);
}

extern "C" Q_DECL_EXPORT bool kestova_charts_position(QWidget* view, int set, int entry, QPointF* position) {
    auto* v = dynamic_cast<KChartView*>(view);
    return v && position && v->position(set, entry, position);
}

extern "C" Q_DECL_EXPORT void kestova_charts_animate(QWidget* view, int msecs) {
    if (auto* v = dynamic_cast<KChartView*>(view))
        v->animate(msecs);
}
