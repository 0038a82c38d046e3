/*
 * Drives a tree of records from query to table rows. A refresh goes through the header to
 * refreshHeader and on to the subclass's queryRecords, whose reply is expected to call
 * addTestData; that rebuilds m_tree, flattens it into m_display and reloads the table. The table
 * callbacks read m_display alone, so a row number is an index into that list and not into the
 * tree. Node type picks the cell, the height and whether a tap opens a screen.
 */
#include "ui/lists/RecordTreeViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>

LEVEL1_Cell::LEVEL1_Cell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    m_icon = new platform::ImageView(contentView());
    m_icon->setObjectName(QStringLiteral("iconImageView"));
    m_icon->setImage(kqtheme::imageNamed(QStringLiteral("bloodPressDate")));
    platform::View::setFrame(m_icon, QRectF(15, 15, 14, 14));
    m_title = new platform::Label(contentView());
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setFont(ThemeFont::ThemeFont13());
    m_title->setTextColor(QColor(102, 102, 102));
    // The text starts 4 right of the icon, which ends at 15 + 14 = 29. Both end at y 29, just
    // inside the 30 that heightForRow gives a day row.
    m_title->setFrame(QRectF(33, 15, 120, 14));
    m_icon->show();
    m_title->show();
}

RecordTreeViewController::RecordTreeViewController(QObject* parent) : platform::ViewController(parent) {}

RecordTreeViewController::~RecordTreeViewController() {
    // Removes the registrations held under this object, so that no notification is delivered to a
    // destroyed screen.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void RecordTreeViewController::viewDidLoad() {
    // Below the opaque bar: under it the list's idle pull-down header would show.
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    setTitle(screenTitle());
    navigationItem()->setTitle(screenTitle());
    KQBackBarButton::addBackButton(this);
    // The button and header callbacks may outlive the screen; the QPointer turns null when it is
    // destroyed and they then do nothing.
    QPointer<RecordTreeViewController> self(this);
    navigationItem()->setRightBarButtonItem(
        new KQTitleBarButtonItem([self] { if (self) self->addAction(); }, QStringLiteral("添加"), Qt::white, this));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(tableName());
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(QColor(241, 243, 243));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    m_header = new platform::RefreshHeader(m_table, [self] { if (self) self->refreshHeader(); });
    // The header must exist by now, because refreshTableView returns at once without it.
    observeChanges();
    refreshTableView();
}

void RecordTreeViewController::viewDidLayoutSubviews() {
    if (m_table) m_table->setFrame(QRectF(0, 0, view()->width(), view()->height()));
}

void RecordTreeViewController::refreshTableView() {
    if (!m_header) return;
    // While a refresh is already showing, the query is started directly, so a change that arrives
    // during a load still asks for the records again.
    if (m_header->isRefreshing()) refreshHeader();
    else m_header->beginRefreshing();
}

void RecordTreeViewController::refreshHeader() {
    QPointer<RecordTreeViewController> self(this);
    // The subclass has to run this callback after a failure too, otherwise the header keeps
    // refreshing.
    queryRecords([self] { if (self && self->m_header) self->m_header->endRefreshing(); });
}

void RecordTreeViewController::addTestData() {
    m_tree = buildTree();
    reloadDataForDisplayArray();
}

void RecordTreeViewController::reloadDataForDisplayArray() {
    // m_display is replaced before the reload, since the row count and the cells are read from it.
    m_display = ViewNode::flatten(m_tree);
    if (m_table) m_table->reloadData();
}

void RecordTreeViewController::reloadDataForDisplayArrayChangeAt(qint64 row) {
    // Takes the new row list from toggleAt on the existing tree, without calling buildTree.
    m_display = ViewNode::toggleAt(m_tree, row);
    if (m_table) m_table->reloadData();
}

platform::TableViewCell* RecordTreeViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= int(m_display.size())) return nullptr;
    const std::shared_ptr<ViewNode>& node = m_display[size_t(ip.row)];
    if (node->type == 0) {
        auto* cell = qobject_cast<LEVEL0_Cell*>(table.dequeueReusableCell(LEVEL0_Cell::identifier()));
        // The cast gives null both for an empty reuse pool and for a cell of another class; either
        // way a new cell is made. A reused cell still carries its former row, so node and text are
        // set each time.
        if (!cell) cell = new LEVEL0_Cell();
        cell->setNode(node);
        cell->setBackgroundColor(QColor(223, 223, 223));
        cell->textLabel()->setTextColor(Qt::white);
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setText(node->nodeData.value<LEVEL0_Model>().name);
        return cell;
    }
    if (node->type == 1) {
        auto* cell = qobject_cast<LEVEL1_Cell*>(table.dequeueReusableCell(QStringLiteral("level1cell")));
        if (!cell) cell = new LEVEL1_Cell();
        cell->setNode(node);
        // A day node carries a map, unlike the year node's LEVEL0_Model; a missing "name" gives an
        // empty title.
        cell->titleLabel()->setText(node->nodeData.toMap().value(QStringLiteral("name")).toString());
        return cell;
    }
    return recordCell(table, node);
}

// Must branch on type as cellForRow does. A year with one day and two records takes 23 + 30 plus
// two record heights.
double RecordTreeViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= int(m_display.size())) return 0;
    const ViewNode* node = m_display[size_t(ip.row)].get();
    if (node->type == 0) return 23;
    if (node->type == 1) return 30;
    return recordHeight(node);
}

void RecordTreeViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    // Comes before the checks so that a tapped year or day row does not stay selected either.
    table.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= int(m_display.size())) return;
    const ViewNode* node = m_display[size_t(ip.row)].get();
    if (node->type != 2) return;
    push(recordScreen(node));
}

void RecordTreeViewController::addAction() { push(newRecordScreen()); }

void RecordTreeViewController::push(platform::ViewController* screen) {
    if (!screen) return;
    // With no navigation controller to take the new screen, it is deleted once control returns to
    // the event loop.
    if (navigationController()) navigationController()->pushViewController(screen, true);
    else screen->deleteLater();
}
