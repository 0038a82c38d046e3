/*
 * Handles the payment step of an order: choosing a channel, paying through the payment client,
 * asking for the balance password, and confirming the result with the server. PaymentChannelView
 * keeps one checked channel, which row taps change and the pay button passes to the owner's
 * callback. An Alipay payment is first booked with the server, and the signed string that comes
 * back goes to the client. A balance payment first checks that a payment password exists and then
 * opens the pop-up, which hands back the typed text. Replies can arrive after a view has gone, so
 * closures that touch views hold guarded pointers.
 */
#include "pay/channels/PaymentChannelView.h"

#include "core/route/AccountRoutes.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/util/KQViewOwners.h"
#include "pay/PayService.h"
#include "pay/PayRules.h"
#include "core/session/KQUtilsUser.h"
#include "platform/foundation/CFormat.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

// ---- payment helper ----

void KQPayHelper::alipayWithOrder(const KQPayOrder* order, std::function<void(bool)> completion) {
    // This return is silent, so a caller that needs an answer must test the string first, as
    // aliPayWithOrderModel does.
    if (!order || order->alipaySign.isEmpty()) return;
    // The client is shared, so the current user's token is set before each payment instead of
    // relying on one left from an earlier call.
    platform::PaymentClient::shared().setPayerCredential(KQUtils::currentAccessToken());
    platform::PaymentClient::shared().payOrder(order->alipaySign, QStringLiteral("ksqxnimb"),
                                               [completion](const QVariantMap& result) {
                                                   // This is the client's own result; verifyOrderPaid
                                                   // is the way to get the server's answer.
                                                   if (completion) completion(payrules::isAlipaySuccess(result));
                                               });
}

void KQPayHelper::queryUserExistPaymentPasswordWithCompletionBlock(std::function<void(bool)> completion,
                                                                   std::function<void(const QJsonValue&)> failure) {
    pay::service::queryUserExistPaymentPW(
        [completion](bool exists) {
            if (exists) {
                if (completion) completion(true);
                return;
            }
            // The caller hears false before the offer appears and is not called again if the user
            // then sets a password, so the payment has to be started anew.
            if (completion) completion(false);
            platform::ProgressHUD::dismiss();
            platform::AlertController::showAlert(QString(), QStringLiteral("您还未设置支付密码，请设置"), QStringLiteral("取消"),
                                                 {QStringLiteral("设置")}, [](int index) {
                if (index != 1) return;
                // This helper has no view of its own, so it pushes onto whichever navigation
                // controller is displayed when the button is tapped.
                route::push(KQUtils::displayedNavigationController(), route::make(SetupPasswordRoute{.passwordType = 1}));
            });
        },
        [failure](const QJsonValue& reply) {
            // The error message is shown here; the failure callback is optional and only has to do
            // the caller's own work.
            platform::ProgressHUD::showError(QStringLiteral("加载失败"));
            if (failure) failure(reply);
        });
}

void KQPayHelper::verifyOrderPaid(const QString& orderGroupId, std::function<void(bool)> done) {
    // Without an id there is nothing to ask about, so the answer is false and no request is sent.
    if (orderGroupId.isEmpty()) {
        if (done) done(false);
        return;
    }
    // A failed request also answers false, so false means "not confirmed as paid" and not "known
    // to be unpaid".
    pay::service::queryOrderList(orderGroupId,
        [done, orderGroupId](const QList<OrderListModel>& groups) {
            // Stays false when the reply does not contain the requested group.
            bool paid = false;
            for (const OrderListModel& g : groups) {
                if (g.orderGroupId != orderGroupId) continue;
                bool number = false;
                // toLongLong returns 0 for text such as "abc"; the flag keeps that 0 from being
                // judged as a real status.
                const qint64 status = g.status.trimmed().toLongLong(&number);
                paid = number && payrules::isPaidStatus(status);
            }
            if (done) done(paid);
        },
        [done](const QJsonValue&) { if (done) done(false); });
}

void KQPayHelper::verifyRecharge(double before, double amount, std::function<void(bool)> done) {
    // The callback carries no figure, so the balance is read from KQUtils inside it, after the
    // query has completed.
    KQUtils::queryAccountBalanceWithCompleteBlock([before, amount, done] {
        // Compared in cents because doubles do not add exactly: 0.1 + 0.2 is slightly more than
        // 0.3, while 10 + 20 cents is 30. A larger rise than expected also counts as arrived.
        const bool arrived = payrules::cents(KQUtils::currentUserAccountBalance()) >= payrules::cents(before) + payrules::cents(amount);
        if (done) done(arrived);
    });
}

// ---- channel row ----

PaymentChannelCell::PaymentChannelCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("PaymentChannelCellId"), parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_icon = new platform::ImageView(contentView());
    m_title = new platform::Label(contentView());
    m_title->setFont(ThemeFont::ThemeFont15());
    m_title->setTextColor(kqtheme::darkText());
    m_subtitle = new platform::Label(contentView());
    m_subtitle->setFont(ThemeFont::ThemeFont12());
    m_subtitle->setTextColor(kqtheme::rgb(153, 153, 153));
    m_check = new platform::ImageView(contentView());
    // Gives the check image its unselected picture, since nothing else has set one yet.
    setChecked(false);
}

void PaymentChannelCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double w = width();
    platform::View::setFrame(m_icon, QRectF(15, 14, 30, 30));
    // At a width of 375 the texts run from 58 to 313, which keeps them clear of the check mark at
    // 338 to 360.
    m_title->setFrame(QRectF(58, 11, w - 120, 18));
    m_subtitle->setFrame(QRectF(58, 32, w - 120, 15));
    platform::View::setFrame(m_check, QRectF(w - 37, 18, 22, 22));
}

void PaymentChannelCell::setPaymentChannel(int channel) {
    payrules::ChannelRow row;
    // A channel with no row data, such as the -1 that cellForRow passes for a row out of range,
    // leaves the cell unchanged.
    if (!payrules::channelRow(channel, KQUtils::currentUserAccountBalance(), row)) return;
    m_channel = channel;
    setObjectName(QStringLiteral("paymentChannel%1").arg(channel));
    // Indexed by channel number, so the order must follow the channel constants, and a new channel
    // needs its own entry or the lookup runs past the end.
    static const char* const kChannelIcons[] = {"aliPay", "unionPay", "balancePay"};
    m_icon->setImage(kqtheme::imageNamed(QLatin1String(kChannelIcons[channel])));
    m_title->setText(row.title);
    m_subtitle->setText(row.subtitle);
    // The balance known so far is already in the subtitle; this asks for a fresh one and replaces
    // the text when it comes.
    if (channel == PaymentChannel::kBalance) showBalance();
}

void PaymentChannelCell::showBalance() {
    QPointer<PaymentChannelCell> self(this);
    KQUtils::queryAccountBalanceWithCompleteBlock([self] {
        // While the query ran, the cell may have been destroyed or reused for another channel;
        // without this test the balance would be written into the wrong row.
        if (!self || self->m_channel != PaymentChannel::kBalance) return;
        payrules::ChannelRow row;
        payrules::channelRow(PaymentChannel::kBalance, KQUtils::currentUserAccountBalance(), row);
        self->m_subtitle->setText(row.subtitle);
    });
}

void PaymentChannelCell::setChecked(bool checked) {
    m_checked = checked;
    m_check->setImage(kqtheme::imageNamed(checked ? QStringLiteral("paymentChannelCheckSel") : QStringLiteral("inquiry_check_no")));
}

// ---- channel view ----

PaymentChannelView::PaymentChannelView(const QList<int>& channels, QWidget* parent) : QWidget(parent), m_channels(channels) {
    setObjectName(QStringLiteral("paymentChannelView"));
    const double w = kqtheme::screenWidth();
    // 58 for each row plus 90 for the button area. Two channels give 206: the table takes 116, the
    // button runs from 176 to 221, and the widget is made 221 high.
    m_viewSize = QSizeF(w, double(channels.size()) * 58 + 90);
    // The button hangs 15 points below the reported size (its top lies 60 under the table); the
    // widget itself is that much taller so that it is not cut off.
    platform::View::setFrame(this, QRectF(0, 0, w, m_viewSize.height() + 15));
    platform::View::setBackgroundColor(this, Qt::transparent);
    m_table = new platform::TableView(this);
    platform::View::setBackgroundColor(m_table, Qt::white);
    // The table is exactly as tall as its rows, so there is nothing to scroll.
    m_table->setScrollEnabled(false);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    platform::View::setFrame(m_table, QRectF(0, 0, w, m_viewSize.height() - 90));
    KQUtils::processTableView(m_table);
    m_button = new platform::Button(this);
    m_button->setObjectName(QStringLiteral("paymentButton"));
    m_button->setTitleFont(ThemeFont::fontWithSize(17));
    m_button->setBackgroundColor(kqtheme::appGreen());
    m_button->setTitleColor(Qt::white);
    m_button->setTitle(QStringLiteral("确认支付"));
    m_button->setCornerRadius(4);
    m_button->setFrame(QRectF(15, m_viewSize.height() - 90 + 60, w - 30, 45));
    QPointer<PaymentChannelView> self(this);
    m_button->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->payAction(); });
    m_table->reloadData();
}

void PaymentChannelView::setPaymentAmount(double amount) {
    m_amount = amount;
    m_button->setTitle(platform::cformat("%.1f元 确认支付", amount));
    // Nothing can be paid for zero or a negative amount. Until this method is first called, the
    // button keeps the plain title from the constructor.
    m_button->setEnabled(amount > 0);
}

void PaymentChannelView::payAction() {
    // Passes -1 if no row has been built or chosen yet.
    if (m_payAction) m_payAction(m_checked);
}

platform::TableViewCell* PaymentChannelView::cellForRow(platform::TableView& table, platform::IndexPath path) {
    // The identifier must equal the one PaymentChannelCell gives its base class, or no cell would
    // be found for reuse.
    auto* cell = qobject_cast<PaymentChannelCell*>(table.dequeueReusableCell(QStringLiteral("PaymentChannelCellId")));
    if (!cell) cell = new PaymentChannelCell();
    cell->setPaymentChannel(m_channels.value(path.row, -1));
    // The first row becomes the default only while nothing is checked, so a later reload keeps the
    // user's choice.
    if (path.row == 0 && m_checked < 0) m_checked = cell->paymentChannel();
    // Set on each pass because a reused cell may still carry the check mark of its former row.
    cell->setChecked(cell->paymentChannel() == m_checked);
    return cell;
}

void PaymentChannelView::didSelectRow(platform::TableView& table, platform::IndexPath path) {
    selectChannelAt(path.row);
    table.deselectRow(path, true);
}

void PaymentChannelView::selectChannelAt(int row) {
    // This method is public and can be called without a table tap, so the row is checked before it
    // indexes the list.
    if (row < 0 || row >= m_channels.size()) return;
    m_checked = m_channels[row];
    // Updates every visible cell, which also clears the old mark. Cells that are not visible get
    // theirs from cellForRow when they are built.
    for (platform::TableViewCell* c : m_table->visibleCells())
        if (auto* cell = qobject_cast<PaymentChannelCell*>(c)) cell->setChecked(cell->paymentChannel() == m_checked);
}

// The order is shared because the reply handler writes the group number into it; the captured
// pointer keeps it alive until the server answers.
void PaymentChannelView::aliPayWithOrderModel(std::shared_ptr<ConfirmOrderModel> order, std::function<void(bool)> completeBlock) {
    if (!order) {
        if (completeBlock) completeBlock(false);
        return;
    }
    // Dismissed below only when there is something to pay. On the failure paths it is left to
    // completeBlock to replace or dismiss it.
    platform::ProgressHUD::show(QStringLiteral("创建订单中..."));
    pay::service::bookDeposit(*order,
        [order, completeBlock](const pay::service::DepositBooking& deposit) {
            const CreateRechargeModel& booking = deposit.booking;
            // The group number is the number, not the id the order is known by.
            if (deposit.orderGroupNo) order->orderGroupNo = *deposit.orderGroupNo;
            if (booking.alipayRequestParam.isEmpty()) {
                // Nothing the payment client could pay: a failure, never a silent stop.
                if (completeBlock) completeBlock(false);
                return;
            }
            platform::ProgressHUD::dismiss();
            KQPayOrder pay;
            pay.tradeNO = booking.outTradeNo;
            pay.productName = booking.subject;
            pay.amount = booking.total_fee;
            pay.notifyURL = booking.alipayAsynNotifyUrl;
            pay.alipaySign = booking.alipayRequestParam;
            // Passing the address of a local is fine here because alipayWithOrder reads the signed
            // string before it returns and does not keep the pointer.
            KQPayHelper::alipayWithOrder(&pay, completeBlock);
        },
        [completeBlock](const QJsonValue&) { if (completeBlock) completeBlock(false); });
}

// ---- payment password ----

PayPasswordView::PayPasswordView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("payPasswordView"));
    const double w = kqtheme::screenWidth() - 40;
    // Leaves a margin of 20 on both sides: a screen 375 wide gives a view 335 wide. The vertical
    // place comes from positionY when the pop-up is shown.
    platform::View::setFrame(this, QRectF(20, 0, w, 210));
    platform::View::setBackgroundColor(this, Qt::white);
    auto* title = new platform::Label(QStringLiteral("请输入支付密码"), this);
    title->setFont(ThemeFont::ThemeFont16());
    title->setTextColor(kqtheme::darkText());
    title->setTextAlignment(Qt::AlignHCenter);
    title->setFrame(QRectF(40, 15, w - 80, 20));
    m_close = new platform::Button(this);
    m_close->setObjectName(QStringLiteral("payPasswordCancel"));
    m_close->setTitle(QStringLiteral("取消"));
    m_close->setTitleColor(kqtheme::rgb(153, 153, 153));
    m_close->setTitleFont(ThemeFont::ThemeFont14());
    m_close->setFrame(QRectF(w - 50, 10, 40, 30));
    m_price = new platform::Label(this);
    m_price->setObjectName(QStringLiteral("payPasswordPrice"));
    m_price->setFont(ThemeFont::fontWithSize(22));
    m_price->setTextColor(kqtheme::darkText());
    m_price->setTextAlignment(Qt::AlignHCenter);
    m_price->setFrame(QRectF(15, 48, w - 30, 28));
    m_warning = new platform::Label(this);
    m_warning->setFont(ThemeFont::ThemeFont12());
    m_warning->setTextColor(kqtheme::rgb(255, 76, 76));
    m_warning->setTextAlignment(Qt::AlignHCenter);
    m_warning->setFrame(QRectF(15, 80, w - 30, 15));
    m_field = new platform::TextField(this);
    m_field->setObjectName(QStringLiteral("payPasswordField"));
    m_field->setSecureTextEntry(true);
    m_field->setMaxLength(6);
    m_field->setPlaceholder(QStringLiteral("6位数字支付密码"));
    m_field->setKeyboardType(platform::KeyboardType::NumberPad);
    m_field->setBorderStyleNone(false);
    m_field->setFrame(QRectF(15, 102, w - 30, 40));
    m_pay = new platform::Button(this);
    m_pay->setObjectName(QStringLiteral("payPasswordPay"));
    m_pay->setTitle(QStringLiteral("确认支付"));
    m_pay->setTitleColor(Qt::white);
    m_pay->setBackgroundColor(kqtheme::appGreen());
    m_pay->setCornerRadius(4);
    m_pay->setFrame(QRectF(15, 155, w - 30, 42));
    QPointer<PayPasswordView> self(this);
    m_pay->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->payAction(); });
    m_close->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->cancelAction(); });
}

void PayPasswordView::setPayPasswordModel(const PayPasswordModel& m) {
    m_price->setText(platform::cformat("￥%.2f", m.payPrice));
    m_warning->setText(m.warning);
    // A model without a title resets the button to the default, so a title from an earlier model
    // does not remain.
    m_pay->setTitle(m.actionTitle.isEmpty() ? QStringLiteral("确认支付") : m.actionTitle);
}

void PayPasswordView::askForBalancePayment(QPointer<QObject> owner, double price,
                                           std::function<void(const QString&)> done, const QString& actionTitle) {
    // The failure callback is left empty because the helper shows the loading error itself and
    // tests the callback before calling it.
    KQPayHelper::queryUserExistPaymentPasswordWithCompletionBlock(
        [owner, price, done = std::move(done), actionTitle](bool exists) {
            // On false the helper has already offered to set a password, so there is nothing left
            // to show here.
            if (!owner || !exists) return;
            platform::ProgressHUD::dismiss();
            auto* pop = new PayPasswordView();
            PayPasswordModel pm;
            pm.payPrice = price;
            pm.paymentChannel = PaymentChannel::kBalance;
            pm.actionTitle = actionTitle;
            pop->setPayPasswordModel(pm);
            // No cancel callback is set on this path, so cancelling just closes the pop-up and
            // `done` is not called.
            pop->setCompleteBlock(done);
            pop->showPopup();
        },
        {});
}

void PayPasswordView::showPopup() {
    KQPopupViewManager& popup = KQPopupViewManager::sharedInstance();
    popup.setPositionY(positionY(), false, true, 0);
    popup.pushView(this);
    // Focus is requested last, after the field has been placed in the pop-up.
    m_field->becomeFirstResponder();
}

void PayPasswordView::closeView() {
    KQPopupViewManager& popup = KQPopupViewManager::sharedInstance();
    // Pops only when this view sits inside the pop-up being shown; otherwise popView would close
    // something else. A view used outside the manager is hidden instead.
    if (popup.isShown() && popup.isAncestorOf(this)) popup.popView();
    else hide();
}

void PayPasswordView::payAction() {
    // Read before the clear below, which keeps the password from staying in the field after the
    // view closes.
    const QString password = m_field->text().trimmed();
    m_field->clear();
    // Copied to a local because closing may destroy this view; after closeView no member is
    // touched. Closing first also lets the callback open another pop-up without this one in the
    // way.
    auto complete = m_complete;
    closeView();
    if (complete) complete(password);
}

void PayPasswordView::cancelAction() {
    m_field->clear();
    // Same order as in payAction: copy the callback, close, then call it without using members.
    auto cancel = m_cancel;
    closeView();
    if (cancel) cancel();
}
