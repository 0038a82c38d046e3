#pragma once
// A table as on the phone: sections of rows with their own heights, section headers and footers,
// cells made only for the rows on screen and reused by identifier, selection, swipe actions,
// reload and scrolling to a row.
//
// Ownership: the table owns the cells the data source hands it (it keeps them for reuse), and the
// header and footer views the delegate returns without a parent (it deletes them when they leave
// the screen or on reload). A header view that already has a parent is only hidden, never deleted.
#include "platform/ui/views/IndexPath.h"
#include <QAbstractButton>
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include <map>
#include <optional>
#include <unordered_map>

namespace platform {

class TableView;
class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };
enum class TableViewCellSelectionStyle { None, Default, Gray, Blue };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Automatic };

// One button revealed by swiping a row to the left. The first action sits at the right edge.
struct TableViewRowAction {
    enum class Style { Default, Destructive, Normal };
    QString title;
    QColor backgroundColor = Color::rgb(255, 59, 48);
    std::function<void(IndexPath)> handler;
    Style style = Style::Default;
    static TableViewRowAction make(Style style, const QString& title, std::function<void(IndexPath)> handler);
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRowsInSection(TableView&, int section) = 0;
    // Return a dequeued cell or a new one (`new TableViewCell(style, identifier)`); the table
    // takes it. No cell (nullptr) shows an empty row.
    virtual TableViewCell* cellForRow(TableView&, IndexPath) = 0;
    virtual QString titleForHeader(TableView&, int section) { Q_UNUSED(section); return {}; }
    virtual QString titleForFooter(TableView&, int section) { Q_UNUSED(section); return {}; }
    // Rows that can be edited offer their swipe actions (the delegate's, or a delete button
    // that calls commitEditing).
    virtual bool canEditRow(TableView&, IndexPath) { return false; }
    virtual void commitEditing(TableView&, TableViewCellEditingStyle, IndexPath) {}
    // A class that is both data source and delegate may answer heights here too (negative: not
    // given).
    virtual double heightForRow(TableView&, IndexPath) { return -1; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Negative: not given (the table's rowHeight, or its automatic header/footer height).
    virtual double heightForRow(TableView&, IndexPath) { return -1; }
    virtual double heightForHeader(TableView&, int section) { Q_UNUSED(section); return -1; }
    virtual double heightForFooter(TableView&, int section) { Q_UNUSED(section); return -1; }
    virtual QWidget* viewForHeader(TableView&, int section) { Q_UNUSED(section); return nullptr; }
    virtual QWidget* viewForFooter(TableView&, int section) { Q_UNUSED(section); return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    virtual void didEndDisplayingCell(TableView&, TableViewCell&, IndexPath) {}
    virtual bool shouldHighlightRow(TableView&, IndexPath) { return true; }
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    virtual std::vector<TableViewRowAction> editActionsForRow(TableView&, IndexPath) { return {}; }
    virtual QString titleForDeleteConfirmationButton(TableView&, IndexPath) { return QStringLiteral("删除"); }
};

class TableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    ~TableViewCell() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle style() const { return m_style; }
    // Subviews go into the content view, which moves when the row is swiped.
    QWidget* contentView() const { return m_contentView; }
    Label* textLabel();
    Label* detailTextLabel();   // Value1, Value2 and Subtitle cells
    ImageView* imageView();

    void setAccessoryType(TableViewCellAccessoryType t);
    TableViewCellAccessoryType accessoryType() const { return m_accessory; }
    void setAccessoryView(QWidget* v);   // taken over by the cell
    QWidget* accessoryView() const { return m_accessoryView; }
    void setSelectionStyle(TableViewCellSelectionStyle s) { m_selectionStyle = s; update(); }
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setBackgroundColor(const QColor& c) { m_background = c; update(); }
    QColor backgroundColor() const { return m_background; }
    void setSelectedBackgroundColor(const QColor& c) { m_selectedBackground = c; update(); }
    // A cell's own separator inset; unset: the table's.
    void setSeparatorInset(const EdgeInsets& e) { m_ownSeparatorInset = e; update(); }

    virtual void setSelected(bool selected, bool animated = false);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    // Resets the state a reused cell must not carry over; subclasses call the base.
    virtual void prepareForReuse();
    // Places the standard labels and the content view; called on resize and after the data
    // source configured the cell.
    virtual void layoutSubviews();

    TableView* tableView() const;
    bool isShowingEditActions() const { return m_swipe > 0; }
    double swipeOffset() const { return m_swipe; }
    // The buttons of the revealed actions (for tests and accessibility).
    std::vector<QAbstractButton*> editActionButtons() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    friend class TableView;
    void setSwipeOffset(double offset);
    void setEditActions(const std::vector<TableViewRowAction>& actions, std::function<void(int)> onAction);
    double editActionsWidth() const;
    double accessoryWidth() const;
    void clearEditActions();

    TableViewCellStyle m_style;
    QString m_reuseIdentifier;
    QWidget* m_contentView = nullptr;
    Label* m_textLabel = nullptr;
    Label* m_detailLabel = nullptr;
    ImageView* m_imageView = nullptr;
    QWidget* m_accessoryView = nullptr;
    QWidget* m_actionsBar = nullptr;
    TableViewCellAccessoryType m_accessory = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    QColor m_background = Color::whiteColor();
    QColor m_selectedBackground = Color::rgb(217, 217, 217);
    bool m_selected = false, m_highlighted = false;
    double m_swipe = 0;
    // Set by the table.
    bool m_separatorVisible = false;
    EdgeInsets m_separatorInset;
    std::optional<EdgeInsets> m_ownSeparatorInset;
    QColor m_separatorColor = Color::separator();
};

class TableView : public ScrollView {
    Q_OBJECT
public:
    explicit TableView(TableViewStyle style = TableViewStyle::Plain, QWidget* parent = nullptr);
    explicit TableView(QWidget* parent) : TableView(TableViewStyle::Plain, parent) {}
    ~TableView() override;

    TableViewStyle style() const { return m_style; }
    void setDataSource(TableViewDataSource* ds);
    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* d);
    TableViewDelegate* delegate() const { return m_delegate; }

    void setRowHeight(double h);
    double rowHeight() const { return m_rowHeight; }
    void setSectionHeaderHeight(double h);   // negative: automatic
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionFooterHeight(double h);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorColor(const QColor& c);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorInset(const EdgeInsets& e);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsMultipleSelection(bool on) { m_allowsMultipleSelection = on; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }

    // Full-width views above and below the sections; their height is taken from their frame.
    void setTableHeaderView(QWidget* v);
    QWidget* tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(QWidget* v);
    QWidget* tableFooterView() const { return m_tableFooter; }
    // Fills the table behind the rows.
    void setBackgroundView(QWidget* v);
    QWidget* backgroundView() const { return m_backgroundView; }

    // Cells: a pooled cell for the identifier, or one from a registered factory, or nullptr.
    TableViewCell* dequeueReusableCell(const QString& identifier);
    TableViewCell* dequeueReusableCell(const QString& identifier, IndexPath) { return dequeueReusableCell(identifier); }
    void registerCell(const QString& identifier, std::function<TableViewCell*()> factory);
    int reusePoolSize(const QString& identifier) const;

    void reloadData();
    void reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation = TableViewRowAnimation::None);
    void reloadSections(const std::vector<int>& sections, TableViewRowAnimation = TableViewRowAnimation::None);
    void insertRows(const std::vector<IndexPath>&, TableViewRowAnimation = TableViewRowAnimation::None) { reloadData(); }
    void deleteRows(const std::vector<IndexPath>&, TableViewRowAnimation = TableViewRowAnimation::None) { reloadData(); }
    void insertSections(const std::vector<int>&, TableViewRowAnimation = TableViewRowAnimation::None) { reloadData(); }
    void deleteSections(const std::vector<int>&, TableViewRowAnimation = TableViewRowAnimation::None) { reloadData(); }
    void beginUpdates() { ++m_updateDepth; }
    void endUpdates();
    // Handlers run at the end of every reloadData (an empty-list view attaches here).
    std::vector<std::function<void(TableView&)>>& onAfterReload() { return m_afterReload; }

    int numberOfSections();
    int numberOfRowsInSection(int section);
    QRectF rectForRow(IndexPath ip);
    QRectF rectForSection(int section);
    QRectF rectForHeaderInSection(int section);
    QRectF rectForFooterInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& contentPoint);
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    TableViewCell* cellForRowAtIndexPath(IndexPath ip) const;   // visible rows only
    std::vector<TableViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    QWidget* headerViewForSection(int section) const;            // visible headers only
    void scrollToRow(IndexPath ip, TableViewScrollPosition position, bool animated);

    void selectRow(std::optional<IndexPath> ip, bool animated = false,
                   TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRow(IndexPath ip, bool animated = false);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // Swipe actions, also without a gesture.
    bool showEditActions(IndexPath ip);
    void hideEditActions();
    std::optional<IndexPath> indexPathForSwipedRow() const { return m_swipeRow; }

    // Lays out the rows in view now (normally automatic).
    void layoutIfNeeded() { layoutVisible(); }

protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange() override;
    void touchBegan(const QPointF& pos) override;
    void touchTapped(const QPointF& pos) override;
    void touchCancelled() override;
    bool claimDrag(const QPointF& start, const QPointF& delta) override;
    void claimedDragMoved(const QPointF& delta) override;
    void claimedDragEnded(const QPointF& delta, const QPointF& velocity) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Section {
        double top = 0;          // from the end of the table header view
        double header = 0, footer = 0;
        int rows = 0;
        std::vector<double> rowTops;   // rows + 1 entries, from the end of the header
    };
    void ensureCounts();
    void ensureOffsets();
    void layoutVisible();
    void updateContentSize();
    void enqueue(TableViewCell* cell, IndexPath ip);
    void retireSupplementary(QWidget* v);
    void recycleAll();
    TableViewCell* makeCell(IndexPath ip);
    void configureSeparator(TableViewCell* cell, IndexPath ip);
    QWidget* makeDefaultHeaderFooter(const QString& title, bool header);
    double headerHeightFor(int section);
    double footerHeightFor(int section);
    double rowHeightFor(IndexPath ip);
    double sectionsTop() const;
    bool validIndexPath(IndexPath ip);
    std::vector<TableViewRowAction> actionsFor(IndexPath ip);
    void selectFromTouch(IndexPath ip);

    TableViewStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    double m_rowHeight = 44;
    double m_sectionHeaderHeight = -1, m_sectionFooterHeight = -1;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    QColor m_separatorColor = Color::separator();
    EdgeInsets m_separatorInset = EdgeInsets::make(0, 15, 0, 0);
    bool m_allowsSelection = true, m_allowsMultipleSelection = false;

    // Puts the table header or footer view in place of the old one (deleted) and sizes the content.
    void replaceEdgeView(QPointer<QWidget>& slot, double& height, QWidget* v);
    QPointer<QWidget> m_tableHeader, m_tableFooter, m_backgroundView;
    double m_tableHeaderHeight = 0, m_tableFooterHeight = 0;

    bool m_needsReload = true;
    bool m_offsetsValid = false;
    double m_offsetsWidth = -1;
    std::vector<Section> m_sections;
    double m_sectionsHeight = 0;
    bool m_inLayout = false;
    int m_updateDepth = 0;

    std::map<IndexPath, TableViewCell*> m_visible;
    std::map<int, QPointer<QWidget>> m_headers, m_footers;
    std::unordered_map<QString, std::vector<TableViewCell*>> m_pool;
    std::unordered_map<QString, std::function<TableViewCell*()>> m_factories;
    std::vector<IndexPath> m_selected;
    std::optional<IndexPath> m_pressed;
    std::optional<IndexPath> m_swipeRow;
    double m_swipeBase = 0;
    std::vector<std::function<void(TableView&)>> m_afterReload;
};

} // namespace platform
