#pragma once
// The read-only rows of the day report (one card per data item, laid out from its row model and
// as high as what it shows) and the fixed row that says a period has no data.
#include "healthdata/report/DayReportModels.h"
#include "platform/ui/views/TableView.h"

namespace platform { class ImageView; class Label; }

namespace reportui {
// The reuse identifier of rows a page makes up front and keeps (the table pools them instead of
// deleting them; nothing dequeues it). Replaced rows are deleted by their page.
inline QString keptCellIdentifier() { return QStringLiteral("reportKeptCell"); }
// Swaps a page's kept rows: the table lets go of the old ones before they are deleted.
template <typename Cell>
void replaceKeptCells(platform::TableView* table, QList<Cell*>& cells, QList<Cell*> replacement) {
    QList<Cell*> old = std::move(cells);
    cells = std::move(replacement);
    if (table) {
        for (Cell* c : cells) c->setParent(table->contentView());
        table->reloadData();
    }
    for (Cell* c : old) c->deleteLater();
}
// Whether the icon text is a server address (http or https) rather than an app image name.
bool isServerIcon(const QString& iconUrl);
// Puts an icon into the view: fetched when the text is a server address, else an app image.
void setIcon(platform::ImageView* view, const QString& iconUrl);
// Whether the name is one of the row icons the app ships.
bool isShippedIcon(const QString& name);
// "yyyy-MM-dd" written as "MM/dd"; empty when it does not read.
QString monthDay(const QString& day);
}

class HealthDataDisplayTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthDataDisplayTableViewCell(QWidget* parent = nullptr);

    void setRecoryDataDisplayModel(const RecoryDataDisplayModel& model);
    const RecoryDataDisplayModel& recoryDataDisplayModel() const { return model_; }

    QWidget* backView() const { return backView_; }
    platform::Label* questionLabel() const { return questionLabel_; }
    platform::Label* answerLabel() const { return answerLabel_; }
    QWidget* answersView() const { return answersView_; }
    QWidget* subView() const { return subView_; }
    platform::ImageView* iconImageView() const { return iconImageView_; }

    // The attack summaries of the row (no day report row asks for them yet).
    void accidentSummaryView();
    // Collapses the cell to nothing.
    void noData();
    // Adds one caption and detail row at y; answers the y below it.
    double createLabelAndDetailLabelWithOriginY(double y, const QString& name, const QString& detail);

private:
    void PEF();
    void SubView();
    void dailyAsthmaSymptomView();
    void valueLayout();
    void setCardHeight(double h);
    void clear(QWidget* container);

    RecoryDataDisplayModel model_;
    QWidget* backView_;
    platform::ImageView* iconImageView_;
    platform::Label* questionLabel_;
    platform::Label* answerLabel_;
    QWidget* answersView_;
    QWidget* subView_;
};

// A timeline row for one record of a day: its time, a dot on a vertical line, its name.
class HealthDayDataTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit HealthDayDataTableViewCell(QWidget* parent = nullptr);
    void setRecoryDataModel(const RecoryDataModel& model);
    platform::Label* timeLabel() const { return timeLabel_; }
    platform::Label* titleLabel() const { return titleLabel_; }

private:
    RecoryDataModel model_;
    platform::Label* timeLabel_;
    platform::Label* titleLabel_;
};

class HealthPlanNoDataTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("noDataCellIdentifier"); }
    explicit HealthPlanNoDataTableViewCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Value1,
                                           const QString& reuseIdentifier = identifier(), QWidget* parent = nullptr);
    platform::Label* titleLabel() const { return titleLabel_; }

private:
    platform::Label* titleLabel_;
};
