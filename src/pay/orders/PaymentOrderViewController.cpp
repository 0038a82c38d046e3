/*
 * Takes a bank-card payment from the entered number to a verified result. payAction checks the
 * input and books the payment, payBooked charges the card when the booking still asks for it, and
 * finish has the outcome verified before success is shown. The three steps share m_order, the
 * balance noted before booking and the bound card found when the view loaded. The order model has
 * to be set before the view loads, because the amount label is filled once. The callbacks that use
 * the screen hold it through a QPointer, since it may be closed before an answer comes.
 */
#include "pay/orders/PaymentOrderViewController.h"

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
#include "pay/wallet/RechargeViewController.h"
#include "platform/foundation/CFormat.h"
#include "pay/PayNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/TextField.h"
#include "ui/lists/UITableViewEmptyView.h"
#include "pay/orders/PurchaseResultViewController.h"
#include "pay/orders/OrderPaidNotice.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

namespace {

using orderpaid::announcePaid;

} // namespace

PaymentOrderViewController::PaymentOrderViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Builds the form and then asks for the bound cards, so m_card already exists when the answer
// arrives. The form can be used before that: until a bound card is known, payAction insists on a
// typed number.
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
        // The offer is dropped when the query failed, when no card is bound, or when the user has
        // already begun typing. In those cases m_boundCard stays empty and the typed number is the
        // only card.
        if (!self || !cards || cards->isEmpty() || !self->m_card->text().isEmpty()) return;
        self->m_boundCard = cards->first();
        // Only the placeholder changes and the field's text stays empty. That emptiness is what
        // tells payAction that the offered card is meant.
        self->m_card->setPlaceholder(self->m_boundCard.bankName + QStringLiteral(" 尾号") + self->m_boundCard.cardLast);
    });
}

// Works in two stages: local checks that stop with a message, then the booking, whose answer
// decides whether payBooked or finish runs next.
void PaymentOrderViewController::payAction() {
    const QString card = KQUtils::trimString(m_card->text());
    // An empty field is acceptable only if a bound card with an id was found; otherwise there is
    // nothing to charge.
    if (card.isEmpty() && m_boundCard.bankInfoId.isEmpty()) {
        platform::ProgressHUD::showError(QStringLiteral("请输入银行卡号"));
        return;
    }
    // Only a typed number is checked for its form. With the field empty the bound card goes by its
    // id, and there is no number to check.
    if (!card.isEmpty() && !KQUtils::isValidateBankCardNo(card)) {
        platform::ProgressHUD::showError(QStringLiteral("请输入正确的银行卡号"));
        return;
    }
    // Noted before the booking, because finish needs the figure from before the money moved. With
    // 20.00 in the wallet and a recharge of 50.00, verifyRecharge later gets 20.00 and 50.00 to
    // judge by.
    m_balanceBefore = KQUtils::currentUserAccountBalance();
    // The channel is set on a copy, so m_order stays as the caller supplied it and can be used
    // again on another press.
    ConfirmOrderModel m = m_order;
    m.paymentChannel = PaymentChannel::kBankCard;
    platform::ProgressHUD::show(QStringLiteral("创建订单中..."));
    QPointer<PaymentOrderViewController> self(this);
    // The booking and the later card payment are both given m_entry, which ties the two requests
    // to the same user entry.
    pay::service::bookDeposit(m,
        [self](const pay::service::DepositBooking& deposit) {
            if (!self) return;
            const CreateRechargeModel& booking = deposit.booking;
            // Without a trade number payBooked would have nothing to pay against, so a successful
            // reply that lacks one is treated as a failure.
            if (booking.outTradeNo.isEmpty()) {
                platform::ProgressHUD::showError(QStringLiteral("支付失败"));
                return;
            }
            // A processFinish of 0 skips the card step and goes straight to verification. With any
            // other value the card is charged first, under the trade number just booked.
            if (booking.processFinish == 0) self->finish();
            else self->payBooked(booking.outTradeNo);
        },
        [](const QJsonValue& reply) { platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("支付失败"))); }, m_entry);
}

// Charges the card for a booking that already exists. The typed number may be empty here, in which
// case the bound card's id is what identifies the card. Success does not end the payment by
// itself: it leads to finish, which has the result verified.
void PaymentOrderViewController::payBooked(const QString& tradeNo) {
    const QString card = KQUtils::trimString(m_card->text());
    platform::ProgressHUD::show(QStringLiteral("支付中..."));
    QPointer<PaymentOrderViewController> self(this);
    pay::service::payWithBankCard(tradeNo, card, m_boundCard.bankInfoId, [self] { if (self) self->finish(); },
                                 [](const QJsonValue& reply) { platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("支付失败"))); }, m_entry);
}

// The server's figures decide: a paid order, or a recharge that reached the wallet.
void PaymentOrderViewController::finish() {
    // Both verifications report through the same done callback, which holds the screen weakly
    // because the answer may come after the user has left.
    QPointer<PaymentOrderViewController> self(this);
    auto done = [self](bool paid) {
        if (!self) return;
        // The screen stays open with its input intact, so the user can try again from here.
        if (!paid) {
            platform::ProgressHUD::showError(QStringLiteral("支付未完成"));
            return;
        }
        platform::ProgressHUD::dismiss();
        // A paid order is announced before the result screen opens, and the result screen gets its
        // finish block before it is pushed. If m_finish is empty, that screen falls back to
        // returning the stack to its root.
        if (self->m_order.bankCardPaymentFromType == BankCardPaymentFrom::kOrder) {
            announcePaid(self->m_serviceName);
            auto* result = PurchaseResultViewController::resultFor(self->m_serviceName, self->m_doctorName, self->m_fromType);
            result->setFinishBlock(self->m_finish);
            paywidgets::push(self.data(), result);
            return;
        }
        platform::AlertController::showAlert(QStringLiteral("充值成功"), QString(), QStringLiteral("确定"), {}, [self](int) {
            // Checked again here, because the alert waits for the user and the screen may be gone
            // by the time it is answered.
            if (self) RechargeViewController::returnToOpener(self->navigationController());
        });
    };
    // An order is verified by its group id. Everything else counts as a recharge, which has no
    // such group and is verified from the balance before and the amount paid.
    if (m_order.bankCardPaymentFromType == BankCardPaymentFrom::kOrder) KQPayHelper::verifyOrderPaid(m_order.orderGroupId, done);
    else KQPayHelper::verifyRecharge(m_balanceBefore, m_order.paymentAmount, done);
}
