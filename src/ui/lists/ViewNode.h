#pragma once
// The node of the history screens' three-level trees (year, date, record) flattened into one
// table, and the payload and cell of the year rows.
#include "platform/ui/views/TableView.h"
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class ViewNode {
public:
    qint32 nodeLevel = 0;    // 0 year, 1 date, 2 record
    qint32 type = 0;         // chooses the cell; the screens set it equal to nodeLevel
    QVariant nodeData;       // LEVEL0_Model, a level-1 or a level-2 model
    bool isExpanded = false;
    // The children: none until the first child is added.
    std::optional<std::vector<std::shared_ptr<ViewNode>>> sonNodes;

    static std::shared_ptr<ViewNode> make(qint32 level, const QVariant& data, bool expanded = true);
    // Appends a child, creating the child list with the first one.
    void addSonNode(std::shared_ptr<ViewNode> child);
    bool hasSonNodes() const { return sonNodes.has_value(); }

    // The display array of a tree: each root, and below every expanded node its children.
    static std::vector<std::shared_ptr<ViewNode>> flatten(const std::vector<std::shared_ptr<ViewNode>>& roots);
    // Opens or closes the year or day at that row of the display array (a record row changes
    // nothing) and gives the new display array.
    static std::vector<std::shared_ptr<ViewNode>> toggleAt(const std::vector<std::shared_ptr<ViewNode>>& roots, qint64 row);
};

struct LEVEL0_Model {
    QString name;          // the row's text ("2024年")
    QString headImgPath;   // a local image name
    QUrl headImgUrl;
};
Q_DECLARE_METATYPE(LEVEL0_Model)

// The year row ("level0cell"): right-hand detail style, no selection, transparent background;
// the screens fill its text.
class LEVEL0_Cell : public platform::TableViewCell {
    Q_OBJECT
public:
    static QString identifier() { return QStringLiteral("level0cell"); }
    explicit LEVEL0_Cell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Value1,
                         const QString& reuseIdentifier = LEVEL0_Cell::identifier(), QWidget* parent = nullptr);
    std::shared_ptr<ViewNode> node() const { return m_node; }
    void setNode(std::shared_ptr<ViewNode> node) { m_node = std::move(node); }

private:
    std::shared_ptr<ViewNode> m_node;
};

// Groups records by year and, within a year, by date (each in order of first appearance) into
// expanded year / date / record nodes, as the history screens do. `yearOf` and `dateOf` give a
// record's year ("2024") and date text; `dateData` and `recordData` make the level-1 and level-2
// payloads.
std::vector<std::shared_ptr<ViewNode>> buildYearDateTree(
    const QVariantList& records, const std::function<QString(const QVariant&)>& yearOf,
    const std::function<QString(const QVariant&)>& dateOf,
    const std::function<QVariant(const QString& date)>& dateData,
    const std::function<QVariant(const QVariant& record)>& recordData);
