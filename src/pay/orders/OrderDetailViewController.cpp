/*
 * Shows one order in a table with a single row, and that row is one cell kept for the life of the
 * screen. The order is handed in beforehand and drawn when the view loads; the server is asked
 * again when OrderListChanged arrives, for example after a refund made from the cell. New data
 * goes into m_group, then into the cell, then the table reloads, because the row height is taken
 * from the cell.
 */
#include "pay/orders/OrderDetailViewController.h"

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
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/orders/OrderCells.h"
#include "platform/foundation/CFormat.h"
#include "pay/PayNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/TextField.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

OrderDetailViewController::OrderDetailViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void OrderDetailViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("订单详情"));
    m_table = new platform::TableView(view());
    m_table->setObjectName(QStringLiteral("orderDetailTable"));
    platform::View::setBackgroundColor(m_table, Qt::transparent);
    KQUtils::processTableView(m_table);
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    platform::View::setFrame(m_table, QRectF(0, 64, kqtheme::screenWidth(), kqtheme::screenHeight() - 64));
    // Made directly and not dequeued, since the screen has exactly one row. It belongs to the view
    // and stays hidden until the table asks for it.
    m_cell = new OrderDetailTableViewCell();
    m_cell->setParent(view());
    m_cell->hide();
    // Filled before the table gets its data source, so that heightForRow already finds the real
    // height.
    m_cell->setOrderModel(m_group);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->reloadData();
    QPointer<OrderDetailViewController> self(this);
    notify::observe<OrderListChanged>(this, [self] { if (self) self->reload(); });

}

// Asks for the order by its group id and takes over the entry with the same id. If the reply has
// no such entry, or the request fails, the order on screen stays as it is.
void OrderDetailViewController::reload() {
    QPointer<OrderDetailViewController> self(this);
    pay::service::queryOrderList(m_group.orderGroupId,
        [self](const QList<OrderListModel>& groups) {
            if (!self) return;
            for (const OrderListModel& g : groups) {
                if (g.orderGroupId != self->m_group.orderGroupId) continue;
                self->m_group = g;
                if (self->m_cell) self->m_cell->setOrderModel(g);
                if (self->m_table) self->m_table->reloadData();
            }
        },
        [](const QJsonValue&) {});
}

platform::TableViewCell* OrderDetailViewController::cellForRow(platform::TableView&, platform::IndexPath) {
    m_cell->show();
    return m_cell;
}

double OrderDetailViewController::heightForRow(platform::TableView&, platform::IndexPath) { return m_cell ? m_cell->cellHeight() : 0; }
