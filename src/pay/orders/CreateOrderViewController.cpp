/*
 * Builds the order screen of the asthma management service, lets the user pick who serves, and
 * books the order. The choice lives in a doctor id, a team id and a display name; the two setters
 * keep the ids exclusive and showServer turns the three into the button's title. Submitting sends
 * the ids with the prepaid card's id, and the reply leads either to the payment confirmation or
 * straight to the purchase result. The card is read when the view loads, so it has to be set
 * before then for its name to appear.
 */
#include "pay/orders/CreateOrderViewController.h"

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
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/orders/PurchaseResultViewController.h"
#include "ui/util/KQViewHelpers.h"

#include <QJsonArray>

CreateOrderViewController::CreateOrderViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// Lays out three rows at y 12, 56 and 100 in a box 132 high. The doctor button is 44 high from y
// 88, so its middle (110) falls on the third row's text while the tap area reaches the bottom of
// the box. showServer runs once the button exists, which brings up a choice made before the view
// loaded.
void CreateOrderViewController::viewDidLoad() {
    paywidgets::setUpScreen(this, QStringLiteral("确认订单"));
    const double W = kqtheme::screenWidth();
    auto* box = paywidgets::whiteSection(view(), QRectF(0, 79, W, 132));
    paywidgets::label(box, QStringLiteral("购买服务"), 15, kqtheme::rgb(153, 153, 153))->setFrame(QRectF(15, 12, 80, 18));
    paywidgets::label(box, QStringLiteral("哮喘管理服务"), 15, kqtheme::darkText(), QStringLiteral("planOrderService"))->setFrame(QRectF(100, 12, W - 115, 18));
    const QString card = m_prepaidCard.cardName;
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
    // The handlers hold a guarded pointer, so a tap or reply that arrives after the screen is gone
    // does nothing to it.
    QPointer<CreateOrderViewController> self(this);
    m_chooseDoctor->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->chooseDoctorAction(); });
    m_submit->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) { if (self) self->submitAction(); });
}

// Clears the team id so that an order names one server. The name is replaced together with the id,
// otherwise the button would show the previous choice.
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
    // The setters may run before viewDidLoad has made the button; the values are kept and shown
    // later.
    if (!m_chooseDoctor) return;
    const bool chosen = !m_doctorId.isEmpty() || !m_doctorTeamId.isEmpty();
    // A name wins. An id set without a name, as through the doctorId property, reads 已选择, and with
    // neither the button shows its prompt. Both nameless cases are grey.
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

// Books the order with whichever id is set. The button is switched off until the reply and comes
// back on in both callbacks, so one tap gives one request and a failed order can be sent again.
void CreateOrderViewController::submitAction() {
    const QString cardId = m_prepaidCard.prepaidCardId;
    paywidgets::setButtonActive(m_submit, false);
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<CreateOrderViewController> self(this);
    pay::service::asthmaOrder(m_doctorTeamId, m_doctorId, cardId,
        [self](const PlanOrderRecord& booked) {
            // Dismissed before the check on self, because the progress display is not part of this
            // screen and must go even when the screen has.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            paywidgets::setButtonActive(self->m_submit, true);
            // A nonzero needPay means money is still owed, so the booked order goes on to
            // confirmation. With 0, for instance, the result screen follows at once.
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
        }, m_entry);
}
