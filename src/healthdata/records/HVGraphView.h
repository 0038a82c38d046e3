#pragma once
// A series of numbers drawn as a polyline with a marker on every point, scaled so the smallest value
// lies on the bottom inset and the largest on the top inset, with a value badge over the second
// point; it can widen itself so the points keep a fixed spacing. The line is drawn by the platform's
// chart view; the geometry below decides where everything goes.
#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <optional>

namespace platform { class ChartView; class ImageView; class Label; }

class HVGraphView : public QWidget {
    Q_OBJECT
public:
    explicit HVGraphView(const QRectF& frame, QWidget* parent = nullptr);

    std::optional<double> maxDataPointValue() const { return m_max; }
    double maxDataPoint() const;   // set value, else the largest point, else 0
    double minDataPoint() const;   // set value, else the smallest point, else 0
    void setMaxDataPoint(std::optional<double> v) { m_max = v; }
    void setMinDataPoint(std::optional<double> v) { m_min = v; }

    const QList<double>& dataPoints() const { return m_points; }
    void setDataPoints(const QList<double>& points);
    // top, left, bottom, right as in QMarginsF(left, top, right, bottom).
    QMarginsF edgeInsets() const { return m_insets; }
    void setEdgeInsets(const QMarginsF& m) { m_insets = m; }
    double dataPointsXoffset() const { return m_xOffset; }
    void setDataPointsXoffset(double v);
    bool autoresizeToFitData() const { return m_autoresize; }
    void setAutoresizeToFitData(bool on);
    QColor dataPointColor = Qt::white;
    QColor dataPointStrokeColor = Qt::black;
    QColor linesColor = QColor(128, 128, 128);

    double widhtToFitData() const;
    void changeFrameWidthTo(double width);

    // Where point i is drawn in a view of the given size.
    QList<QPointF> pointPositions(const QSizeF& size) const;
    // The badge's frame and whether it is turned (no room above the second point); nothing with
    // fewer than two points.
    struct Badge { QRectF frame; bool turned = false; QString text; };
    std::optional<Badge> badge(const QSizeF& size) const;

    platform::ImageView* showNumImageView() const { return m_badge; }
    platform::Label* showNumLabel() const { return m_badgeLabel; }
    // Draws the current points (the owner calls it after changing them).
    void setNeedsDisplay();

    platform::ChartView* chartView() const { return m_chart; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void widenIfNeeded();
    std::optional<double> m_max, m_min;
    QList<double> m_points;
    QMarginsF m_insets{10, 10, 10, 10};
    double m_xOffset = 100;
    bool m_autoresize = false;
    platform::ImageView* m_badge = nullptr;
    platform::Label* m_badgeLabel = nullptr;
    platform::ChartView* m_chart = nullptr;
};

#include "platform/ui/views/ScrollView.h"

// A scroll view holding one graph as large as itself that widens to fit its points.
class HVGraphScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    explicit HVGraphScrollView(const QRectF& frame, QWidget* parent = nullptr);
    HVGraphView* graphView() const { return m_graph; }
    void setDataPoints(const QList<double>& points);

private:
    HVGraphView* m_graph = nullptr;
};
