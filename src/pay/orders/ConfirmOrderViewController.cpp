/*
 * Shows an order with its amount and pays it by Alipay, bank card or balance. Alipay and balance
 * payments are made from this screen and meet in confirmPaid(), which checks the order with the
 * server before it opens the result. A card payment moves to a PaymentOrderViewController, which
 * gets the names, origin and finish block it needs to carry on. The order is kept in m_order, and
 * each payment works on a copy with its own channel and amount. Service name and order number are
 * put on screen once, so they have to be set before the view loads.
 */
#include "pay/orders/ConfirmOrderViewController.h"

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
#include "pay/orders/PaymentOrderViewController.h"
#include "pay/orders/PurchaseResultViewController.h"
#include "pay/orders/OrderPaidNotice.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

namespace {

using orderpaid::announcePaid;

} // namespace

ConfirmOrderViewController::ConfirmOrderViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Keeps the raw map for the property's reader and fills the order from it, so one write updates
// both.
void ConfirmOrderViewController::setOrderData(const QVariantMap& data) {
    m_orderData = data;
    setConfirmOrderModel(ConfirmOrderModel::fromOrderData(QJsonObject::fromVariantMap(data)));
}

// May be called before or after the view loads. Before, the label and channel view are still null
// and only the order is stored; viewDidLoad() then calls this again to show it.
void ConfirmOrderViewController::setConfirmOrderModel(const ConfirmOrderModel& m) {
    *m_order = m;
    if (m_amount) m_amount->setText(platform::cformat("%.2f元", m.price));
    if (m_channels) m_channels->setPaymentAmount(m.price);
}

void ConfirmOrderViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("订单确认"));
    const double W = kqtheme::screenWidth();
    auto* summary = paywidgets::whiteSection(view(), QRectF(0, 79, W, 132));
    const QStringList titles = {QStringLiteral("购买服务"), QStringLiteral("订单编号"), QStringLiteral("支付金额")};
    // Titles sit at 12, 52 and 92, one every 40, and the values below use the same heights to line
    // up with them.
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
    // Passes the order back to its own setter, which leaves it unchanged but fills the amount
    // label and the channel view created above.
    setConfirmOrderModel(*m_order);
}

void ConfirmOrderViewController::payWithChannel(int channel) {
    QPointer<ConfirmOrderViewController> self(this);
    switch (channel) {
    case PaymentChannel::kAlipay:
        payWithAlipay();
        break;
    case PaymentChannel::kBankCard: {
        // A copy, so the card's channel and amount do not end up in the order that the other
        // channels start from.
        ConfirmOrderModel m = *m_order;
        m.paymentChannel = PaymentChannel::kBankCard;
        m.paymentAmount = m.price;
        m.bankCardPaymentFromType = BankCardPaymentFrom::kOrder;
        auto* card = new PaymentOrderViewController();
        card->setConfirmOrderModel(m);
        card->setServiceName(m_serviceName);
        card->setDoctorName(m_doctorName);
        card->setFromType(m_fromType);
        // Passed on because the purchase may be finished from the card screen, and the same block
        // should run then.
        card->setFinishBlock(m_finish);
        paywidgets::push(this, card);
        break;
    }
    case PaymentChannel::kBalance:
        // A balance that cannot pay is said first: setting up a payment password would not help.
        platform::ProgressHUD::show(QStringLiteral("加载中..."));
        KQUtils::queryAccountBalanceWithCompleteBlock([self] {
            if (!self) return;
            // The half cent absorbs rounding in the floating-point amounts. For a price of 30.00 a
            // balance of 29.996 passes, as 30.001 is not below 30; a balance of 29.99 gives 29.995
            // and is refused.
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

void ConfirmOrderViewController::askBalancePassword() {
    QPointer<ConfirmOrderViewController> self(this);
    // Asks for the amount to be confirmed with the password; the payment starts only when the
    // callback delivers one.
    PayPasswordView::askForBalancePayment(this, m_order->price, [self](const QString& password) {
        if (self) self->payWithBalance(password);
    });
}

void ConfirmOrderViewController::payWithAlipay() {
    // A second tap while Alipay is still open is ignored; the flag falls again when the channel
    // reports back, whether it succeeded or failed.
    if (m_paying) return;
    // Shared with the callback, so it stays alive until the channel answers and what the channel
    // wrote into it can be read there.
    auto order = std::make_shared<ConfirmOrderModel>(*m_order);
    order->paymentChannel = PaymentChannel::kAlipay;
    order->paymentAmount = order->price;
    order->bankCardPaymentFromType = BankCardPaymentFrom::kOrder;
    m_paying = true;
    QPointer<ConfirmOrderViewController> self(this);
    m_channels->aliPayWithOrderModel(order, [self, order](bool success) {
        if (!self) return;
        self->m_paying = false;
        // Taken over on failure too, so the next attempt starts with the group number this one
        // ended with. An empty one does not overwrite a number already held.
        if (!order->orderGroupNo.isEmpty()) self->m_order->orderGroupNo = order->orderGroupNo;
        if (!success) {
            platform::ProgressHUD::showError(QStringLiteral("支付失败"));
            return;
        }
        self->confirmPaid();
    });
}

void ConfirmOrderViewController::payWithBalance(const QString& password) {
    ConfirmOrderModel m = *m_order;
    m.paymentChannel = PaymentChannel::kBalance;
    m.paymentAmount = m.price;
    // The password goes into this copy only; m_order, which stays with the screen, does not
    // receive it.
    m.financePassword = password;
    platform::ProgressHUD::show(QStringLiteral("支付中..."));
    QPointer<ConfirmOrderViewController> self(this);
    // An accepted request is not yet shown as a purchase: it leads to confirmPaid() like the
    // Alipay route. A refusal shows the server's reason, or "支付失败" as the fallback text.
    pay::service::payWithBalance(m, [self] { if (self) self->confirmPaid(); },
                                 [](const QJsonValue& reply) { platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("支付失败"))); }, m_entry);
}

// Success only when the server's order says it is paid.
void ConfirmOrderViewController::confirmPaid() {
    QPointer<ConfirmOrderViewController> self(this);
    platform::ProgressHUD::show(QStringLiteral("确认支付结果..."));
    // Works from the order's group id, so that has to be filled in by the time a payment reports
    // success.
    KQPayHelper::verifyOrderPaid(m_order->orderGroupId, [self](bool paid) {
        if (!self) return;
        if (!paid) {
            platform::ProgressHUD::showError(QStringLiteral("支付未完成"));
            // Without a confirmed payment the user stays on this screen; nothing is announced and
            // no result is opened.
            return;
        }
        platform::ProgressHUD::dismiss();
        announcePaid(self->m_serviceName);
        auto* result = PurchaseResultViewController::resultFor(self->m_serviceName, self->m_doctorName, self->m_fromType);
        // The finish block travels on to the result screen, where it is used once the user is
        // done.
        result->setFinishBlock(self->m_finish);
        paywidgets::push(self.data(), result);
    });
}
