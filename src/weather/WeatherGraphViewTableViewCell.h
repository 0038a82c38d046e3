#pragma once
// The breathing-index trend row: a strip of day and date labels over a line chart of the index,
// one column per day of the record's trend list. Column 1 is the highlighted one ("今天" in the
// placeholder strip). The chart is a view of the platform's chart facility; its drawing library
// is mapped when the row first draws (the weather screen builds the row when it opens).
#include "core/model/WeatherModels.h"
#include "platform/ui/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace platform { class Label; struct ChartDescription; }

class WeatherGraphViewTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr double kHeight = 234;
    // The line's data: x values "0" ... "n-1", one integer point per day, the set's label.
    struct ChartData {
        QStringList xValues;
        QList<qint64> points;
        QString label;
    };

    explicit WeatherGraphViewTableViewCell(QWidget* parent = nullptr);
    void setTrendList(const QList<TrendListModel>& trendList);
    static ChartData setDataS(const QList<qint64>& points);

    // The columns of a list: the day text ("--" when a day is missing), the "MM/dd" date ("-/-"
    // when the date is missing or not "yyyy-MM-dd") and the integer index (0 for junk) of each
    // entry; the placeholder strip for an empty list.
    struct Columns {
        QStringList weeks;
        QStringList dates;
        QList<qint64> points;
    };
    static Columns columnsForTrendList(const QList<TrendListModel>& trendList);
    // The line chart the row draws for the data.
    static platform::ChartDescription chartDescription(const ChartData& data);

    const QList<TrendListModel>& trendList() const { return m_trendList; }
    const QStringList& weekArray() const { return m_weekArray; }
    const QStringList& dateArray() const { return m_dateArray; }
    const QList<qint64>& dataPoints() const { return m_dataPoints; }
    const ChartData& chartData() const { return m_chartData; }
    QWidget* graphDateView() const { return m_graphDateView; }
    QWidget* graphChartView() const { return m_graphChartView; }
    QList<platform::Label*> dayLabels() const { return m_dayLabels; }
    QList<platform::Label*> dateLabels() const { return m_dateLabels; }

private:
    void rebuildColumns();
    void setUpChart();
    void showChartData(const ChartData& data);

    QList<TrendListModel> m_trendList;
    QStringList m_weekArray;
    QStringList m_dateArray;
    QList<qint64> m_dataPoints;
    ChartData m_chartData;
    QWidget* m_graphDateView = nullptr;
    QPointer<QWidget> m_graphChartView;   // a platform::ChartView
    bool m_revealed = false;
    QList<platform::Label*> m_dayLabels;
    QList<platform::Label*> m_dateLabels;
};
