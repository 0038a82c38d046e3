/*
 * Shows that a purchase succeeded and leads the user out of the purchase screens. resultFor builds
 * the screen with its texts, and the caller may add a finish block before pushing it. Loading the
 * view fills the labels once, fetches waiting chat events and schedules the notification check.
 * The back button and the done button both end in finishAction, which runs the finish block or,
 * without one, returns the stack to its root.
 */
#include "pay/orders/PurchaseResultViewController.h"
#include "chat/ChatService.h"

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

PurchaseResultViewController::PurchaseResultViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Fills in the texts before the screen can be shown, because viewDidLoad reads them once. The
// finish block is not set here; a caller that wants its own way back sets it on the returned
// object. The screen has no parent at this point, so the caller has to put it on a navigation
// stack.
PurchaseResultViewController* PurchaseResultViewController::resultFor(const QString& serviceName, const QString& doctorName,
                                                                       qint64 fromType) {
    auto* result = new PurchaseResultViewController();
    result->setServiceName(serviceName);
    result->setDoctorName(doctorName);
    result->setFromType(fromType);
    return result;
}

// The labels are built once from the values set beforehand, so later setter calls do not change
// what is shown. The notification check runs a second later through a lambda that captures
// nothing, so it does not depend on this screen still existing.
void PurchaseResultViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("购买成功"));
    const double W = kqtheme::screenWidth();
    // Back returns to the screen the purchase started from.
    QPointer<PurchaseResultViewController> self(this);
    // Replaces the ordinary back button. A plain pop would show the payment form again, already
    // paid, whereas finishAction takes the same way out as the done button.
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] { if (self) self->finishAction(); }, this, this));
    auto* title = paywidgets::label(view(), QStringLiteral("支付成功"), 20, kqtheme::appGreen(), QStringLiteral("purchaseResultTitle"));
    title->setTextAlignment(Qt::AlignHCenter);
    title->setFrame(QRectF(15, 110, W - 30, 26));
    // The doctor's line is added only when there is a name. With service "A" and doctor "B" the
    // text has two lines, "您已成功购买A" and "服务医生：B"; without a doctor it is the first line alone.
    QString detail = QStringLiteral("您已成功购买") + m_serviceName;
    if (!m_doctorName.isEmpty()) detail += QStringLiteral("\n服务医生：") + m_doctorName;
    auto* text = paywidgets::label(view(), detail, 15, kqtheme::darkText(), QStringLiteral("purchaseResultDetail"));
    // The text may contain a line break, so the label must not be held to a single line.
    text->setNumberOfLines(0);
    text->setTextAlignment(Qt::AlignHCenter);
    text->setFrame(QRectF(15, 150, W - 30, 44));
    auto* done = paywidgets::greenButton(view(), QStringLiteral("完成"), QStringLiteral("purchaseResultDone"));
    done->setFrame(QRectF(15, 230, W - 30, 45));
    done->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->finishAction(); });
    // The new service's conversation is waiting among the events not yet received: pull them now so
    // that it is in the message centre when the user gets there.
    chat::service::queryUnrecievedEventWithCompletionBlock(nullptr);
    // The service talks to the user through notifications: remind them if those are off.
    KQUtils::executeMainQueue([] { KQMessageCenterManager::checkRemoteNotificationStatus(); }, 1.0);
}

// The shared exit for both buttons. Off a navigation stack there is nowhere to go, so it does
// nothing.
void PurchaseResultViewController::finishAction() {
    platform::NavigationController* nav = navigationController();
    if (!nav) return;
    if (m_finish) {
        // Copied first: the block may take this screen off the stack.
        const auto finish = m_finish;
        // From here on only locals are used: once the block has run, this object and its m_finish
        // may no longer exist.
        finish(nav);
        return;
    }
    nav->popToRootViewControllerAnimated(true);
}
