#pragma once
// Line and bar charts. A feature places a ChartView where the chart goes and hands it a plain
// description of the chart (data sets, axes, limit lines); the drawing library is mapped only when
// the first chart gets its description (see LazyModule.h), so nothing of it loads at start.
//
// Every data change is a new description given again with setChart(); a tap on a point or a bar
// reports the x index of the day (or column) tapped through the selection callback.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <limits>
#include <optional>

namespace platform {

// One value of a data set. x is the column index (the x label it sits over).
struct ChartEntry {
    double x = 0;
    double y = 0;
    QColor color;                  // bar colour; invalid: the data set's colour
    std::optional<QString> text;   // value label; unset: the value as a decimal number
};

struct ChartDataSet {
    QString label;
    QList<ChartEntry> entries;
    QColor color = QColor(38, 177, 125);   // line, and bars without their own colour
    double lineWidth = 1;
    // Line charts: a circle on every point, filled with circleColor, with a hole of holeColor
    // (invalid: no hole); and an optional fill under the line.
    bool drawCircles = true;
    double circleRadius = 4;
    QColor circleColor = QColor(38, 177, 125);
    QColor circleHoleColor = QColor(Qt::white);
    bool drawFill = false;
    QColor fillColor = QColor(38, 177, 125);
    double fillAlpha = 0.1;
    // Value labels over the points or bars.
    bool drawValues = true;
    QFont valueFont;
    QColor valueColor = QColor(51, 51, 51);
};

struct ChartLimitLine {
    double limit = 0;
    QColor lineColor = QColor(237, 91, 91);
    double lineWidth = 1;
    QList<qreal> dashPattern;                  // empty: solid
    QString label;
    QColor labelColor = QColor(51, 51, 51);
    QFont labelFont;
    Qt::Alignment labelPosition = Qt::AlignLeft | Qt::AlignBottom;   // where on the line
};

struct ChartAxis {
    static constexpr double kAuto = std::numeric_limits<double>::quiet_NaN();
    bool enabled = true;            // false: not drawn (a left axis still scales the values)
    bool drawLabels = true;
    bool drawGridLines = true;
    bool drawAxisLine = true;
    double minimum = kAuto;         // kAuto: from the data
    double maximum = kAuto;
    double granularity = 0;         // step between value labels; 0: the axis chooses
    int labelCount = 0;             // value labels shown; 0: the axis chooses
    bool forceZeroInRange = true;   // auto ranges reach down (or up) to 0
    QFont labelFont;
    QColor labelColor = QColor(51, 51, 51);
    QColor gridColor = QColor(230, 230, 230);
    QColor axisLineColor = QColor(153, 153, 153);
    // X axis: one label per column; the first and last are kept inside the chart.
    QStringList labels;
    bool labelsAtBottom = true;
    // Value axes: horizontal lines at given values.
    QList<ChartLimitLine> limitLines;
    bool limitLinesBehindData = false;
};

struct ChartDescription {
    enum class Kind { Line, Bar };
    Kind kind = Kind::Line;
    // Without data (hasData false) the chart shows noDataText alone.
    bool hasData = false;
    QList<ChartDataSet> dataSets;
    QString noDataText;
    QColor noDataColor = QColor(153, 153, 153);
    QColor backgroundColor = QColor(Qt::white);
    ChartAxis xAxis;
    ChartAxis leftAxis;
    ChartAxis rightAxis;
    bool legendVisible = false;
    double extraTopOffset = 0;
    // Bar charts: the data sets' bars stand side by side in each column; barGroupSpace is the gap
    // between columns as a fraction of a column. barSpace (the gap between the bars of a column)
    // is kept for the description; the bars of a column touch.
    double barGroupSpace = 0.3;
    double barSpace = 0.05;
    // Wheel zoom up to the given factors (1: none).
    bool scaleEnabled = false;
    double maxScaleX = 1;
    double maxScaleY = 1;
};

class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;

    // Loads the drawing library and makes `count` chart views ahead, hidden inside `holder`, for the
    // next charts drawn: a screen calls it while its data is on the way, so the charts it then
    // draws are only given their data. Views left unused go with `holder`.
    static void prepare(QWidget* holder, int count);

    // Draws `chart`, replacing what was drawn before.
    void setChart(const ChartDescription& chart);
    const ChartDescription& chart() const { return chart_; }

    // Called with the x index of the point or bar the user tapped (every tap, the same one again
    // too). Nothing is called for a tap beside the data.
    void setSelectionCallback(std::function<void(int xIndex)> callback);

    // Plays the x-axis reveal of the drawn data once, over `msecs`.
    void animateX(int msecs);

    // Where entry `entry` of data set `set` is drawn, in this view's coordinates (the top of a bar,
    // the centre of a point); nullopt while nothing is drawn or the entry does not exist.
    std::optional<QPointF> entryPosition(int set, int entry) const;
    // True once the drawing library drew this chart (false when it could not be loaded).
    bool isDrawn() const { return inner_ != nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ChartDescription chart_;
    std::function<void(int)> selection_;
    QWidget* inner_ = nullptr;
};

} // namespace platform
