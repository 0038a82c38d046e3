#pragma once
// The drop-down filter panel of a doctor search: three single-column choice lists (region,
// professional title, sort order) that slide down under the host's caption bar. Each choice updates
// the collected parameters and is reported with the caption to show and its column.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class BlockButton;
#include "platform/ui/views/TableView.h"

namespace platform { class Label; class ScrollView; }

// One row of a choice list: the name in one label, a hairline at the bottom.
class SearchItermTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit SearchItermTableViewCell(const QString& reuseIdentifier = QString(), QWidget* parent = nullptr);
    void setItermName(const QString& name);
    QString itermName() const { return m_name; }
    platform::Label* nameLabel() const { return m_label; }

protected:
    void layoutSubviews() override;

private:
    QString m_name;
    platform::Label* m_label = nullptr;
};

// A choice list. Type 1: two lists side by side, groups on the left ({"itermName", "rightArray"})
// and the chosen group's items on the right; a tapped item reports the group, the item and the
// view's tag. Any other type: one list of strings; a tapped row reports its string, no second
// value and the tag.
class SearchItermTableView : public QWidget, public platform::TableViewDataSource, public platform::TableViewDelegate {
    Q_OBJECT
public:
    using ItermBlock = std::function<void(const QString& item, const QString& second, int tag)>;
    static constexpr double kRowHeight = 44;
    static constexpr double kSplitInset = 160;

    SearchItermTableView(int searchType, const QStringList& tableArray, QWidget* parent = nullptr);
    SearchItermTableView(int searchType, const QJsonArray& tableArray, QWidget* parent = nullptr);
    ~SearchItermTableView() override;

    void setSelectedItermBlock(ItermBlock b) { m_block = std::move(b); }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    int searchType() const { return m_type; }
    // The names of the left (or only) list.
    QStringList tableArray() const;
    // The items of the group chosen on the left (the first group until one is tapped).
    QStringList rightItems() const;
    std::optional<int> leftTableViewIndexPath() const { return m_leftRow; }
    platform::TableView* leftTableView() const { return m_left; }
    platform::TableView* rightTableView() const { return m_right; }
    // A tap on a row of the left or the right list; out-of-range rows do nothing.
    void selectRow(int row);
    void selectRightRow(int row);
    // Places the lists in the view's present size (also on every resize).
    void layoutSubviews() { layoutTables(); }

    int numberOfRowsInSection(platform::TableView& table, int section) override;
    platform::TableViewCell* cellForRow(platform::TableView& table, platform::IndexPath ip) override;
    double heightForRow(platform::TableView&, platform::IndexPath) override { return kRowHeight; }
    void didSelectRow(platform::TableView& table, platform::IndexPath ip) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void layoutTables();
    QString groupName(int row) const;

    int m_type = 0;
    int m_tag = 0;
    QJsonArray m_rows;
    std::optional<int> m_leftRow;
    platform::TableView* m_left = nullptr;
    platform::TableView* m_right = nullptr;
    ItermBlock m_block;
};

class SearchItermsView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kListHeight = 176;
    // Parameters (null when an outside tap closed the panel), the caption, the column.
    using ParamtersBlock = std::function<void(const std::optional<QJsonObject>& params, const QString& caption, int column)>;

    explicit SearchItermsView(const QSizeF& size, QWidget* parent = nullptr);

    static QStringList regionTitles();
    static QStringList levelTitles();
    static QStringList sortTitles();

    void setSelectedIndex(int column);
    void setSearchTableViewHidden(bool hidden);
    void setSelectedParamtersBlock(ParamtersBlock b) { m_block = std::move(b); }

    const QJsonObject& searchParameters() const { return m_params; }
    // The list of a column (0 to 2), the one in front, and the sliding container.
    SearchItermTableView* list(int column) const;
    int frontColumn() const { return m_front; }
    QWidget* backgroundView() const { return m_background; }
    bool isOpen() const;

    // What a list reports (row text, list tag 1 to 3) and what the transparent button does.
    void itermSelected(const QString& item, int tag);
    void outsideTapped();

private:
    QSizeF m_size;
    QJsonObject m_params;
    QWidget* m_background = nullptr;
    QList<SearchItermTableView*> m_lists;
    int m_front = 0;
    bool m_closing = false;
    ParamtersBlock m_block;
};
