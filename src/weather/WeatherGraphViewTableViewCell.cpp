/*
 * Turns a trend list into parallel lists of day texts, dates and integer points, and shows them as
 * a strip of labels above a line chart. setTrendList() is the refresh path: columnsForTrendList()
 * derives the lists, rebuildColumns() replaces the labels, and setDataS(), showChartData() and
 * chartDescription() carry the points to the chart. The constructor ends with the same drawing
 * steps on placeholder texts and sample points, so the row has content before a record reaches it.
 */
#include "weather/WeatherGraphViewTableViewCell.h"

#include "core/model/Model.h"
#include "core/util/KQDateHelper.h"
#include "platform/services/Charts.h"
#include "platform/ui/views/Label.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace {

const QColor kTrendGreen(0x26, 0xB1, 0x7D);

// "今天" sits at position 1 because rebuildColumns() highlights that position; moving one means
// moving the other.
QStringList placeholderWeeks() {
    return {QStringLiteral("--"), QStringLiteral("今天"), QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--")};
}
QStringList placeholderDates() { return QStringList(5, QStringLiteral("-/-")); }

} // namespace

WeatherGraphViewTableViewCell::WeatherGraphViewTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("WeatherGraphViewTableViewCell"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    auto* title = new platform::Label(QStringLiteral("科思指数走势"), contentView());
    title->setFont(ThemeFont::ThemeFont14());
    title->setTextColor(kqtheme::darkText());
    title->setFrame(QRectF(20, 10, W - 40, 24));
    auto* separator = new QWidget(contentView());
    platform::View::setBackgroundColor(separator, QColor(0xF4, 0xF4, 0xF4));
    platform::View::setFrame(separator, QRectF(15, 44, W - 30, 0.5));
    m_graphDateView = new QWidget(contentView());
    m_graphDateView->setObjectName(QStringLiteral("graphDateView"));
    platform::View::setFrame(m_graphDateView, QRectF(0, 54, W, 48));
    KQUtils::addBottomAndTopLineForView(m_graphDateView);
    platform::View::setFrame(this, QRectF(0, 0, W, kHeight));

    m_weekArray = placeholderWeeks();
    m_dateArray = placeholderDates();
    // The order matters: the strip needs both arrays filled, and showChartData() draws nothing
    // until setUpChart() has made the chart.
    rebuildColumns();
    setUpChart();
    // Sample points for the first drawing. They reach m_chartData but not m_dataPoints, and this
    // call uses up the one reveal animation, so later lists replace the line without it.
    showChartData(setDataS({40, 78, 60, 100, 80}));
}

WeatherGraphViewTableViewCell::Columns WeatherGraphViewTableViewCell::columnsForTrendList(const QList<TrendListModel>& trendList) {
    Columns c;
    if (trendList.isEmpty()) {
        c.weeks = placeholderWeeks();
        c.dates = placeholderDates();
        return c;
    }
    for (const TrendListModel& t : trendList) {
        c.weeks << (t.dayOfWeek.isEmpty() ? QStringLiteral("--") : t.dayOfWeek);
        // The length test comes before parsing: a date written without leading zeros is shorter
        // than ten characters and becomes "-/-" at once. A ten-character text that parses to an
        // invalid date ends the same way.
        const QDateTime day = t.date.size() == 10 ? KQDateHelper::dateWithString(t.date, QStringLiteral("yyyy-MM-dd")) : QDateTime();
        c.dates << (day.isValid() ? KQDateHelper::stringWithDate(day, QStringLiteral("MM/dd")) : QStringLiteral("-/-"));
        c.points << model::leadingInteger(t.kesiIndex);
    }
    return c;
}

// The x values are bare positions. The x axis is disabled in chartDescription(), so the readable
// days and dates come from the label strip.
WeatherGraphViewTableViewCell::ChartData WeatherGraphViewTableViewCell::setDataS(const QList<qint64>& points) {
    ChartData d;
    for (int i = 0; i < points.size(); ++i) d.xValues << QString::number(i);
    d.points = points;
    d.label = QStringLiteral("呼吸指数");
    return d;
}

// An empty list gives five placeholder columns but no points, so the strip stays filled while the
// chart line goes blank.
void WeatherGraphViewTableViewCell::setTrendList(const QList<TrendListModel>& trendList) {
    m_trendList = trendList;
    const Columns c = columnsForTrendList(trendList);
    m_weekArray = c.weeks;
    m_dateArray = c.dates;
    m_dataPoints = c.points;
    rebuildColumns();
    showChartData(setDataS(m_dataPoints));
}

void WeatherGraphViewTableViewCell::rebuildColumns() {
    // Deletes the old labels before dropping the pointers, so pointers taken earlier through
    // dayLabels() or dateLabels() are invalid after this call.
    qDeleteAll(m_dayLabels);
    qDeleteAll(m_dateLabels);
    m_dayLabels.clear();
    m_dateLabels.clear();
    const int n = int(m_weekArray.size());
    if (n == 0) return;
    // Columns share the screen width equally: five entries on a width of 375 get 75 each. The
    // return above also keeps this from dividing by zero.
    const double w = kqtheme::screenWidth() / n;
    for (int i = 0; i < n; ++i) {
        auto* day = new platform::Label(m_weekArray[i], m_graphDateView);
        day->setFont(ThemeFont::ThemeFont14());
        day->setTextAlignment(Qt::AlignCenter);
        // The highlight goes by position, not by comparing dates; a list with one entry has no
        // highlighted column.
        day->setTextColor(i == 1 ? kTrendGreen : platform::Color::blackColor());
        day->setFrame(QRectF(i * w, 10, w, 14));
        // Qt does not show a child added to a parent that is already visible, so labels made on a
        // later refresh need this call.
        day->show();
        m_dayLabels << day;
        auto* date = new platform::Label(i < m_dateArray.size() ? m_dateArray[i] : QStringLiteral("-/-"), m_graphDateView);
        date->setFont(ThemeFont::ThemeFont11());
        date->setTextAlignment(Qt::AlignCenter);
        date->setTextColor(i == 1 ? kTrendGreen : QColor(0xCC, 0xCC, 0xCC));
        date->setFrame(QRectF(i * w, 28, w, 11));
        date->show();
        m_dateLabels << date;
    }
}

void WeatherGraphViewTableViewCell::setUpChart() {
    auto* chart = new platform::ChartView(contentView());
    chart->setObjectName(QStringLiteral("graphChartView"));
    // The strip ends at 54 + 48 = 102, so the chart starts just below it and ends at 229, inside
    // kHeight.
    platform::View::setFrame(chart, QRectF(20, 103, kqtheme::screenWidth() - 40, 126));
    m_graphChartView = chart;
}

platform::ChartDescription WeatherGraphViewTableViewCell::chartDescription(const ChartData& data) {
    platform::ChartDescription d;
    d.kind = platform::ChartDescription::Kind::Line;
    d.hasData = true;   // an empty set still is data: the chart stays blank, without the no-data text
    d.noDataText = QStringLiteral("无可用呼吸指数");
    d.backgroundColor = platform::Color::whiteColor();
    d.legendVisible = false;
    d.extraTopOffset = 20;
    d.scaleEnabled = true;
    d.maxScaleX = 2;
    d.maxScaleY = 2;
    d.leftAxis.enabled = false;
    d.leftAxis.minimum = 0;
    d.rightAxis.enabled = false;
    d.xAxis.enabled = false;
    d.xAxis.labels = data.xValues;
    platform::ChartDataSet set;
    set.label = data.label;
    set.color = kTrendGreen;
    set.circleColor = kTrendGreen;
    set.circleHoleColor = platform::Color::whiteColor();
    set.circleRadius = 4;
    set.lineWidth = 1;
    set.drawValues = true;
    set.valueFont = ThemeFont::ThemeFont11();
    // The entry's x is its index, which lines up with the text at the same position in xValues.
    for (int i = 0; i < data.points.size(); ++i) set.entries.push_back(platform::ChartEntry{double(i), double(data.points[i]), {}, {}});
    d.dataSets = {set};
    return d;
}

// Keeps the data before looking for the chart, so chartData() reports the last data even when
// there is no chart to draw it. The cast holds because setUpChart() assigns nothing but a
// ChartView to the pointer.
void WeatherGraphViewTableViewCell::showChartData(const ChartData& data) {
    m_chartData = data;
    auto* chart = static_cast<platform::ChartView*>(m_graphChartView.data());
    if (!chart) return;
    chart->setChart(chartDescription(data));
    if (!m_revealed) {   // the reveal plays once, when the row is built
        m_revealed = true;
        chart->animateX(2000);
    }
}
