/*
 * Shows a web page above a bar with two buttons and turns taps into a trial order or a paid order.
 * The introduction stored for the current user is shown first, then the server's reply replaces
 * it; both land in m_intro, which decides the page address and whether a trial may start. A trial
 * tap goes through optional alerts and a doctor picker to one order call, whose reply opens either
 * the order to pay or the result page. Replies come back later, so the callbacks hold a QPointer
 * and test it before touching the controller.
 */
#include "plan/HealthPlanDetailViewController.h"

#include "plan/CustomPageWidthScrollView.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "plan/PlanService.h"
#include "core/session/KQUtilsUser.h"
#include "ui/share/KQShareModel.h"
#include "core/route/PayRoutes.h"
#include "pay/PayNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WebView.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QPointer>

namespace {
// Stands in for a doctor id on the way to createTrailAsthmaOrderWithDoctorId, which compares
// against it and sends an empty id instead. Callers must pass this same constant, or the text
// would go out as a doctor's id.
const QString kPlatformDoctor = QStringLiteral("平台推荐");

} // namespace

HealthPlanDetailViewController::HealthPlanDetailViewController(QObject* parent) : CommonWebViewController(parent) {}

// The bar and its buttons are built before the layout call, which does nothing without them.
// Stored data is loaded before the refresh so that a known page can show while the request runs.
void HealthPlanDetailViewController::viewDidLoad() {
    CommonWebViewController::viewDidLoad();
    platform::View::setBackgroundColor(view(), QColor(232, 236, 236));
    setTitle(QStringLiteral("服务说明"));
    const double W = kqtheme::screenWidth();
    m_purchaseView = new QWidget(view());
    platform::View::setBackgroundColor(m_purchaseView, Qt::white);
    auto* line = new QWidget(m_purchaseView);
    platform::View::setBackgroundColor(line, kqtheme::appGreen());
    platform::View::setFrame(line, QRectF(0, 0, W, 0.5));
    m_freeButton = new platform::Button(m_purchaseView);
    m_freeButton->setTitleColor(kqtheme::appGreen());
    m_freeButton->setBackgroundColor(Qt::white);
    m_freeButton->setTitleFont(ThemeFont::fontWithSize(15));
    m_chargeButton = new platform::Button(m_purchaseView);
    m_chargeButton->setTitle(QStringLiteral("购买收费版"));
    m_chargeButton->setTitleColor(Qt::white);
    m_chargeButton->setBackgroundColor(kqtheme::appGreen());
    m_chargeButton->setTitleFont(ThemeFont::fontWithSize(15));
    // This plain caption stands until a server reply reaches reloadCustomButton; the stored
    // introduction does not change it.
    m_freeButton->setTitle(QStringLiteral("申请免费体验"));
    QObject::connect(m_freeButton, &QAbstractButton::clicked, this, [this] { freeButtonAction(); });
    QObject::connect(m_chargeButton, &QAbstractButton::clicked, this, [this] { chargeButtonAction(); });
    m_purchaseView->show();
    viewDidLayoutSubviews();
    loadCachedData();
    refreshHeader();
}

// Returns until viewDidLoad has created the bar, because the buttons are used below without a null
// check.
void HealthPlanDetailViewController::viewDidLayoutSubviews() {
    if (!m_purchaseView) return;
    const double W = view()->width() > 0 ? view()->width() : kqtheme::screenWidth();
    const double H = view()->height();
    // The bar's height follows the width: 43 at a width of 320, about 50.4 at 375.
    const double bar = W * 43 / 320;
    platform::View::setFrame(m_purchaseView, QRectF(0, H - bar, W, bar));
    // Both buttons start at 0.5 so that the green line along the bar's top edge stays uncovered.
    m_freeButton->setFrame(QRectF(0, 0.5, W / 2, bar - 0.5));
    m_chargeButton->setFrame(QRectF(W / 2, 0.5, W / 2, bar - 0.5));
    // The page ends where the bar begins, so its last lines can be scrolled into view.
    if (webView()) platform::View::setFrame(webView(), QRectF(0, 0, W, H - bar));
}

// Runs for the stored introduction and again for the fresh one, reloading the page each time.
// Without an address it leaves the page and the navigation bar as they are, so the share button
// appears only once there is something to share.
void HealthPlanDetailViewController::applyPageUrl() {
    if (!m_intro || m_intro->pageUrl.isEmpty()) return;
    setWebUrl(m_intro->pageUrl);
    reloadWithWebUrl();
    QPointer<HealthPlanDetailViewController> self(this);
    navigationItem()->setRightBarButtonItem(new KQImageBarButtonItem([self](KQImageBarButtonItem*) {
        if (self) self->share();
    }, QStringLiteral("doctorDetailShareWhite"), this));
}

// The row is looked up by user id, so one account does not see another's introduction. With no
// user or no row, m_intro stays as it was and the page waits for refreshHeader.
void HealthPlanDetailViewController::loadCachedData() {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty()) return;
    const auto row = model::Store::first<AsthmaGuarderIntroModel>(QStringLiteral("currentUserId = ?"), {uid});
    if (!row) return;
    m_intro = row->value;
    applyPageUrl();
}

void HealthPlanDetailViewController::refreshHeader() {
    navigationItem::showIndicatorViewWithStatus(navigationItem(), QStringLiteral("加载中..."));
    platform::ProgressHUD::show(QStringLiteral("加载中..."));
    QPointer<HealthPlanDetailViewController> self(this);
    plan::service::asthmaGuarderIntro(m_doctorId,
        [self](const AsthmaGuarderIntroModel& m) {
            // The HUD does not belong to this controller, so it is dismissed before the self
            // check; otherwise it would stay up when the page is closed early.
            platform::ProgressHUD::dismiss();
            if (!self) return;
            navigationItem::hideIndicatorView(self->navigationItem());
            // Must be stored first, since both calls below read m_intro.
            self->m_intro = m;
            self->reloadCustomButton();
            self->applyPageUrl();
        },
        [self](bool unreadable) {
            if (unreadable) {   // an unreadable reply keeps the stored introduction
                platform::ProgressHUD::dismiss();
                if (self) navigationItem::hideIndicatorView(self->navigationItem());
                return;
            }
            if (self) navigationItem::hideIndicatorView(self->navigationItem());
            KQUtils::showHudError(QStringLiteral("加载哮喘管理详情失败"));
        });
}

QString HealthPlanDetailViewController::freeButtonTitle() const { return m_freeButton ? m_freeButton->title() : QString(); }

// The checks run in the same order as in freeButtonAction, so caption and tap agree; keep the two
// in step. With no team, canUseAsthmaTrialService 1, a need of 200 and enough coins, the second
// line reads "(200科思币兑换)"; with a need of 0 there is no second line.
void HealthPlanDetailViewController::reloadCustomButton() {
    if (!m_freeButton || !m_intro) return;
    QString suffix;
    if (hasTeam() || m_intro->canUseAsthmaTrialService != 1) suffix = QStringLiteral("  (不可申请)");
    else if (m_intro->ksCoinNeed <= 0) suffix.clear();
    else if (m_intro->canAffordAsthmaTrialService) suffix = QStringLiteral("(%1科思币兑换)").arg(m_intro->ksCoinNeed);
    else suffix = QStringLiteral("(科思币不足)");
    m_freeButton->setTitle(suffix.isEmpty() ? QStringLiteral("申请免费体验") : QStringLiteral("申请免费体验\n") + suffix);
}

void HealthPlanDetailViewController::setButtonsEnabled(bool on) {
    if (m_freeButton) m_freeButton->setEnabled(on);
    if (m_chargeButton) m_chargeButton->setEnabled(on);
}

// Both buttons go off at once so that a second tap cannot start another order. Each way out must
// switch them on again, or hand over to a call whose callbacks do.
void HealthPlanDetailViewController::freeButtonAction() {
    setButtonsEnabled(false);
    if (hasTeam() || !m_intro || m_intro->canUseAsthmaTrialService != 1) { setButtonsEnabled(true); return; }
    const AsthmaGuarderIntroModel intro = *m_intro;
    // A trial that costs no coins skips the coin alerts: it is ordered directly for a known
    // doctor, otherwise the user picks one first.
    if (intro.ksCoinNeed <= 0) {
        if (!m_doctorId.isEmpty()) createTrailAsthmaOrderWithDoctorId(m_doctorId, m_doctorTeamId);
        else setUpDoctorScrollView();
        return;
    }
    QPointer<HealthPlanDetailViewController> self(this);
    if (!intro.canAffordAsthmaTrialService) {
        platform::AlertController::showAlert(QString(), QStringLiteral("抱歉！您的科思币不够，请平时努力赚取科思币。"),
            QStringLiteral("取消"), {QStringLiteral("购买收费版")}, [self](int index) {
                if (!self) return;
                // Comes before the index is looked at, so the buttons work again whichever answer
                // is given. Index 1 is the purchase button; any other answer leaves for the root
                // screen.
                self->setButtonsEnabled(true);
                if (index == 1) self->chargeButtonAction();
                else if (self->navigationController()) self->navigationController()->popToRootViewControllerAnimated(true);
            });
        return;
    }
    if (!m_doctorId.isEmpty()) { createTrailAsthmaOrderWithDoctorId(m_doctorId, m_doctorTeamId); return; }
    platform::AlertController::showAlert(QString(), QStringLiteral("您愿意用%1科思币试用哮喘管理服务吗？").arg(intro.ksCoinNeed),
        QStringLiteral("取消"), {QStringLiteral("试用")}, [self](int index) {
            if (!self) return;
            self->setButtonsEnabled(true);
            if (index == 1) self->setUpDoctorScrollView();
        });
}

// Lets the user choose among followed doctors, or offers the platform's doctor in an alert when
// there are none. The buttons come back on as soon as the list arrives, so closing the alert or
// the picker needs no clean-up; an actual choice switches them off again through the order call.
void HealthPlanDetailViewController::setUpDoctorScrollView() {
    QPointer<HealthPlanDetailViewController> self(this);
    plan::service::queryAttention(
        [self](const QList<AttentionDoctorModel>& doctors) {
            if (!self) return;
            self->setButtonsEnabled(true);
            if (doctors.isEmpty()) {
                platform::AlertController::showAlert(QString(), QStringLiteral("您愿意让科思呼吸平台医生来管理您的哮喘吗？"),
                    QStringLiteral("取消"), {QStringLiteral("试用")}, [self](int index) {
                        if (self && index == 1) self->createTrailAsthmaOrderWithDoctorId(kPlatformDoctor, QString());
                    });
                return;
            }
            const double W = kqtheme::screenWidth();
            const double H = kqtheme::screenHeight();
            // Sizes scale from a width of 375, where the picker is 404 high with pages 278 wide
            // and 24 apart. On a screen 667 high its top is at 333.5 - 202 = 131.5, the same value
            // given to the popup below.
            const double h = W * 404 / 375;
            auto* pager = new CustomPageWidthScrollView(QRectF(0, H / 2 - h / 2, W, h), W * 278 / 375);
            pager->setKItemMargin(W * 24 / 375);
            pager->loadDoctors(doctors);
            // Followed doctors are ordered without a team id, because the choice here is of a
            // single doctor.
            pager->selectDoctorBlock = [self](const AttentionDoctorModel& d) {
                if (self) self->createTrailAsthmaOrderWithDoctorId(d.doctorId, QString());
            };
            pager->selectAppDoctorBlock = [self] { if (self) self->createTrailAsthmaOrderWithDoctorId(kPlatformDoctor, QString()); };
            self->m_pager = pager;
            auto& popup = KQPopupViewManager::sharedInstance();
            popup.setPositionY(H / 2 - h / 2, true, true, 0);
            popup.pushView(pager);
        },
        [self](bool) { if (self) self->setButtonsEnabled(true); });
}

void HealthPlanDetailViewController::createTrailAsthmaOrderWithDoctorId(const QString& doctorId, const QString& doctorTeamId) {
    const QString doctor = doctorId == kPlatformDoctor ? QString() : doctorId;
    setButtonsEnabled(false);
    QPointer<HealthPlanDetailViewController> self(this);
    plan::service::asthmaOrder(doctor, doctorTeamId,
        [self](const AsthmaOrderResult& r) {
            platform::ProgressHUD::dismiss();
            if (!self) return;
            self->setButtonsEnabled(true);
            const QString service = QStringLiteral("哮喘管理服务");
            platform::ViewController* next = nullptr;
            // An order that still needs paying goes to the confirmation screen, built from the
            // order data in the reply. HealthPlanPurchased is posted only in the other branch,
            // where nothing is left to pay.
            if (r.needPay) {
                next = route::make(ConfirmOrderRoute{ConfirmOrderModel::fromOrderData(QJsonObject::fromVariantMap(r.createOrder)),
                                                     service, self->m_doctorName});   // the order to pay
            } else {
                next = route::make(PurchaseResultRoute{service, self->m_doctorName});
                notify::post(HealthPlanPurchased{});

            }
            // The next screen already exists at this point. Without a navigation controller nobody
            // would take it over, so it is deleted here.
            if (self->navigationController()) route::push(self.data(), next);
            else delete next;
        },
        [self](bool) {
            if (self) self->setButtonsEnabled(true);
            KQUtils::showHudError(QStringLiteral("定制失败"));
        }, m_entry);
}

// Makes no request and does not read m_intro, so it works before the introduction arrives and
// after its loading has failed.
void HealthPlanDetailViewController::chargeButtonAction() {
    CreateOrderRoute order;
    if (m_doctorTeamId.isEmpty()) order.doctorId = m_doctorId;   // a team's order names the team alone
    else order.doctorTeamId = m_doctorTeamId;
    order.prepaidCard = PrepaidCardRecord::fromJson(QJsonObject::fromVariantMap(m_prepaidCard));
    if (navigationController()) route::open(this, order);
}

void HealthPlanDetailViewController::share() {
    // The page's own title, the service's name and the page's address as sent, through the share sheet.
    if (!m_intro) return;
    // The title is handed back through a callback, so the controller and m_intro are tested again
    // when it arrives.
    QPointer<HealthPlanDetailViewController> self(this);
    auto shareWithTitle = [self](const QVariant& title) {
        if (!self || !self->m_intro) return;
        // The base model comes first and the three fields set below override it; the other way
        // round they would be lost.
        KQShareModel model = KQShareModel::fromMap(self->shareModel());
        model.shareTitle = title.toString();
        model.shareDescription = QStringLiteral("哮喘管理服务");
        model.setDetailUrl(self->m_intro->pageUrl);
        KQShareModel::shareInformation(model, self);
    };
    if (webView()) webView()->evaluateJavaScript(QStringLiteral("document.title"), shareWithTitle);
    else shareWithTitle(QVariant());
}
