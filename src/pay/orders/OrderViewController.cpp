/*
 * Shows the user's orders as a paged table in which a section is one order group and its rows are
 * that group's order lines. A pull at either end, or an order-list change notice, goes to the page
 * list, which calls back to fetch a page and then reports the outcome so the table can be redrawn.
 * The table methods read the page list's own rows through a reference, so no second copy has to be
 * kept in step.
 */
#include "pay/orders/OrderViewController.h"

#include "core/model/KQEventModel.h"
#include "chat/KQMessageCenterManager.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "core/route/DoctorRoutes.h"
#include "core/model/PayModels.h"
#include "pay/PayService.h"
#include "pay/PayRules.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/orders/OrderCells.h"
#include "pay/wallet/TransactionRecordViewController.h"
#include "platform/foundation/CFormat.h"
#include "pay/PayNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/TextField.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "pay/orders/OrderDetailViewController.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

OrderViewController::OrderViewController(QObject* parent) : CommonTableViewController(true, true, parent) {
    setHidesBottomBarWhenPushed(true);
    // Both callbacks have to be in place before the first refresh, which viewDidLoad starts.
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

void OrderViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    paywidgets::setUpScreen(this, QStringLiteral("订单管理"));
    // The guarded pointer becomes null once the screen is destroyed, so a late tap or notification
    // does nothing.
    QPointer<OrderViewController> self(this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(QStringLiteral("交易明细"), [self] {
        if (self) paywidgets::push(self.data(), new TransactionRecordViewController);
    }, this));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    notify::observe<OrderListChanged>(this, [self] { if (self) self->refreshHeader(); });
    refreshHeader();
}

void OrderViewController::refreshHeader() {
    // With no user signed in nothing is requested, so the refresh indicator has to be ended here;
    // pageApplied will not run to do it.
    if (KQUtils::currentUserId().isEmpty()) return endRefreshing();
    m_pages.refresh();
}

void OrderViewController::refreshFooter() {
    if (KQUtils::currentUserId().isEmpty()) return endRefreshing();
    m_pages.loadMore();
}

void OrderViewController::fetchPage(int page, Pages::Reply reply) {
    pay::service::queryOrderList(page, m_pages.pageSize(), [reply](std::optional<QList<OrderListModel>> orders) {
        // An empty optional means the query failed, while an empty list is a successful page and
        // can lead to the empty view.
        if (!orders) return reply(std::nullopt);
        reply(Pages::Page{*orders, {}});
    });
}

void OrderViewController::pageApplied(Pages::Outcome outcome) {
    // Comes before the failure check so that a failed load also stops the indicator; the rows
    // already shown then stay as they are.
    endRefreshing();
    if (outcome == Pages::Outcome::Failed) return;   // the page number stays
    setHasMoreData(m_pages.hasMore());
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_orders.isEmpty(), QStringLiteral("暂无订单"));
}

int OrderViewController::numberOfRowsInSection(platform::TableView&, int section) {
    // An out-of-range section yields a default group instead of an invalid access.
    return int(m_orders.value(section).orderInfoVOs.size());
}

platform::TableViewCell* OrderViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    auto* cell = qobject_cast<OrderListTableViewCell*>(table.dequeueReusableCell(QStringLiteral("OrderListTableViewCellIdentifier")));
    if (!cell) cell = new OrderListTableViewCell();
    const OrderListModel group = m_orders.value(path.section);
    // A dequeued cell may still hold another row's content, so everything is set again on each
    // use.
    cell->setShowRefund(false);
    cell->setOrderModel(group);
    cell->setOrderInfoVOModel(group.orderInfoVOs.value(path.row));
    return cell;
}

// Scales with screen width: 98 at 375 wide, about 108.2 at 414.
double OrderViewController::heightForRow(platform::TableView&, platform::IndexPath) { return 98 * kqtheme::screenWidth() / 375.0; }

QWidget* OrderViewController::viewForHeader(platform::TableView&, int section) {
    const OrderListModel group = m_orders.value(section);
    auto* header = new QWidget();
    platform::View::setBackgroundColor(header, Qt::white);
    const double W = kqtheme::screenWidth();
    // At a width of 375 the number spans 15 to 280 and the status 280 to 360, so they meet without
    // overlapping and leave a margin of 15.
    paywidgets::label(header, QStringLiteral("订单编号: ") + group.serialNumber, 13, kqtheme::rgb(74, 74, 74))->setFrame(QRectF(15, 10, W - 110, 20));
    auto* state = paywidgets::label(header, payrules::orderStatusText(group.status), 13, kqtheme::appGreen());
    state->setTextAlignment(Qt::AlignRight);
    state->setFrame(QRectF(W - 95, 10, 80, 20));
    return header;
}

void OrderViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    auto* detail = new OrderDetailViewController();
    // The whole group is passed on, so tapping any of its lines opens the same detail.
    detail->setOrderModel(m_orders.value(path.section));
    paywidgets::push(this, detail);
}
