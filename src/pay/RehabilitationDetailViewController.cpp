/*
 * Shows a rehabilitation offer's web page above a fixed purchase button and decides where a tap on
 * that button leads. viewDidLoad builds the web controller and the button, lays them out and calls
 * refreshView, which loads the page and writes the offer's name and price into the button. A tap
 * goes through purchaseAction, which opens a search for sellers when no doctor or team is set,
 * asks for confirmation when a service is already running, and otherwise goes straight to
 * purchase. A new offer reaches the views only through another refreshView, while the ids and the
 * running-service type are read at the tap.
 */
#include "pay/RehabilitationDetailViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DoctorRoutes.h"
#include "pay/PayService.h"
#include "pay/PurchaseRehabilitationViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WebView.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QDate>
#include <QFontMetricsF>
#include <cmath>
#include <QJsonObject>
#include <QPointer>
#include <algorithm>

RehabilitationDetailViewController::RehabilitationDetailViewController(QObject* parent) : platform::ViewController(parent) {}

void RehabilitationDetailViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    // The button closures can be called after this screen is gone; the guarded pointer then reads
    // as null and the tap does nothing.
    QPointer<RehabilitationDetailViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this));
    m_web = new CommonWebViewController();
    addChildViewController(m_web);
    m_web->view()->setParent(view());
    m_web->view()->show();
    // m_bottom is not assigned until this constructor returns, so the callback looks it up at tap
    // time instead of capturing it.
    m_bottom = new HealthBottomButtonView(QStringLiteral("购买"), [self] {
        if (self) self->purchaseAction(self->m_bottom ? self->m_bottom->doneButton() : nullptr);
    }, view());
    m_bottom->show();
    // Called directly so that both views have frames before refreshView starts loading the page.
    viewDidLayoutSubviews();
    refreshView();
}

void RehabilitationDetailViewController::viewDidLayoutSubviews() {
    const double bar = HealthBottomButtonView::viewHeight();
    const double W = view()->width(), H = view()->height();
    if (m_web) {
        // With a height of 667 and a bar of 60, the container gets 607 and the page, starting at
        // 64, gets 543. The max keeps the page height at zero when the view is shorter than the
        // bar plus 64.
        platform::View::setFrame(m_web->view(), QRectF(0, 0, W, H - bar));
        // The page itself starts under the navigation bar.
        if (m_web->webView()) platform::View::setFrame(m_web->webView(), QRectF(0, 64, W, std::max(0.0, H - bar - 64)));
    }
    if (m_bottom) platform::View::setFrame(m_bottom, QRectF(0, H - bar, W, bar));
}

// The page follows this screen's appearance; a page already told is not told again.
void RehabilitationDetailViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (m_web) m_web->beginAppearanceTransition(true, animated);
}
void RehabilitationDetailViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // Closes the transition begun in viewWillAppear; each begin needs its matching end, so these
    // overrides must stay paired.
    if (m_web) m_web->endAppearanceTransition();
}
void RehabilitationDetailViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // False marks the child as disappearing; viewDidDisappear ends this transition.
    if (m_web) m_web->beginAppearanceTransition(false, animated);
}
void RehabilitationDetailViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    if (m_web) m_web->endAppearanceTransition();
}

platform::Button* RehabilitationDetailViewController::purchaseButton() const {
    return m_bottom ? m_bottom->doneButton() : nullptr;
}

void RehabilitationDetailViewController::refreshView() {
    // Without an offer there is neither a page nor a price to show, and nothing to buy.
    if (m_bottom && m_bottom->doneButton()) m_bottom->doneButton()->setEnabled(m_offer.has_value());
    // A call before viewDidLoad stops here because m_web is still null; viewDidLoad calls this
    // method again once the views exist.
    if (!m_web || !m_offer) return;
    m_web->setWebUrl(m_offer->descUrl);
    m_web->reloadWithWebUrl();
    // Service name "A" with price "99" gives "购买A(99)". Both placeholders are filled in one call,
    // so a percent sequence inside the name is not expanded a second time.
    m_buttonTitle = QStringLiteral("购买%1(%2)").arg(m_offer->serviceName, m_offer->discountPrices);
    if (m_bottom && m_bottom->doneButton()) m_bottom->doneButton()->setTitle(m_buttonTitle);
}

QString RehabilitationDetailViewController::warningText() const {
    // Type 2 is a running service with this same doctor and needs no name. Type 1 is a switch from
    // another seller, where a doctor name wins over a team name if both are set.
    if (m_doing == 2) return QStringLiteral("您正在进行该医生的服务，是否重新购买？\n（购买后将会终止当前的服务）");
    if (m_doing == 1 && !m_doctorName.isEmpty())
        return QStringLiteral("确定要切换到%1医生的服务吗？\n（切换后将会终止当前医生的服务）").arg(m_doctorName);
    if (m_doing == 1 && !m_teamName.isEmpty())
        return QStringLiteral("确定要切换到%1的服务吗？\n（切换后将会终止当前医生的服务）").arg(m_teamName);
    return QString();
}

void RehabilitationDetailViewController::purchaseAction(platform::Button* sender) {
    // Without an offer both classes are 0, and the search below is opened with those zeros.
    const qint64 doctorClass = m_offer ? m_offer->serviceClass : 0, teamClass = m_offer ? m_offer->doctorTeamServiceClass : 0;
    if (m_doctorId.isEmpty() && m_teamId.isEmpty()) {
        // The doctors and teams who offer this plan; the one opened there sells it.
        platform::NavigationController* nav = KQUtils::navigationControllerForView(view());
        if (!nav) return;
        SearchedDoctorAndTeamRoute search;
        search.title = QStringLiteral("哮喘管理相关的医生");
        search.canSearch = true;
        search.rehabilitationServiceClass = doctorClass;
        search.rehabilitationTeamServiceClass = teamClass;
        search.fromHealthPlan = true;
        route::push(nav, route::make(search));
        return;
    }
    // Type 0 means no running service would be ended, so the purchase starts without a question.
    if (m_doing == 0) { purchase(sender); return; }
    QPointer<RehabilitationDetailViewController> self(this);
    // The button may be destroyed while the alert is open; purchase then receives null instead of
    // a dangling pointer.
    QPointer<platform::Button> button(sender);
    // Index 1 is the confirm button; any other index leaves the running service alone.
    platform::AlertController::showAlert(warningText(), QString(), QStringLiteral("取消"), {QStringLiteral("确定")},
        [self, button](int index) { if (self && index == 1) self->purchase(button); });
}

void RehabilitationDetailViewController::purchase(platform::Button* sender) {
    // The class has to match the kind of seller. With an empty doctor id, a doctor class of 3 and
    // a team class of 7, 7 is sent; with a doctor id set, 3 is sent even if a team id is present
    // too.
    const qint64 cls = !m_offer ? 0 : m_doctorId.isEmpty() ? m_offer->doctorTeamServiceClass : m_offer->serviceClass;
    PurchaseRehabilitationViewController::purchaseRehabilitationServiceWithDoctorId(
        m_doctorId, m_teamId, int(cls), sender, KQUtils::navigationControllerForView(view()));
}
