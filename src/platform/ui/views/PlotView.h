#pragma once
// A plot base view: keeps an array of values and a value range, turns the values into normalised
// points ((v - minimum) / (maximum - minimum)) and redraws through a drawing hook. Curves derive
// from it and paint with QPainter (no chart module is loaded).
#include <QColor>
#include <QList>
#include <QWidget>

namespace platform {

class PlotView : public QWidget {
    Q_OBJECT
public:
    explicit PlotView(QWidget* parent = nullptr);

    const QList<double>& values() const { return m_values; }
    void setValues(const QList<double>& values);
    void setValueRange(double maximum, double minimum);
    double maximum() const { return m_maximum; }
    double minimum() const { return m_minimum; }
    const QList<double>& points() const { return m_points; }   // normalised, one per value

    QColor graphColor() const { return m_graphColor; }
    void setGraphColor(const QColor& c) { m_graphColor = c; update(); }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double w) { m_lineWidth = w; update(); }
    bool waitForUpdate() const { return m_waitForUpdate; }
    void setWaitForUpdate(bool w) { m_waitForUpdate = w; update(); }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double s) { m_animationDuration = s; }

protected:
    // The drawing hook, run on every repaint.
    virtual void drawPlot(QPainter& painter) = 0;
    void paintEvent(QPaintEvent*) override;

private:
    void normalise();
    QList<double> m_values;
    QList<double> m_points;
    double m_maximum = 1;
    double m_minimum = 0;
    QColor m_graphColor = Qt::white;
    double m_lineWidth = 1;
    bool m_waitForUpdate = false;
    double m_animationDuration = 0;
};

// A uniform Catmull-Rom spline through the points, end points repeated, `steps` steps a segment
// (steps - 1 interpolated points, then the segment's end). Fewer than four points come back as they are.
QList<QPointF> catmullRomSpline(const QList<QPointF>& points, int steps = 20);

} // namespace platform
