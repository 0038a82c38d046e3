/*
 * Shows a gift order and pays for it from the account balance. payAction compares the stored
 * balance with the price: enough leads through the password popup to payWithPassword, too little
 * presents the recharge page with the same order. The order must be set before the view loads,
 * since its values go into the labels there. The balance is shared through KQUtils and is asked
 * for again at each appearance and after a payment.
 */
#include "pay/gift/PresentedPayViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "pay/PayService.h"
#include "pay/PayRules.h"
#include "pay/PayWidgets.h"
#include "pay/channels/PaymentChannelView.h"
#include "platform/foundation/CFormat.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/TextField.h"
#include "ui/categories/KQLabels.h"
#include "pay/gift/PresentedRechargeViewController.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>
#include <algorithm>

PresentedPayViewController::PresentedPayViewController(QObject* parent) : platform::ViewController(parent) { setHidesBottomBarWhenPushed(true); }

void PresentedPayViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("转赠支付"));
    const double W = kqtheme::screenWidth();
    auto* box = paywidgets::whiteSection(view(), QRectF(0, 79, W, 164));
    const QStringList titles = {QStringLiteral("受赠手机号"), QStringLiteral("服务医生"), QStringLiteral("服务套餐"), QStringLiteral("支付金额")};
    const QStringList values = {m_model.mobile, m_model.doctorName, m_model.serviceName, platform::cformat("%.2f元", m_model.payPrice)};
    // titles[i] belongs to values[i]. Each row sits 38 below the one before, from 12 to 126, so an
    // added row needs the box made taller and the balance and button moved down.
    for (int i = 0; i < titles.size(); ++i) {
        paywidgets::label(box, titles[i], 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(15, 12 + i * 38, 90, 18));
        paywidgets::label(box, values[i], 15, kqtheme::darkText(), QStringLiteral("giftValue%1").arg(i))->setFrame(QRectF(110, 12 + i * 38, W - 125, 18));
    }
    m_balance = paywidgets::label(view(), QString(), 13, kqtheme::rgb(153, 153, 153), QStringLiteral("giftBalance"));
    m_balance->setFrame(QRectF(15, 253, W - 30, 16));
    auto* pay = paywidgets::greenButton(view(), QStringLiteral("确认支付"), QStringLiteral("giftPayButton"));
    pay->setFrame(QRectF(15, 290, W - 30, 45));
    QPointer<PresentedPayViewController> self(this);
    pay->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->payAction(); });
    showBalance();
}

void PresentedPayViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // The balance arrives after this call has returned; if the page has been closed by then, the
    // guarded pointer makes the callback do nothing.
    QPointer<PresentedPayViewController> self(this);
    KQUtils::queryAccountBalanceWithCompleteBlock([self] { if (self) self->showBalance(); });
}

void PresentedPayViewController::showBalance() {
    if (m_balance) m_balance->setText(platform::cformat("可用余额：%.2f元", KQUtils::currentUserAccountBalance()));
}

void PresentedPayViewController::payAction() {
    // A balance equal to the price is enough, so only a real shortfall leads to the recharge page.
    if (payrules::cents(KQUtils::currentUserAccountBalance()) >= payrules::cents(m_model.payPrice)) {
        QPointer<PresentedPayViewController> self(this);
        auto askPassword = [self] {
            if (!self) return;
            auto* pop = new PayPasswordView();
            PayPasswordModel pm;
            pm.payPrice = self->m_model.payPrice;
            pop->setPayPasswordModel(pm);
            // The password is not kept in the page; it goes straight from the popup to the payment
            // call.
            pop->setCompleteBlock([self](const QString& password) { if (self) self->payWithPassword(password); });
            pop->showPopup();
        };
        // With a payment password known to exist, the popup opens at once. Otherwise the server is
        // asked first, and its yes is stored in m_model so that later taps take this short way.
        if (m_model.exitPassword) {
            askPassword();
            return;
        }
        platform::ProgressHUD::show(QStringLiteral("加载中..."));
        KQPayHelper::queryUserExistPaymentPasswordWithCompletionBlock(
            [self, askPassword](bool exists) {
                if (!exists || !self) return;
                platform::ProgressHUD::dismiss();
                self->m_model.exitPassword = true;
                askPassword();
            },
            {});
        return;
    }
    auto* recharge = new PresentedRechargeViewController();
    recharge->setServiceModel(m_model);
    // The recharge page is presented in a navigation controller of its own, which gives it a title
    // bar and lets it push further pages.
    presentViewController(new platform::NavigationController(recharge), true);
}

// On success the progress display closes first, then the balance is fetched again, and the return
// to the root page waits for the alert's button. A failure leaves the page and its order as they
// were, so the user can tap pay again.
void PresentedPayViewController::payWithPassword(const QString& password) {
    platform::ProgressHUD::show(QStringLiteral("支付中..."));
    QPointer<PresentedPayViewController> self(this);
    pay::service::payWithBalance(m_model, password,
        [self] {
            platform::ProgressHUD::dismiss();
            KQUtils::queryAccountBalanceWithCompleteBlock({});
            platform::AlertController::showAlert(QStringLiteral("转赠成功"), QString(), QStringLiteral("确定"), {}, [self](int) {
                if (self && self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
            });
        },
        [](const QJsonValue& reply) { platform::ProgressHUD::showError(KQNetWorkApi::failureText(reply, QStringLiteral("支付失败"))); }, m_entry);
}
