/*
 * Declares the sheets and the helpers that feed them. A caller wraps its options with
 * makeOptionRefs(), constructs a sheet, sets its result block and passes it to
 * presentOptionSheet(). The single-choice sheet reports one option and the multiple-choice sheets
 * report the full list, in both cases just before closing. The multiple-choice sheets keep their
 * state in the `select` flags of the shared options, so it outlives the sheet as long as the
 * caller holds the references.
 */
#pragma once
// Sheets that rise from the bottom of the screen to choose options: one option by a tap, or any
// number of them confirmed with "确定". Shown through the shared pop-up manager.
#include "platform/ui/views/TableView.h"
#include "ui/pickers/OptionModel.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace platform { class Button; class Label; }

// Options are shared between a sheet and its caller: a sheet flips `select` on the caller's objects.
using OptionRef = std::shared_ptr<OptionModel>;
QList<OptionRef> makeOptionRefs(const QList<OptionModel>& options);
QList<OptionModel> optionValues(const QList<OptionRef>& options);

// Shows a sheet through the pop-up manager, its bottom edge 10 above the screen's, closed by a
// tap in the dimmed area.
void presentOptionSheet(QWidget* sheet);

// Lists the options one per section and finishes on the first tap. The choice is held as an index
// into the options, so it does not depend on their `select` flags.
class HealthDataSingleSelectView : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    using ActionModelBlock = std::function<void(const OptionModel&)>;
    HealthDataSingleSelectView(const std::optional<QString>& title, const QList<OptionRef>& models, QWidget* parent = nullptr);

    // Set it before the sheet is shown: the tap that chooses an option also closes the sheet, and
    // without a block the choice goes unreported.
    void setActionModelBlock(ActionModelBlock block) { actionModelBlock_ = std::move(block); }
    void setSelectString(const QString& name);
    // Empty until an option is tapped or matched by setSelectString().
    std::optional<int> selectIndex() const { return selectIndex_; }
    void selectComplete();
    void dismiss();
    platform::TableView* tableView() const { return tableView_; }
    QWidget* toolView() const { return toolView_; }

    int numberOfSections(platform::TableView&) override { return int(modelArray_.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    // The constructor uses the same 44 per option for the sheet height, so the two must change
    // together.
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 44; }
    double heightForHeader(platform::TableView&, int) override { return 0; }
    double heightForFooter(platform::TableView&, int) override { return 0; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;

private:
    ActionModelBlock actionModelBlock_;
    QList<OptionRef> modelArray_;
    // An absent title leaves out the title band; an empty one keeps it.
    std::optional<QString> title_;
    platform::TableView* tableView_;
    QWidget* toolView_;
    std::optional<int> selectIndex_;
};

// The common part of the multiple-choice sheets: the options, the bar with "取消", the title and
// "确定", and the result.
class HealthDataMultiSelectView : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    using ActionModelBlock = std::function<void(const QList<OptionModel>&)>;
    // Receives the complete list with its flags, not just the checked options. It is not called
    // when the sheet is dismissed without confirming.
    void setActionModelBlock(ActionModelBlock block) { actionModelBlock_ = std::move(block); }
    void selectComplete();
    void dismiss();
    // Flips one option and reloads the table; indexes outside the list are ignored.
    void toggle(int index);
    const QList<OptionRef>& modelArray() const { return modelArray_; }
    platform::TableView* tableView() const { return tableView_; }
    QWidget* toolView() const { return toolView_; }

    double heightForHeader(platform::TableView&, int) override { return 0; }
    double heightForFooter(platform::TableView&, int) override { return 0; }

protected:
    // Protected, because this constructor only stores the options and the title. A subclass must
    // call build() in its own constructor; until then tableView_ and toolView_ are null, and
    // toggle() would use a null table.
    HealthDataMultiSelectView(const std::optional<QString>& title, const QList<OptionRef>& models, QWidget* parent);
    // Builds the table at `tableFrame` with the bar as its footer; the sheet takes `sheetSize`.
    void build(const QRectF& tableFrame, const QSizeF& sheetSize);

    // The list is the sheet's own, but the options it points to are shared with the caller.
    QList<OptionRef> modelArray_;
    std::optional<QString> title_;
    platform::TableView* tableView_ = nullptr;
    QWidget* toolView_ = nullptr;

private:
    ActionModelBlock actionModelBlock_;
};

// One option per section, so the section number serves as the option index for toggle().
class HealthDataMultiSelectOneColumnsView : public HealthDataMultiSelectView {
    Q_OBJECT
public:
    HealthDataMultiSelectOneColumnsView(const std::optional<QString>& title, const QList<OptionRef>& models,
                                        QWidget* parent = nullptr);
    int numberOfSections(platform::TableView&) override { return int(modelArray_.size()); }
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 44; }
    void didSelectRow(platform::TableView&, platform::IndexPath) override;
};

// A row showing two options side by side, each half covered by its own button. It keeps no options
// itself: show() fills it, and a tap passes the option index to `delegate`.
class MultiSelectTwoColumnTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    MultiSelectTwoColumnTableViewCell(QWidget* parent = nullptr);
    void show(const OptionRef& left, const OptionRef& right, qint64 selectTag);
    // Called with the cell and the index of the tapped option. The sheet sets it again whenever it
    // hands out the cell; if it is empty, taps do nothing.
    std::function<void(MultiSelectTwoColumnTableViewCell*, qint64)> delegate;
    platform::Button* selectButton1 = nullptr;
    platform::Button* selectButton2 = nullptr;
    platform::Label* titleLabel1 = nullptr;
    platform::Label* titleLabel2 = nullptr;
    QWidget* checkImageView1 = nullptr;
    QWidget* checkImageView2 = nullptr;
    // Index of the left option; the right one is selectTag + 1.
    qint64 selectTag = 0;
};

// Packs two options into each row. Taps come from the buttons in the cells through
// selectWithCell(), not from row selection, since a row alone does not tell which half was meant.
class HealthDataMultiSelectTwoColumnsView : public HealthDataMultiSelectView {
    Q_OBJECT
public:
    HealthDataMultiSelectTwoColumnsView(const std::optional<QString>& title, const QList<OptionRef>& models,
                                        QWidget* parent = nullptr);
    int numberOfRowsInSection(platform::TableView&, int) override { return rows(); }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return 44; }
    void selectWithCell(MultiSelectTwoColumnTableViewCell* cell, qint64 selectTag);

private:
    // Rounds up, so an odd last option gets its own row: five options take three rows.
    int rows() const { return int((modelArray_.size() + 1) / 2); }
};

// Shows the options as chips of varying width that flow over several lines. The table has one row
// holding a single cell made in advance, so cellForRow() returns that same cell and nothing is
// recycled.
class HealthDataMultiSelectFreeColumnsView : public HealthDataMultiSelectView {
    Q_OBJECT
public:
    HealthDataMultiSelectFreeColumnsView(const std::optional<QString>& title, const QList<OptionRef>& models,
                                         QWidget* parent = nullptr);
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    platform::TableViewCell* cellForRow(platform::TableView&, platform::IndexPath) override { return cell_; }
    // Must match the cell height set in loadDatas(), where the 5 is the margin above the first
    // line.
    double heightForRow(platform::TableView&, platform::IndexPath) override { return linesHeight_ + 5; }
    QList<platform::Button*> chips() const { return chips_; }

private:
    void loadDatas();
    platform::TableViewCell* cell_ = nullptr;
    // One button per option, in the same order as modelArray_. The cell's content view is their
    // parent.
    QList<platform::Button*> chips_;
    // Height of all chip lines with the gaps of 5 between them, without the top margin; zero if
    // there are no options.
    double linesHeight_ = 0;
};
