/*
 * Builds a tree of shared nodes and turns it into the flat row list that a table shows.
 * buildYearDateTree() groups records through make() and addSonNode(), flatten() lists the visible
 * nodes, and toggleAt() maps a row back to its node by walking in the same order. The row lists
 * and the tree share the same node objects, so an expansion changed through one is seen through
 * the other.
 */
#include "ui/lists/ViewNode.h"

#include <QHash>

std::shared_ptr<ViewNode> ViewNode::make(qint32 level, const QVariant& data, bool expanded) {
    auto n = std::make_shared<ViewNode>();
    n->nodeLevel = level;
    n->type = level;
    n->nodeData = data;
    n->isExpanded = expanded;
    return n;
}

void ViewNode::addSonNode(std::shared_ptr<ViewNode> child) {
    if (!sonNodes) sonNodes.emplace();
    sonNodes->push_back(std::move(child));
}

std::vector<std::shared_ptr<ViewNode>> ViewNode::flatten(const std::vector<std::shared_ptr<ViewNode>>& roots) {
    std::vector<std::shared_ptr<ViewNode>> out;
    // Depth-first with the parent before its children. toggleAt() counts rows in this same order,
    // so a change to one walk must be made in the other, or taps land on the wrong node.
    std::function<void(const std::shared_ptr<ViewNode>&)> walk = [&](const std::shared_ptr<ViewNode>& n) {
        if (!n) return;
        out.push_back(n);
        if (n->isExpanded && n->sonNodes)
            for (const auto& c : *n->sonNodes) walk(c);
    };
    for (const auto& r : roots) walk(r);
    return out;
}

std::vector<std::shared_ptr<ViewNode>> ViewNode::toggleAt(const std::vector<std::shared_ptr<ViewNode>>& roots, qint64 row) {
    qint64 count = 0;
    std::function<void(const std::shared_ptr<ViewNode>&)> walk = [&](const std::shared_ptr<ViewNode>& n) {
        if (!n) return;
        // The count goes up for each visited node, matched or not. Opening the node here also
        // counts its children, which does no harm because the row has already been passed.
        if (count++ == row && n->type != 2) n->isExpanded = !n->isExpanded;
        if (n->isExpanded && n->sonNodes)
            for (const auto& c : *n->sonNodes) walk(c);
    };
    for (const auto& r : roots) walk(r);
    return flatten(roots);
}

LEVEL0_Cell::LEVEL0_Cell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
}

std::vector<std::shared_ptr<ViewNode>> buildYearDateTree(
    const QVariantList& records, const std::function<QString(const QVariant&)>& yearOf,
    const std::function<QString(const QVariant&)>& dateOf, const std::function<QVariant(const QString&)>& dateData,
    const std::function<QVariant(const QVariant&)>& recordData) {
    std::vector<std::shared_ptr<ViewNode>> years;
    QHash<QString, std::shared_ptr<ViewNode>> yearNodes;
    QHash<QString, std::shared_ptr<ViewNode>> dateNodes;   // keyed by year and date
    for (const QVariant& r : records) {
        const QString year = yearOf(r);
        const QString date = dateOf(r);
        auto& y = yearNodes[year];
        if (!y) {
            LEVEL0_Model m;
            m.name = year + QStringLiteral("年");
            m.headImgPath = QStringLiteral("contacts_collect.png");
            y = ViewNode::make(0, QVariant::fromValue(m));
            years.push_back(y);
        }
        // The separator keeps joined keys apart: "1" with "23" and "12" with "3" would otherwise
        // share one key. The year in the key gives equal date texts in two years a node each.
        auto& d = dateNodes[year + QLatin1Char('\x1f') + date];
        if (!d) {
            d = ViewNode::make(1, dateData(date));
            y->addSonNode(d);
        }
        d->addSonNode(ViewNode::make(2, recordData(r)));
    }
    return years;
}
