/*
 * Sells the plan by embedding its detail screen as a child that fills this one, and by a static
 * order call that needs no instance. Loading the view copies the doctor, team and running service
 * into the detail, then requests the offers; the first offer is handed to the detail. Appearance
 * changes are passed to the child by hand, in begin and end pairs. An order leads either to the
 * confirmation screen or back to the root of the stack. Handlers that touch screens, stacks or
 * buttons hold them through QPointer, since these may be gone when the reply arrives.
 */
#include "pay/PurchaseRehabilitationViewController.h"

#include "pay/RehabilitationDetailViewController.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "pay/PayService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQViewOwners.h"
#include <QJsonArray>
#include <QJsonObject>
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/SaveGuard.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"


// Set here so that the bottom bar is hidden whoever pushes the screen.
PurchaseRehabilitationViewController::PurchaseRehabilitationViewController(QObject* parent) : platform::ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

// The screen is created without a parent, so the caller has to push it or otherwise take
// ownership. The team fields stay empty, which makes the later offer request one for the doctor.
PurchaseRehabilitationViewController* PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorId(
    const QString& doctorId, const QString& doctorName, qint64 doingServiceType) {
    auto* vc = new PurchaseRehabilitationViewController();
    vc->setDoctorId(doctorId);
    vc->setDoctorName(doctorName);
    vc->setDoingServiceType(doingServiceType);
    return vc;
}

// The team counterpart: the doctor fields stay empty, so the offers are requested for the team
// alone.
PurchaseRehabilitationViewController* PurchaseRehabilitationViewController::purchaseRehabilitationVcWithDoctorTeamId(
    const QString& teamId, const QString& teamName, qint64 doingServiceType) {
    auto* vc = new PurchaseRehabilitationViewController();
    vc->setDoctorTeamId(teamId);
    vc->setDoctorTeamName(teamName);
    vc->setDoingServiceType(doingServiceType);
    return vc;
}

void PurchaseRehabilitationViewController::viewDidLoad() {
    navigationItem()->setTitle(QStringLiteral("服务说明"));
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    QPointer<PurchaseRehabilitationViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    // The plan's detail fills the screen; it is told who the plan is bought from and what runs now.
    auto* detail = new RehabilitationDetailViewController();
    // The values are copied once. Setting an id on this screen later changes only its own member
    // and does not reach the detail.
    detail->setDoctorId(m_doctorId);
    detail->setDoctorName(m_doctorName);
    detail->setDoctorTeamId(m_teamId);
    detail->setDoctorTeamName(m_teamName);
    detail->setDoingRehabilitationServiceType(m_doing);
    addChildViewController(detail);
    detail->view()->setParent(view());
    platform::View::setFrame(detail->view(), QRectF(0, 0, view()->width(), view()->height()));
    // Needed because QWidget::setParent hides the widget, even if it was visible before.
    detail->view()->show();
    // Must be set before offers arrive, because applyOffer passes nothing on while it is null.
    m_detail = detail;
    loadOffer();
}

RehabilitationDetailViewController* PurchaseRehabilitationViewController::detailViewController() const { return m_detail.data(); }

platform::Button* PurchaseRehabilitationViewController::purchaseButton() const {
    return m_detail ? m_detail->purchaseButton() : nullptr;
}

// The plan's detail follows this screen's appearance (its page pauses and resumes with it). The
// container forwards only to children not yet told, so a call never reaches the detail twice.
void PurchaseRehabilitationViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (m_detail) m_detail->beginAppearanceTransition(true, animated);
}
void PurchaseRehabilitationViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // Closes the transition begun in viewWillAppear; the two calls must stay paired.
    if (m_detail) m_detail->endAppearanceTransition();
}
void PurchaseRehabilitationViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // False marks the start of a disappearance, which viewDidDisappear ends.
    if (m_detail) m_detail->beginAppearanceTransition(false, animated);
}
void PurchaseRehabilitationViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    if (m_detail) m_detail->endAppearanceTransition();
}

// The plans on offer with their prices, for the doctor or team chosen (or in general).
void PurchaseRehabilitationViewController::loadOffer() {
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<PurchaseRehabilitationViewController> self(this);
    pay::service::rehabilitationServiceInfo(m_doctorId, m_teamId,
        [self](const QList<RehabilitationOfferRecord>& offers) {
            // Dismissed before the screen is checked, since the progress display would otherwise
            // stay up if the screen had closed during the request.
            platform::ProgressHUD::dismiss();
            if (self) self->applyOffer(offers);
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("加载失败")); });
}

void PurchaseRehabilitationViewController::applyOffer(const QList<RehabilitationOfferRecord>& offers) {
    // Stored even when empty, so priceOf follows the last reply and finds nothing after an empty
    // one, although the detail still shows its earlier content.
    m_offers = offers;
    // Without an offer the detail keeps its page and button as they were.
    if (!m_detail || offers.isEmpty()) return;
    // The model has to be in place before refreshView, which redraws the detail from it.
    m_detail->setRehabilitationServiceModel(offers.first());
    m_detail->refreshView();
}

QString PurchaseRehabilitationViewController::priceOf(int serviceClass) const {
    // An offer is sold under a doctor's class and under a team's class.
    for (const RehabilitationOfferRecord& o : m_offers) {
        // One offer answers to two classes: if it has serviceClass 12 and doctorTeamServiceClass
        // 14, both 12 and 14 give its price. A class of 0 or below matches nothing, so an offer
        // with an unset class is not picked by accident. The first match in the server's order
        // wins.
        if (serviceClass <= 0 || (o.serviceClass != serviceClass && o.doctorTeamServiceClass != serviceClass)) continue;
        return o.discountPrices;
    }
    return {};
}

void PurchaseRehabilitationViewController::viewDidLayoutSubviews() {
    // The child has no layout of its own inside this view, so its frame is set again on each
    // layout pass. The check covers a pass that runs before the detail exists.
    if (m_detail) platform::View::setFrame(m_detail->view(), QRectF(0, 0, view()->width(), view()->height()));
}

void PurchaseRehabilitationViewController::purchaseRehabilitationServiceWithDoctorId(const QString& doctorId,
                                                                                     const QString& doctorTeamId,
                                                                                     int serviceClass, platform::Button* button,
                                                                                     platform::NavigationController* nav) {
    QPointer<platform::Button> pressed(button);
    // The stack is settled when the order starts, not when the reply comes, so the result opens
    // where the user began even if another stack is displayed by then.
    QPointer<platform::NavigationController> stack(nav ? nav : KQUtils::displayedNavigationController());
    // Each begin is ended by done on success or failed on error. A new way out of the handlers
    // must do the same, or the button stays blocked.
    if (pressed) platform::SaveGuard::begin(pressed);
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    pay::service::rehabilitationOrder(doctorId, doctorTeamId, serviceClass,
        [pressed, stack](const PlanOrderRecord& booked) {
            if (pressed) platform::SaveGuard::done(pressed);
            // Any value other than 0 counts as waiting for payment: 1 opens the confirmation with
            // the booked order, 0 goes on to the delayed return below.
            if (booked.needPay != 0) {
                platform::ProgressHUD::dismiss();
                if (!stack) return;
                auto* confirm = new ConfirmOrderViewController;
                confirm->setServiceName(QStringLiteral("康复计划"));
                confirm->setOrderData(booked.order);
                confirm->setHidesBottomBarWhenPushed(true);
                stack->pushViewController(confirm, true);
                return;
            }
            // The progress display stays up during the 0.6 s wait. The stack is checked after the
            // wait, inside the block, because it may be destroyed meanwhile.
            KQUtils::executeMainQueue([stack] {
                platform::ProgressHUD::dismiss();
                if (stack) stack->popToRootViewControllerAnimated(true);
            }, 0.6);
        },
        [pressed](const QJsonValue& reply) {
            if (pressed) platform::SaveGuard::failed(pressed);
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("定制失败")));
        });
}
