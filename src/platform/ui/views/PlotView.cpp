/*
 * Scales a list of values into a range for subclasses to draw, and smooths point lists into
 * curves.
 */
#include "platform/ui/views/PlotView.h"

#include <QPainter>

namespace platform {

PlotView::PlotView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void PlotView::setValues(const QList<double>& values) {
    m_values = values;
    normalise();
    update();
}

void PlotView::setValueRange(double maximum, double minimum) {
    m_maximum = maximum;
    m_minimum = minimum;
    normalise();
    update();
}

void PlotView::normalise() {
    m_points.clear();
    const double span = m_maximum - m_minimum;
    // An empty range gives 0 for each value instead of dividing by zero. Values outside the range
    // are not clamped: 3 in the range 0 to 2 gives 1.5.
    for (double v : m_values) m_points << (span != 0 ? (v - m_minimum) / span : 0.0);
}

void PlotView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawPlot(p);
}

QList<QPointF> catmullRomSpline(const QList<QPointF>& pts, int steps) {
    if (pts.size() < 4 || steps < 1) return pts;
    QList<QPointF> out;
    QList<QPointF> p;
    // The repeated ends give the first and last segments their outer neighbours. Five points at 20
    // steps return 1 + 4 * 20 = 81 points.
    p << pts.first() << pts << pts.last();
    out << p[1];
    for (int i = 1; i + 2 < p.size(); ++i) {
        const QPointF &p0 = p[i - 1], &p1 = p[i], &p2 = p[i + 1], &p3 = p[i + 2];
        for (int s = 1; s < steps; ++s) {
            const double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
            out << 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
        }
        out << p2;
    }
    return out;
}

} // namespace platform
