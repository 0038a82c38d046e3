/*
 * Carries an order from booking through payment to its result, and lists past orders with their
 * details. The plan order books and passes the order to the confirmation, which pays by Alipay or
 * balance itself or opens the bank-card screen. A reported payment is not taken as success: the
 * order is verified first, then OrderListChanged is posted and the result screen pushed. The
 * service name, doctor name, origin and finish block travel along that chain, so a new step in it
 * has to pass them on. The list and detail screens reload on the same notification.
 */
#include "pay/orders/OrderScreens.h"
#include "chat/KQEventModel.h"
#include "chat/KQMessageCenterManager.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewHelpers.h"
#include "doctor/DoctorRoutes.h"
#include "pay/PayModels.h"
#include "pay/PayService.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/orders/OrderCells.h"
#include "pay/wallet/WalletScreens.h"
#include "platform/foundation/CFormat.h"
#include "pay/PayNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/TextField.h"
#include "ui/lists/UITableViewEmptyView.h"

#include <QJsonArray>

namespace {
// A paid order: the order list reloads; a paid rehabilitation plan is the user's running plan, so
// Home reloads to show it.
void announcePaid(const QString& serviceName) {
    notify::post(OrderListChanged{});
    // The name is compared with the exact text, so a paid 哮喘管理服务, for one, reloads the order list
    // and leaves Home alone.
    if (serviceName == QStringLiteral("康复计划"))
        notify::post(HealthPlanPurchased{});
}
} // namespace

// ---- order confirmation ----

ConfirmOrderViewController::ConfirmOrderViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Takes the order as the server sent it. The object is first read as a CreateOrderModel and
// converted, then the same object is assigned onto the result, so fields that the second step
// finds replace the converted ones.
void ConfirmOrderViewController::setOrderData(const QVariantMap& data) {
    m_orderData = data;
    const QJsonObject o = QJsonObject::fromVariantMap(data);
    ConfirmOrderModel m = model::fromJson<CreateOrderModel>(o).getConfirmOrderModel();
    model::assignFromJson(m, o);
    setConfirmOrderModel(m);
}

void ConfirmOrderViewController::setConfirmOrderModel(const ConfirmOrderModel& m) {
    *m_order = m;
    // Before the view has loaded there is no label or channel view, and the model is only stored;
    // viewDidLoad calls this method again to show it.
    if (m_amount) m_amount->setText(platform::cformat("%.2f元", m.price));
    if (m_channels) m_channels->setPaymentAmount(m.price);
}

// Shows the service, order number and amount, with the payment channels below. The name and number
// are written once here, so they must be set before the view loads; the amount can still change
// through setConfirmOrderModel.
void ConfirmOrderViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("订单确认"));
    const double W = kqtheme::screenWidth();
    auto* summary = paywidgets::whiteSection(view(), QRectF(0, 79, W, 132));
    const QStringList titles = {QStringLiteral("购买服务"), QStringLiteral("订单编号"), QStringLiteral("支付金额")};
    // The captions fall at y 12, 52 and 92, the same values the three labels below use for their
    // frames.
    for (int i = 0; i < titles.size(); ++i)
        paywidgets::label(summary, titles[i], 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(15, 12 + i * 40, 80, 18));
    paywidgets::label(summary, m_serviceName, 15, kqtheme::darkText(), QStringLiteral("confirmServiceName"))->setFrame(QRectF(100, 12, W - 115, 18));
    paywidgets::label(summary, m_order->orderGroupNo, 15, kqtheme::darkText(), QStringLiteral("confirmOrderNo"))->setFrame(QRectF(100, 52, W - 115, 18));
    m_amount = paywidgets::label(summary, QString(), 15, kqtheme::rgb(250, 128, 47), QStringLiteral("confirmAmount"));
    m_amount->setFrame(QRectF(100, 92, W - 115, 18));
    m_channels = new PaymentChannelView({PaymentChannel::kAlipay, PaymentChannel::kBankCard, PaymentChannel::kBalance}, view());
    m_channels->move(0, 226);
    m_channels->show();
    QPointer<ConfirmOrderViewController> self(this);
    m_channels->setPayActionBlock([self](int channel) { if (self) self->payWithChannel(channel); });
    // Puts the stored price into the amount label and the channel view, both of which now exist.
    setConfirmOrderModel(*m_order);
}

// Starts the payment the user picked. Alipay and balance are handled by this screen, a bank card
// by a screen of its own, and an unknown channel does nothing.
void ConfirmOrderViewController::payWithChannel(int channel) {
    QPointer<ConfirmOrderViewController> self(this);
    switch (channel) {
    case PaymentChannel::kAlipay:
        payWithAlipay();
        break;
    case PaymentChannel::kBankCard: {
        // The card screen works on a copy with the amount filled in. kOrder tells its finish step
        // to verify an order and not a wallet recharge.
        ConfirmOrderModel m = *m_order;
        m.paymentChannel = PaymentChannel::kBankCard;
        m.paymentAmount = m.price;
        m.bankCardPaymentFromType = BankCardPaymentFrom::kOrder;
        auto* card = new PaymentOrderViewController();
        card->setConfirmOrderModel(m);
        card->setServiceName(m_serviceName);
        card->setDoctorName(m_doctorName);
        card->setFromType(m_fromType);
        // Handed on so that the result screen reached by way of the card payment ends the same way
        // as one pushed from here.
        card->setFinishBlock(m_finish);
        paywidgets::push(this, card);
        break;
    }
    case PaymentChannel::kBalance:
        // A balance that cannot pay is said first: setting up a payment password would not help.
        platform::ProgressHUD::show(QStringLiteral("加载中..."));
        // The balance is read in the completion, after the query, so that the check does not rest
        // on an older figure.
        KQUtils::queryAccountBalanceWithCompleteBlock([self] {
            if (!self) return;
            // The half cent absorbs rounding in the floating-point amounts. For a price of 10.00,
            // a balance of 9.996 gives 10.001 and passes, while 9.99 gives 9.995 and is refused.
            if (KQUtils::currentUserAccountBalance() + 0.005 < self->m_order->price) {
                platform::ProgressHUD::showError(QStringLiteral("余额不足"));
                return;
            }
            self->askBalancePassword();
        });
        break;
    default:
        break;
    }
}

// Shows the price with the password prompt and pays once a password comes back. It is reached only
// after the balance check in payWithChannel.
void ConfirmOrderViewController::askBalancePassword() {
    QPointer<ConfirmOrderViewController> self(this);
    PayPasswordView::askForBalancePayment(this, m_order->price, [self](const QString& password) {
        if (self) self->payWithBalance(password);
    });
}

void ConfirmOrderViewController::payWithAlipay() {
    // A second tap while Alipay is still open would start another payment of the same order. The
    // flag is set before the call and cleared in its completion, whether that reports success or
    // failure.
    if (m_paying) return;
    // Shared with the completion, which outlives this method and reads the order number from the
    // same object the channel view was given.
    auto order = std::make_shared<ConfirmOrderModel>(*m_order);
    order->paymentChannel = PaymentChannel::kAlipay;
    order->paymentAmount = order->price;
    order->bankCardPaymentFromType = BankCardPaymentFrom::kOrder;
    m_paying = true;
    QPointer<ConfirmOrderViewController> self(this);
    m_channels->aliPayWithOrderModel(order, [self, order](bool success) {
        if (!self) return;
        self->m_paying = false;
        // Kept even when the payment fails, so that another attempt carries the number; an empty
        // one does not overwrite what is known.
        if (!order->orderGroupNo.isEmpty()) self->m_order->orderGroupNo = order->orderGroupNo;
        if (!success) {
            platform::ProgressHUD::showError(QStringLiteral("支付失败"));
            return;
        }
        self->confirmPaid();
    });
}

// Pays from the wallet. The password is put into a local copy, so m_order does not hold on to it.
// A reply of success still goes through confirmPaid, and a failure shows the server's text or
// 支付失败.
void ConfirmOrderViewController::payWithBalance(const QString& password) {
    ConfirmOrderModel m = *m_order;
    m.paymentChannel = PaymentChannel::kBalance;
    m.paymentAmount = m.price;
    m.financePassword = password;
    platform::ProgressHUD::show(QStringLiteral("支付中..."));
    QPointer<ConfirmOrderViewController> self(this);
    pay::service::payWithBalance(m, [self] { if (self) self->confirmPaid(); },
                                 [](const QJsonValue& reply) { platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("支付失败"))); });
}

// Success only when the server's order says it is paid.
void ConfirmOrderViewController::confirmPaid() {
    // Common end of the Alipay and balance payments. An order not found paid leaves the user on
    // this screen to try again; a paid one is announced before the result is pushed, so that the
    // lists behind it reload.
    QPointer<ConfirmOrderViewController> self(this);
    platform::ProgressHUD::show(QStringLiteral("确认支付结果..."));
    KQPayHelper::verifyOrderPaid(m_order->orderGroupId, [self](bool paid) {
        if (!self) return;
        if (!paid) {
            platform::ProgressHUD::showError(QStringLiteral("支付未完成"));
            return;
        }
        platform::ProgressHUD::dismiss();
        announcePaid(self->m_serviceName);
        auto* result = PurchaseResultViewController::resultFor(self->m_serviceName, self->m_doctorName, self->m_fromType);
        result->setFinishBlock(self->m_finish);
        paywidgets::push(self.data(), result);
    });
}

// ---- bank-card payment ----

PaymentOrderViewController::PaymentOrderViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Shows the amount and a field for the card number. The amount is paymentAmount, not price, so
// whoever opens this screen has to fill that in, as payWithChannel does.
void PaymentOrderViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("银行卡支付"));
    const double W = kqtheme::screenWidth();
    auto* row = paywidgets::whiteSection(view(), QRectF(0, 79, W, 82));
    KQUtils::addCenterXLineForView(row);
    paywidgets::label(row, QStringLiteral("金额"), 14, kqtheme::rgb(138, 140, 143))->setFrame(QRectF(15, 12, 65, 17));
    paywidgets::label(row, platform::cformat("%.2f元", m_order.paymentAmount), 14, kqtheme::rgb(250, 128, 47),
                      QStringLiteral("cardPaymentAmount"))->setFrame(QRectF(80, 12, W - 95, 17));
    paywidgets::label(row, QStringLiteral("卡号"), 14, kqtheme::rgb(138, 140, 143))->setFrame(QRectF(15, 53, 65, 17));
    m_card = new platform::TextField(row);
    m_card->setObjectName(QStringLiteral("cardNumberField"));
    m_card->setPlaceholder(QStringLiteral("银行卡号"));
    m_card->setKeyboardType(platform::KeyboardType::NumberPad);
    m_card->setFrame(QRectF(80, 45, W - 95, 32));
    m_pay = paywidgets::greenButton(view(), QStringLiteral("确认支付"), QStringLiteral("cardPayButton"));
    m_pay->setFrame(QRectF(15, 200, W - 30, 48));
    QPointer<PaymentOrderViewController> self(this);
    m_pay->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->payAction(); });
    // The card used last is offered; typing another number pays with that one.
    pay::service::queryBoundCards([self](std::optional<QList<BankCardModel>> cards) {
        // The reply may come late or empty. Without a card, or when the user has already begun to
        // type, the plain placeholder stays and no bound card is recorded.
        if (!self || !cards || cards->isEmpty() || !self->m_card->text().isEmpty()) return;
        self->m_boundCard = cards->first();
        // The bound card appears as placeholder text, so the field itself remains empty. payAction
        // relies on this to tell a bound card from a typed number.
        self->m_card->setPlaceholder(self->m_boundCard.bankName + QStringLiteral(" 尾号") + self->m_boundCard.cardLast);
    });
}

// Checks the card, then books the payment; the card is charged in payBooked with the trade number
// from the booking. An empty field is accepted if a bound card is known, and a typed number has to
// pass the card number check.
void PaymentOrderViewController::payAction() {
    const QString card = KQUtils::trimString(m_card->text());
    if (card.isEmpty() && m_boundCard.bankInfoId.isEmpty()) {
        platform::ProgressHUD::showError(QStringLiteral("请输入银行卡号"));
        return;
    }
    if (!card.isEmpty() && !KQUtils::isValidateBankCardNo(card)) {
        platform::ProgressHUD::showError(QStringLiteral("请输入正确的银行卡号"));
        return;
    }
    // Noted before anything is paid, because finish gives it to the recharge check as the starting
    // balance. Taken later, it could already include the recharge.
    m_balanceBefore = KQUtils::currentUserAccountBalance();
    ConfirmOrderModel m = m_order;
    m.paymentChannel = PaymentChannel::kBankCard;
    platform::ProgressHUD::show(QStringLiteral("创建订单中..."));
    QPointer<PaymentOrderViewController> self(this);
    pay::service::bookDeposit(m,
        [self](const pay::service::DepositBooking& deposit) {
            if (!self) return;
            const CreateRechargeModel& booking = deposit.booking;
            // Without a trade number there is nothing to pay against, so the booking counts as
            // failed.
            if (booking.outTradeNo.isEmpty()) {
                platform::ProgressHUD::showError(QStringLiteral("支付失败"));
                return;
            }
            // A processFinish of 0 leaves no card step to do and goes directly to verification.
            // Other values continue with the card payment.
            if (booking.processFinish == 0) self->finish();
            else self->payBooked(booking.outTradeNo);
        },
        [](const QJsonValue& reply) { platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("支付失败"))); });
}

// Pays the booking. Both the typed number, which may be empty, and the bound card's id are sent.
// Success leads to finish, which asks the server again before the user is told anything.
void PaymentOrderViewController::payBooked(const QString& tradeNo) {
    const QString card = KQUtils::trimString(m_card->text());
    platform::ProgressHUD::show(QStringLiteral("支付中..."));
    QPointer<PaymentOrderViewController> self(this);
    pay::service::payWithBankCard(tradeNo, card, m_boundCard.bankInfoId, [self] { if (self) self->finish(); },
                                 [](const QJsonValue& reply) { platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("支付失败"))); });
}

// The server's figures decide: a paid order, or a recharge that reached the wallet.
void PaymentOrderViewController::finish() {
    // Serves both uses of this screen, told apart by bankCardPaymentFromType. An order is
    // announced and followed by the result screen; a recharge is confirmed in an alert, and
    // closing that returns to the screen that opened the recharge.
    QPointer<PaymentOrderViewController> self(this);
    // One handler for both checks, held by value in the request it is passed to. It tests self
    // first because the answer may come after the screen has closed.
    auto done = [self](bool paid) {
        if (!self) return;
        if (!paid) {
            platform::ProgressHUD::showError(QStringLiteral("支付未完成"));
            return;
        }
        platform::ProgressHUD::dismiss();
        if (self->m_order.bankCardPaymentFromType == BankCardPaymentFrom::kOrder) {
            announcePaid(self->m_serviceName);
            auto* result = PurchaseResultViewController::resultFor(self->m_serviceName, self->m_doctorName, self->m_fromType);
            result->setFinishBlock(self->m_finish);
            paywidgets::push(self.data(), result);
            return;
        }
        platform::AlertController::showAlert(QStringLiteral("充值成功"), QString(), QStringLiteral("确定"), {}, [self](int) {
            if (self) RechargeViewController::returnToOpener(self->navigationController());
        });
    };
    // An order is checked by its group id. A recharge has no order to look up, so it is checked
    // with the balance noted in payAction and the amount paid.
    if (m_order.bankCardPaymentFromType == BankCardPaymentFrom::kOrder) KQPayHelper::verifyOrderPaid(m_order.orderGroupId, done);
    else KQPayHelper::verifyRecharge(m_balanceBefore, m_order.paymentAmount, done);
}

// ---- purchase result ----

PurchaseResultViewController::PurchaseResultViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Gives the payment screens one way to fill a result. The screen is created without a parent and
// is meant to be pushed by the caller, which also sets the finish block if it has one.
PurchaseResultViewController* PurchaseResultViewController::resultFor(const QString& serviceName, const QString& doctorName,
                                                                       qint64 fromType) {
    auto* result = new PurchaseResultViewController();
    result->setServiceName(serviceName);
    result->setDoctorName(doctorName);
    result->setFromType(fromType);
    return result;
}

void PurchaseResultViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("购买成功"));
    const double W = kqtheme::screenWidth();
    // Back returns to the screen the purchase started from.
    QPointer<PurchaseResultViewController> self(this);
    // Replaces the usual back button, which would lead to the payment screen of an order already
    // paid. Back and 完成 both run finishAction.
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] { if (self) self->finishAction(); }, this, this));
    auto* title = paywidgets::label(view(), QStringLiteral("支付成功"), 20, kqtheme::appGreen(), QStringLiteral("purchaseResultTitle"));
    title->setTextAlignment(Qt::AlignHCenter);
    title->setFrame(QRectF(15, 110, W - 30, 26));
    // The doctor is added on a second line only when a name is known; the plan order, for example,
    // sets none. The label therefore has its line count set to 0 and a height of 44.
    QString detail = QStringLiteral("您已成功购买") + m_serviceName;
    if (!m_doctorName.isEmpty()) detail += QStringLiteral("\n服务医生：") + m_doctorName;
    auto* text = paywidgets::label(view(), detail, 15, kqtheme::darkText(), QStringLiteral("purchaseResultDetail"));
    text->setNumberOfLines(0);
    text->setTextAlignment(Qt::AlignHCenter);
    text->setFrame(QRectF(15, 150, W - 30, 44));
    auto* done = paywidgets::greenButton(view(), QStringLiteral("完成"), QStringLiteral("purchaseResultDone"));
    done->setFrame(QRectF(15, 230, W - 30, 45));
    done->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->finishAction(); });
    // The new service's conversation is waiting among the events not yet received: pull them now so
    // that it is in the message centre when the user gets there.
    KQEventModel::queryUnrecievedEventWithCompletionBlock(nullptr);
    // The service talks to the user through notifications: remind them if those are off.
    KQUtils::executeMainQueue([] { KQMessageCenterManager::checkRemoteNotificationStatus(); }, 1.0);
}

// Leaves the purchase. The finish block, if one was passed down the chain, decides where to go and
// gets the navigation controller; otherwise the stack is popped to its root.
void PurchaseResultViewController::finishAction() {
    platform::NavigationController* nav = navigationController();
    if (!nav) return;
    if (m_finish) {
        // Copied first: the block may take this screen off the stack.
        const auto finish = m_finish;
        finish(nav);
        return;
    }
    nav->popToRootViewControllerAnimated(true);
}

// ---- order list ----

OrderViewController::OrderViewController(QObject* parent) : CommonTableViewController(true, true, parent) {
    // Connects the paging before the view loads: m_pages asks for a page through fetchPage and
    // reports the outcome to pageApplied. The first refresh in viewDidLoad depends on both being
    // in place.
    setHidesBottomBarWhenPushed(true);
    m_pages.setFetch([this](int page, Pages::Reply reply) { fetchPage(page, std::move(reply)); });
    m_pages.setApplied([this](Pages::Outcome outcome, int, int) { pageApplied(outcome); });
}

void OrderViewController::viewDidLoad() {
    CommonTableViewController::viewDidLoad();
    paywidgets::setUpScreen(this, QStringLiteral("订单管理"));
    QPointer<OrderViewController> self(this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(QStringLiteral("交易明细"), [self] {
        if (self) paywidgets::push(self.data(), new TransactionRecordViewController);
    }, this));
    tableView()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    // A payment or an accepted refund posts this, and the list starts over with a refresh so that
    // states and amounts are current.
    notify::observe<OrderListChanged>(this, [self] { if (self) self->refreshHeader(); });
    refreshHeader();
}

void OrderViewController::refreshHeader() {
    // Without a signed-in user nothing is requested, but the refresh indicator still has to be
    // stopped. The footer does the same.
    if (KQUtils::currentUserId().isEmpty()) return endRefreshing();
    m_pages.refresh();
}

void OrderViewController::refreshFooter() {
    if (KQUtils::currentUserId().isEmpty()) return endRefreshing();
    m_pages.loadMore();
}

// Translates the service's answer for the paging: no value means the request failed, while an
// empty list is a valid page without orders. Keeping the two apart matters, as pageApplied treats
// them differently.
void OrderViewController::fetchPage(int page, Pages::Reply reply) {
    pay::service::queryOrderList(page, m_pages.pageSize(), [reply](std::optional<QList<OrderListModel>> orders) {
        if (!orders) return reply(std::nullopt);
        reply(Pages::Page{*orders, {}});
    });
}

// The indicator stops on success and failure alike. After a failure the rows and the empty view
// stay as they were, so a network error is not shown as having no orders.
void OrderViewController::pageApplied(Pages::Outcome outcome) {
    endRefreshing();
    if (outcome == Pages::Outcome::Failed) return;   // the page number stays
    setHasMoreData(m_pages.hasMore());
    tableView()->reloadData();
    UITableView::showEmptyView(tableView(), m_orders.isEmpty(), QStringLiteral("暂无订单"));
}

// A section is one order and its rows are that order's lines. An index past the end yields an
// empty order and so 0 rows.
int OrderViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return int(m_orders.value(section).orderInfoVOs.size());
}

// The refund button is turned off before the line is set, since the line's setter reads the flag.
// Reused cells are set again in full.
platform::TableViewCell* OrderViewController::cellForRow(platform::TableView& table, platform::IndexPath path) {
    auto* cell = qobject_cast<OrderListTableViewCell*>(table.dequeueReusableCell(QStringLiteral("OrderListTableViewCellIdentifier")));
    if (!cell) cell = new OrderListTableViewCell();
    const OrderListModel group = m_orders.value(path.section);
    cell->setShowRefund(false);
    cell->setOrderModel(group);
    cell->setOrderInfoVOModel(group.orderInfoVOs.value(path.row));
    return cell;
}

// Constant, because the list does not offer refunds and its rows keep the 98 base height. It must
// match the height the cell sets for itself.
double OrderViewController::heightForRow(platform::TableView&, platform::IndexPath) { return 98 * kqtheme::screenWidth() / 375.0; }

// Names the order above its lines. At width 375 the number runs from 15 to 280 and the state from
// 280 to 360, so the two do not overlap.
QWidget* OrderViewController::viewForHeader(platform::TableView&, int section) {
    const OrderListModel group = m_orders.value(section);
    auto* header = new QWidget();
    platform::View::setBackgroundColor(header, Qt::white);
    const double W = kqtheme::screenWidth();
    paywidgets::label(header, QStringLiteral("订单编号: ") + group.serialNumber, 13, kqtheme::rgb(74, 74, 74))->setFrame(QRectF(15, 10, W - 110, 20));
    auto* state = paywidgets::label(header, payrules::orderStatusText(group.status), 13, kqtheme::appGreen());
    state->setTextAlignment(Qt::AlignRight);
    state->setFrame(QRectF(W - 95, 10, 80, 20));
    return header;
}

// The section picks the order, so tapping one line or another of it opens the same detail. The
// detail starts from the list's copy and needs no request to appear.
void OrderViewController::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    table.deselectRow(path, true);
    auto* detail = new OrderDetailViewController();
    detail->setOrderModel(m_orders.value(path.section));
    paywidgets::push(this, detail);
}

// ---- order detail ----

OrderDetailViewController::OrderDetailViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Prepares a table with a single row whose cell is created here and reused for the life of the
// screen. The cell is filled before the table asks for a height, as heightForRow reads it from the
// cell.
void OrderDetailViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("订单详情"));
    m_table = new platform::TableView(view());
    m_table->setObjectName(QStringLiteral("orderDetailTable"));
    platform::View::setBackgroundColor(m_table, Qt::transparent);
    KQUtils::processTableView(m_table);
    m_table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    platform::View::setFrame(m_table, QRectF(0, 64, kqtheme::screenWidth(), kqtheme::screenHeight() - 64));
    m_cell = new OrderDetailTableViewCell();
    m_cell->setParent(view());
    m_cell->hide();
    m_cell->setOrderModel(m_group);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->reloadData();
    QPointer<OrderDetailViewController> self(this);
    // A refund sent from a line in the cell comes back through this notification, and the order is
    // fetched again with its new state.
    notify::observe<OrderListChanged>(this, [self] { if (self) self->reload(); });

}

// Fetches the order by group id and keeps only an entry with that id. The cell is updated before
// the table reloads, because its height changes with the lines. On failure the present order stays
// on screen without a message.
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

// Returns the same cell on each call. It was hidden until now so that it did not show outside the
// table.
platform::TableViewCell* OrderDetailViewController::cellForRow(platform::TableView&, platform::IndexPath) {
    m_cell->show();
    return m_cell;
}

double OrderDetailViewController::heightForRow(platform::TableView&, platform::IndexPath) { return m_cell ? m_cell->cellHeight() : 0; }

// ---- plan order ----

CreateOrderViewController::CreateOrderViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Lays out the service, the prepaid card and the doctor button, then the submit button. The card's
// name is read once from the map, and a missing or empty name reads 无, so the card has to be set
// before the view loads.
void CreateOrderViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("确认订单"));
    const double W = kqtheme::screenWidth();
    auto* box = paywidgets::whiteSection(view(), QRectF(0, 79, W, 132));
    paywidgets::label(box, QStringLiteral("购买服务"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(15, 12, 80, 18));
    paywidgets::label(box, QStringLiteral("哮喘管理服务"), 15, kqtheme::darkText(), QStringLiteral("planOrderService"))->setFrame(QRectF(100, 12, W - 115, 18));
    const QString card = m_prepaidCard.value(QStringLiteral("cardName")).toString();
    paywidgets::label(box, QStringLiteral("服务卡"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(15, 56, 80, 18));
    paywidgets::label(box, card.isEmpty() ? QStringLiteral("无") : card, 15, kqtheme::darkText())->setFrame(QRectF(100, 56, W - 115, 18));
    paywidgets::label(box, QStringLiteral("服务医生"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(15, 100, 80, 18));
    m_chooseDoctor = new platform::Button(box);
    m_chooseDoctor->setObjectName(QStringLiteral("planOrderDoctor"));
    m_chooseDoctor->setTitleFont(ThemeFont::fontWithSize(15));
    m_chooseDoctor->setContentHorizontalAlignment(Qt::AlignLeft);
    m_chooseDoctor->setFrame(QRectF(100, 88, W - 115, 44));
    m_chooseDoctor->show();
    showServer();
    m_submit = paywidgets::greenButton(view(), QStringLiteral("提交订单"), QStringLiteral("planOrderSubmit"));
    m_submit->setFrame(QRectF(15, 244, W - 30, 45));
    QPointer<CreateOrderViewController> self(this);
    m_chooseDoctor->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->chooseDoctorAction(); });
    m_submit->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->submitAction(); });
}

// A doctor replaces a team and the other way round in the next method, so the order is sent with
// one of the two ids. showServer updates the button at once if the view is there.
void CreateOrderViewController::setSelectedDoctor(const QString& doctorId, const QString& name) {
    m_doctorId = doctorId;
    m_doctorTeamId.clear();
    m_serverName = name;
    showServer();
}

void CreateOrderViewController::setSelectedDoctorTeam(const QString& teamId, const QString& name) {
    m_doctorTeamId = teamId;
    m_doctorId.clear();
    m_serverName = name;
    showServer();
}

void CreateOrderViewController::showServer() {
    // A choice set before the view loads finds no button; viewDidLoad calls this method again
    // after making it.
    if (!m_chooseDoctor) return;
    const bool chosen = !m_doctorId.isEmpty() || !m_doctorTeamId.isEmpty();
    // The name is preferred, an id without a name reads 已选择, and no choice shows the prompt. The
    // colour follows the name alone, so 已选择 is grey like the prompt.
    m_chooseDoctor->setTitle(!m_serverName.isEmpty() ? m_serverName : chosen ? QStringLiteral("已选择") : QStringLiteral("请选择医生或医生团队"));
    m_chooseDoctor->setTitleColor(m_serverName.isEmpty() ? kqtheme::rgb(153, 153, 153) : kqtheme::darkText());
}

void CreateOrderViewController::chooseDoctorAction() {
    platform::NavigationController* nav = navigationController();
    if (!nav) return;
    SearchedDoctorAndTeamRoute search;
    search.title = QStringLiteral("康复计划相关的医生");
    search.fromHealthPlan = true;
    search.canSearch = true;
    // The choice comes back to this order (it is the search's DoctorChoiceReceiver), and the pages

    // opened to make it close.
    search.selectionReceiver = this;
    route::push(nav, route::make(search));
}

// Books the plan with the doctor or team and the card's id, which is empty if no card was set. The
// button is off while the request runs and on again after either answer, so a failed order can be
// sent once more.
void CreateOrderViewController::submitAction() {
    const QString cardId = m_prepaidCard.value(QStringLiteral("prepaidCardId")).toString();
    paywidgets::setButtonActive(m_submit, false);
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<CreateOrderViewController> self(this);
    pay::service::asthmaOrder(m_doctorTeamId, m_doctorId, cardId,
        [self](const PlanOrderRecord& booked) {
            // The progress display outlives this screen, so it is dismissed before self is
            // checked.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            paywidgets::setButtonActive(self->m_submit, true);
            // An order that still needs payment goes to the confirmation with the server's data.
            // Otherwise, as with needPay 0, the purchase is complete and the result is shown; no
            // finish block is set, so leaving it returns to the root.
            if (booked.needPay != 0) {
                auto* confirm = new ConfirmOrderViewController();
                confirm->setServiceName(QStringLiteral("哮喘管理服务"));
                confirm->setOrderData(booked.order);
                paywidgets::push(self.data(), confirm);
                return;
            }
            auto* result = new PurchaseResultViewController();
            result->setServiceName(QStringLiteral("哮喘管理服务"));
            paywidgets::push(self.data(), result);
        },
        [self](const QJsonValue& reply) {
            if (self) paywidgets::setButtonActive(self->m_submit, true);
            platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("提交失败")));
        });
}
