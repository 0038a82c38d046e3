#pragma once
// The drop-down filter panel of a doctor search: three single-column choice lists (region,
// professional title, sort order) that slide down under the host's caption bar. Each choice updates
// the collected parameters and is reported with the caption to show and its column.
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class BlockButton;
namespace platform { class ScrollView; }

// A choice list. Type 0: one column of strings; a tapped row reports its string, no second value
// and the list's tag.
class SearchItermTableView : public QWidget {
    Q_OBJECT
public:
    using ItermBlock = std::function<void(const QString& item, const QString& second, int tag)>;
    SearchItermTableView(int searchType, const QStringList& tableArray, QWidget* parent = nullptr);

    void setSelectedItermBlock(ItermBlock b) { m_block = std::move(b); }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    int searchType() const { return m_type; }
    const QStringList& tableArray() const { return m_rows; }
    // A tap on a row (also what the row buttons call); out-of-range rows do nothing.
    void selectRow(int row);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutRows();

    int m_type = 0;
    int m_tag = 0;
    QStringList m_rows;
    platform::ScrollView* m_list = nullptr;
    QList<BlockButton*> m_buttons;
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
