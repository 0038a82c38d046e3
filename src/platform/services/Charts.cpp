/*
 * A thin widget around a drawing widget that comes from a lazily loaded module. The view keeps the
 * description and the callback itself, so both survive until the inner widget exists and are
 * handed over together. The first setChart() creates that widget; until then, or when the module
 * is missing, the view paints the fallback itself and the other calls do nothing with the module.
 */
#include "platform/services/Charts.h"

#include "platform/services/ChartsModule.h"
#include "platform/services/LazyModule.h"

#include <QPainter>
#include <QResizeEvent>

namespace platform {

namespace {

template <typename Fn>
Fn chartsFunction(const char* symbol) {
    return reinterpret_cast<Fn>(LazyModule::resolve(kChartsModule, symbol));
}

} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

ChartView::~ChartView() = default;

void ChartView::prepare(QWidget* holder, int count) {
    if (!holder || count <= 0)
        return;
    if (auto make = chartsFunction<ChartsPrepareFn>("kestova_charts_prepare"))
        make(holder, count);
}

void ChartView::setChart(const ChartDescription& chart) {
    chart_ = chart;
    // Creation is tried again on each call while there is no inner widget; it must be sized and
    // shown here because no resize event need follow.
    if (!inner_) {
        if (auto create = chartsFunction<ChartsCreateFn>("kestova_charts_create")) {
            inner_ = create(this);
            if (inner_) {
                inner_->setGeometry(rect());
                inner_->show();
            }
        }
    }
    if (inner_) {
        if (auto set = chartsFunction<ChartsSetFn>("kestova_charts_set"))
            set(inner_, chart_, selection_);
    }
    update();
}

void ChartView::setSelectionCallback(std::function<void(int)> callback) {
    // Before the first chart this only stores the callback; later the same chart is passed again,
    // since the module takes both in one call.
    selection_ = std::move(callback);
    if (inner_) {
        if (auto set = chartsFunction<ChartsSetFn>("kestova_charts_set"))
            set(inner_, chart_, selection_);
    }
}

void ChartView::animateX(int msecs) {
    if (!inner_)
        return;
    if (auto animate = chartsFunction<ChartsAnimateFn>("kestova_charts_animate"))
        animate(inner_, msecs);
}

std::optional<QPointF> ChartView::entryPosition(int set, int entry) const {
    if (!inner_)
        return std::nullopt;
    auto position = chartsFunction<ChartsPositionFn>("kestova_charts_position");
    QPointF p;
    if (!position || !position(inner_, set, entry, &p))
        return std::nullopt;
    // The module's point is relative to the inner widget; it is rounded to whole pixels, so 10.6
    // becomes 11.
    return inner_->mapToParent(p.toPoint());
}

void ChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (inner_)
        inner_->setGeometry(rect());
}

void ChartView::paintEvent(QPaintEvent*) {
    if (inner_)
        return;
    // Without the drawing library: the background and the no-data text.
    QPainter p(this);
    p.fillRect(rect(), chart_.backgroundColor);
    if (!chart_.hasData && !chart_.noDataText.isEmpty()) {
        p.setPen(chart_.noDataColor);
        p.drawText(rect(), Qt::AlignCenter, chart_.noDataText);
    }
}

} // namespace platform
