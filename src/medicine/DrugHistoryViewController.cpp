#include "medicine/DrugHistoryViewController.h"

#include "medicine/DrugHistoryAddViewController.h"
#include "medicine/MedicineService.h"
#include "medicine/MedicineNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {
// The day row of the tree: a calendar icon and the day.
class DrugHistoryDayCell : public platform::TableViewCell {
public:
    DrugHistoryDayCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("level1cell")) {
        setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        setBackgroundColor(platform::Color::clear());
        icon = new platform::ImageView(contentView());
        icon->setImage(kqtheme::imageNamed(QStringLiteral("bloodPressDate")));
        platform::View::setFrame(icon, QRectF(15, 15, 14, 14));
        title = new platform::Label(contentView());
        title->setObjectName(QStringLiteral("titleLabel"));
        title->setFont(ThemeFont::ThemeFont13());
        title->setTextColor(QColor::fromRgbF(0.4f, 0.4f, 0.4f));
        title->setFrame(QRectF(33, 15, 120, 14));
        icon->show();
        title->show();
    }
    platform::ImageView* icon = nullptr;
    platform::Label* title = nullptr;
};
} // namespace

DrugHistoryViewController::DrugHistoryViewController(QObject* parent) : platform::ViewController(parent) {}

DrugHistoryViewController::~DrugHistoryViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void DrugHistoryViewController::viewDidLoad() {
    // Below the opaque bar: under it the list's idle pull-down header would show.
    setExtendedLayoutIncludesOpaqueBars(false);
    platform::View::setBackgroundColor(view(), kqtheme::pageGrey());
    setTitle(QStringLiteral("服药情况"));
    navigationItem()->setTitle(QStringLiteral("服药情况"));
    KQBackBarButton::addBackButton(this);
    QPointer<DrugHistoryViewController> self(this);
    navigationItem()->setRightBarButtonItem(
        new KQTitleBarButtonItem([self] { if (self) self->addAction(); }, QStringLiteral("添加"), Qt::white, this));
    m_table = new platform::TableView(platform::TableViewStyle::Plain, view());
    m_table->setObjectName(QStringLiteral("drugHistoryTable"));
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_table->setBackgroundColor(QColor(241, 243, 243));
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->show();
    m_header = new platform::RefreshHeader(m_table, [self] { if (self) self->refreshHeader(); });
    notify::observe<DrugHistoryChanged>(this, [self] { if (self) self->refreshTableView(); });

    refreshTableView();
}

void DrugHistoryViewController::viewDidLayoutSubviews() {
    m_table->setFrame(QRectF(0, 0, view()->width(), view()->height()));
}

void DrugHistoryViewController::refreshTableView() {
    if (m_header->isRefreshing()) refreshHeader();
    else m_header->beginRefreshing();
}

void DrugHistoryViewController::refreshHeader() {
    QPointer<DrugHistoryViewController> self(this);
    medicine::service::queryUserHealth(m_memberId,
        [self](const QList<DrugHistoryRecord>& records) {
            if (!self) return;
            self->applyReply(records);
            self->m_header->endRefreshing();
        },
        [self](const QJsonValue&) { if (self) self->m_header->endRefreshing(); });
}

void DrugHistoryViewController::applyReply(const QList<DrugHistoryRecord>& records) {
    m_records = records;
    addTestData();
}

void DrugHistoryViewController::addTestData() {
    m_tree = drughistory::buildTree(m_records);
    reloadDataForDisplayArray();
}

void DrugHistoryViewController::reloadDataForDisplayArray() {
    m_display = ViewNode::flatten(m_tree);
    if (m_table) m_table->reloadData();
}

void DrugHistoryViewController::reloadDataForDisplayArrayChangeAt(qint64 row) {
    qint64 count = 0;
    std::function<void(const std::shared_ptr<ViewNode>&)> walk = [&](const std::shared_ptr<ViewNode>& n) {
        if (!n) return;
        if (count++ == row) n->isExpanded = !n->isExpanded;
        if (n->isExpanded && n->sonNodes)
            for (const auto& c : *n->sonNodes) walk(c);
    };
    for (const auto& y : m_tree) walk(y);
    reloadDataForDisplayArray();
}

platform::TableViewCell* DrugHistoryViewController::cellForRow(platform::TableView& table, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= int(m_display.size())) return nullptr;
    const std::shared_ptr<ViewNode>& node = m_display[size_t(ip.row)];
    if (node->type == 0) {
        auto* cell = qobject_cast<LEVEL0_Cell*>(table.dequeueReusableCell(LEVEL0_Cell::identifier()));
        if (!cell) cell = new LEVEL0_Cell();
        cell->setBackgroundColor(QColor(223, 223, 223));
        cell->textLabel()->setTextColor(Qt::white);
        cell->textLabel()->setFont(ThemeFont::ThemeFont14());
        cell->textLabel()->setText(node->nodeData.value<LEVEL0_Model>().name);
        cell->setNode(node);
        return cell;
    }
    if (node->type == 1) {
        auto* cell = static_cast<DrugHistoryDayCell*>(table.dequeueReusableCell(QStringLiteral("level1cell")));
        if (!cell) cell = new DrugHistoryDayCell();
        cell->title->setText(node->nodeData.toMap().value(QStringLiteral("name")).toString());
        return cell;
    }
    auto* cell = qobject_cast<DrugHistoryCell*>(table.dequeueReusableCell(QStringLiteral("level2cell")));
    if (!cell) cell = new DrugHistoryCell();
    const DrugHistoryRecord r = drughistory::recordOfNode(node.get());
    cell->timeLabel()->setText(r.time);
    cell->drugNameLabel()->setText(r.medicineName);
    cell->perAndNumLabel()->setText(drughistory::perAndNumText(r));
    cell->drugTimeLabel()->setText(drughistory::drugTimeText(r));
    cell->setNode(node);
    return cell;
}

double DrugHistoryViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= int(m_display.size())) return 50;
    const ViewNode* node = m_display[size_t(ip.row)].get();
    if (node->type == 0) return 23;
    if (node->type == 1) return 30;
    if (node->type == 2) return drughistory::recordHeight(drughistory::recordOfNode(node));
    return 50;
}

void DrugHistoryViewController::didSelectRow(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRow(ip, true);
    if (ip.row < 0 || ip.row >= int(m_display.size())) return;
    const ViewNode* node = m_display[size_t(ip.row)].get();
    if (node->type != 2) return;
    auto* editor = new DrugHistoryAddViewController();
    editor->setUserHealthModel(drughistory::recordOfNode(node));
    editor->setMemberId(m_memberId);
    if (navigationController()) navigationController()->pushViewController(editor, true);
    else editor->deleteLater();
}

void DrugHistoryViewController::addAction() {
    auto* editor = new DrugHistoryAddViewController();
    editor->setMemberId(m_memberId);
    if (navigationController()) navigationController()->pushViewController(editor, true);
    else editor->deleteLater();
}
