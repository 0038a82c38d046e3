/*
 * Takes an amount of money and pays it into the wallet through Alipay or a bank card. viewDidLoad
 * ties the text field to the channel view, so each edit passes the parsed amount on and a tap on
 * the pay button ends in payWithChannel. The bank card route hands a filled order to another
 * screen, while the Alipay route stays here, compares the balance with the one before payment and
 * then returns to the opener.
 */
#include "pay/wallet/RechargeViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "pay/PayService.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "pay/wallet/BankCardsViewController.h"
#include "pay/orders/PaymentOrderViewController.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/util/KQViewHelpers.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QLinearGradient>
#include <cmath>
#include <utility>
#include <QPainter>

RechargeViewController::RechargeViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Returns the pushed screen, or null without a navigation controller; in that case the new screen
// is deleted, as nothing would own it.
RechargeViewController* RechargeViewController::showRechargeViewInNavigationController(platform::NavigationController* nav) {
    auto* screen = new RechargeViewController();
    if (!nav) {
        delete screen;
        return nullptr;
    }
    nav->pushViewController(screen, true);
    return screen;
}

// Searches from the top of the stack for the nearest recharge screen and pops to the one beneath
// it. With wallet, recharge, order as the stack, index 1 matches and index 0 becomes visible.
// Index 0 is not tested because nothing lies below it.
void RechargeViewController::returnToOpener(platform::NavigationController* nav) {
    if (!nav) return;
    const QList<platform::ViewController*> stack = nav->viewControllers();
    for (qsizetype i = stack.size() - 1; i > 0; --i) {
        if (qobject_cast<RechargeViewController*>(stack.at(i))) {
            nav->popToViewController(stack.at(i - 1), true);
            return;
        }
    }
    nav->popToRootViewControllerAnimated(true);
}

// Text that does not parse, such as an empty field or a lone dot, counts as 0, so callers need
// only one test for a missing amount.
double RechargeViewController::enteredAmount() const {
    bool ok = false;
    const double v = KQUtils::trimString(m_amount->text()).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

void RechargeViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("充值"));
    const double W = kqtheme::screenWidth();
    auto* row = paywidgets::whiteSection(view(), QRectF(0, 79, W, 48));
    paywidgets::label(row, QStringLiteral("金额"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(18, 16.5, 30, 15));
    m_amount = new platform::TextField(row);
    m_amount->setObjectName(QStringLiteral("rechargeAmountField"));
    m_amount->setPlaceholder(QStringLiteral("请输入充值金额"));
    m_amount->setKeyboardType(platform::KeyboardType::DecimalPad);
    // An amount of money: yuan with at most two decimals, nothing else gets in.
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}(\\.\\d{0,2})?")), m_amount));
    m_amount->setFrame(QRectF(77, 9, W - 95, 30));
    m_channels = new PaymentChannelView({PaymentChannel::kAlipay, PaymentChannel::kBankCard}, view());
    m_channels->move(0, 79 + 48 + 25);
    m_channels->show();
    // Becomes null when the screen is destroyed, which lets the handlers below do nothing instead
    // of touching a dead object.
    QPointer<RechargeViewController> self(this);
    // 确认支付 stays tappable without an amount: the tap says what is missing.
    auto showAmount = [self] {
        if (!self) return;
        self->m_channels->setPaymentAmount(self->enteredAmount());
        self->m_channels->paymentButton()->setEnabled(true);
    };
    // Run once by hand, since the text handler fires only on later edits and the channel view
    // needs its starting amount of 0.
    showAmount();
    m_amount->setTextChangedHandler([showAmount](platform::TextField*) { showAmount(); });
    m_channels->setPayActionBlock([self](int channel) { if (self) self->payWithChannel(channel); });
}

void RechargeViewController::payWithChannel(int channel) {
    const double amount = enteredAmount();
    // An empty field and a typed zero such as 0.00 both arrive here as 0; the trimmed text decides
    // which message is shown.
    if (amount <= 0) {
        platform::ProgressHUD::showError(KQUtils::trimString(m_amount->text()).isEmpty() ? QStringLiteral("请输入充值金额")
                                                                                       : QStringLiteral("充值金额必须大于0元"));
        return;
    }
    auto order = std::make_shared<ConfirmOrderModel>();
    order->rechargeType = 1;
    order->paymentAmount = amount;
    order->bankCardPaymentFromType = BankCardPaymentFrom::kWalletRecharge;
    if (channel == PaymentChannel::kBankCard) {
        order->paymentChannel = PaymentChannel::kBankCard;
        auto* card = new PaymentOrderViewController();
        card->setConfirmOrderModel(*order);
        paywidgets::push(this, card);
        return;
    }
    // A channel other than these two is ignored without a message.
    if (channel != PaymentChannel::kAlipay) return;
    order->paymentChannel = PaymentChannel::kAlipay;
    // Read before the payment starts, because verifyRecharge needs the old balance and the amount
    // to judge whether the money arrived.
    const double before = KQUtils::currentUserAccountBalance();
    QPointer<RechargeViewController> self(this);
    m_channels->aliPayWithOrderModel(order, [self, before, amount](bool success) {
        // Success reported by the channel is not taken as final; it only starts the balance check
        // below.
        if (!success) {
            platform::ProgressHUD::showError(QStringLiteral("支付失败"));
            return;
        }
        platform::ProgressHUD::show(QStringLiteral("确认支付结果..."));
        KQPayHelper::verifyRecharge(before, amount, [self](bool arrived) {
            if (!arrived) {
                platform::ProgressHUD::showError(QStringLiteral("支付未完成"));
                return;
            }
            platform::ProgressHUD::dismiss();
            platform::AlertController::showAlert(QStringLiteral("支付成功"), QString(), QStringLiteral("确定"), {}, {});
            // Only the navigation depends on the screen, so the alert above appears even if the
            // screen has gone meanwhile.
            if (self) returnToOpener(self->navigationController());
        });
    });
}
