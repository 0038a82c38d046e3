/*
 * Recharges the account by the amount still missing for a gift, through Alipay or a bank card.
 * That amount is not stored: the label, the channel view and each recharge order ask shortfall()
 * again, which works from the gift's price and the current balance. Alipay is paid from this
 * screen and then verified, while the card route hands its order to a PaymentOrderViewController.
 * The service model has to be set before the view loads, because the amounts on screen are filled
 * in once there.
 */
#include "pay/gift/PresentedRechargeViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayService.h"
#include "pay/PayRules.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/orders/PaymentOrderViewController.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "ui/categories/KQLabels.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <algorithm>

PresentedRechargeViewController::PresentedRechargeViewController(QObject* parent) : platform::ViewController(parent) {}

// The progress display is reached through static calls and does not belong to this screen, so a
// message still up could outlive it without this dismissal.
PresentedRechargeViewController::~PresentedRechargeViewController() { platform::ProgressHUD::dismiss(); }

double PresentedRechargeViewController::shortfall() const {
    return payrules::shortfall(m_model.payPrice, KQUtils::currentUserAccountBalance());
}

void PresentedRechargeViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("账号充值"));
    platform::View::setBackgroundColor(view(), paywidgets::pageBackground());
    QPointer<PresentedRechargeViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (!self) return;
        // With a navigation controller the whole stack around this screen is dismissed; without
        // one the screen dismisses itself.
        platform::ViewController* shown = self->navigationController() ? static_cast<platform::ViewController*>(self->navigationController()) : self.data();
        shown->dismissViewControllerAnimated(true);
    }, this, this));
    const double W = kqtheme::screenWidth();
    auto* row = paywidgets::whiteSection(view(), QRectF(0, 79, W, 48));
    paywidgets::label(row, QStringLiteral("金额"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(18, 16.5, 30, 15));
    m_price = paywidgets::label(row, platform::cformat("%.1f元", shortfall()), 15, kqtheme::rgb(250, 128, 47), QStringLiteral("shortfallLabel"));
    m_price->setFrame(QRectF(77, 16.5, 150, 15));
    row->show();
    m_channels = new PaymentChannelView({PaymentChannel::kAlipay, PaymentChannel::kBankCard}, view());
    m_channels->move(0, 79 + 48 + 25);
    m_channels->setPaymentAmount(shortfall());
    m_channels->show();
    m_channels->setPayActionBlock([self](int channel) {
        if (!self) return;
        if (channel == PaymentChannel::kAlipay) self->aliPayAction();
        else if (channel == PaymentChannel::kBankCard) self->unionPayAction();
    });
}

// Both routes build their order here, so type, amount and origin are set alike and only the
// channel differs.
ConfirmOrderModel PresentedRechargeViewController::rechargeOrder(int channel) const {
    ConfirmOrderModel m;
    m.rechargeType = 1;
    m.paymentChannel = channel;
    m.paymentAmount = shortfall();
    m.bankCardPaymentFromType = BankCardPaymentFrom::kGiftShortfall;
    return m;
}

void PresentedRechargeViewController::aliPayAction() {
    auto order = std::make_shared<ConfirmOrderModel>(rechargeOrder(PaymentChannel::kAlipay));
    if (order->paymentAmount <= 0) return;
    // Read before the payment starts, since verifyRecharge needs the old balance next to the
    // amount. With 20 in the account and 15 to recharge it is given 20 and 15, even if the
    // session's balance has changed by then.
    const double before = KQUtils::currentUserAccountBalance(), amount = order->paymentAmount;
    QPointer<PresentedRechargeViewController> self(this);
    m_channels->aliPayWithOrderModel(order, [self, before, amount](bool success) {
        if (!success) {
            platform::ProgressHUD::showError(QStringLiteral("支付失败"));
            return;
        }
        // A success from the channel is not yet the end: the user is told so only once the
        // recharge is found to have arrived.
        KQPayHelper::verifyRecharge(before, amount, [self](bool arrived) {
            if (!arrived) {
                platform::ProgressHUD::showError(QStringLiteral("支付未完成"));
                return;
            }
            platform::AlertController::showAlert(QStringLiteral("支付成功"), QString(), QStringLiteral("确定"), {}, {});
            // The alert does not depend on this screen, but the return to the root does, so it is
            // skipped if the screen has gone meanwhile.
            if (self && self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
        });
    });
}

void PresentedRechargeViewController::unionPayAction() {
    auto* card = new PaymentOrderViewController();
    card->setConfirmOrderModel(rechargeOrder(PaymentChannel::kBankCard));
    paywidgets::push(this, card);
}
