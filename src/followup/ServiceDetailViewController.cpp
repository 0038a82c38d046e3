/*
 * Puts a service's web page above one bottom button and lets a purchase strategy fill both.
 * viewDidLoad makes the web screen and the button, then setupStrategyFactory turns the opener's
 * values into a parameter map and gets a strategy for it; the strategy answers through a block
 * with the page's address and the button's title. A tap on the button goes back to the strategy
 * through purchaseAction. The opener's values are read while the view loads, so they have to be
 * set before that.
 */
#include "followup/ServiceDetailViewController.h"

#include "ui/web/CommonWebViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/WebView.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"

#include <QPointer>

ServiceDetailViewController::ServiceDetailViewController(QObject* parent) : platform::ViewController(parent) {}

// The strategy goes before the web screen because its block uses that screen, and the block's
// QPointer is still set while this destructor runs. If the view was never loaded both pointers are
// null and nothing happens.
ServiceDetailViewController::~ServiceDetailViewController() {
    m_strategy.reset();
    // The web screen's view lives in this view; the screen itself is this screen's.
    delete m_webView;
}

// The new screen has no parent, so the caller takes charge of it.
ServiceDetailViewController* ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(const QString& doctorId,
                                                                                                         qint64 type) {
    auto* screen = new ServiceDetailViewController();
    screen->setDoctorId(doctorId);
    screen->setFromType(type);
    return screen;
}

ServiceDetailViewController* ServiceDetailViewController::inquiryServiceDetailViewControllerWithDoctorId(
    const QString& doctorId, const QString& webUrl, double inquiryPrice) {
    auto* screen = new ServiceDetailViewController();
    screen->setDoctorId(doctorId);
    screen->setFromType(2);
    screen->setWebUrl(webUrl);
    screen->setInquiryPrice(inquiryPrice);
    return screen;
}

// An origin of 1 without a doctor gives just requestType = 1 and strategy type 0; an origin of 2
// gives webUrl and inquiryPrice, the doctorId if there is one, and strategy type 1. Another origin
// adds no key of its own and keeps type 0.
KQZServiceParams ServiceDetailViewController::paramsFor(qint64 fromType, const QString& doctorId, const QString& webUrl,
                                                        double inquiryPrice, qint64* strategyType) {
    auto params = std::make_shared<QVariantMap>();
    // An empty id leaves the key out, so a strategy can tell "no doctor" by the missing key.
    if (!doctorId.isEmpty()) params->insert(QStringLiteral("doctorId"), doctorId);
    qint64 type = 0;
    if (fromType == 0 || fromType == 1) {
        params->insert(QStringLiteral("requestType"), fromType);
    } else if (fromType == 2) {
        params->insert(QStringLiteral("webUrl"), webUrl);
        params->insert(QStringLiteral("inquiryPrice"), inquiryPrice);
        type = 1;
    }
    // The out parameter is optional; null means the caller wants the map alone.
    if (strategyType) *strategyType = type;
    return params;
}

void ServiceDetailViewController::viewDidLoad() {
    platform::View::setBackgroundColor(view(), kqtheme::rgb(232, 236, 236));
    QPointer<ServiceDetailViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new KQBackBarButton([self] {
        if (self && self->navigationController()) self->navigationController()->popViewControllerAnimated(true);
    }, this, this));
    if (m_fromType == 0 || m_fromType == 1) navigationItem()->setTitle(QStringLiteral("优质就医"));
    else if (m_fromType == 2) navigationItem()->setTitle(QStringLiteral("在线咨询"));
    // The page's view sits in this view; the web screen does not become a child screen.
    m_webView = new CommonWebViewController();
    QWidget* page = m_webView->view();
    page->setParent(view());
    page->show();
    // This title stands until the strategy's block brings its own.
    m_bottomButtonView = new HealthBottomButtonView(QStringLiteral("立即预约"), [self] { if (self) self->purchaseAction(); }, view());
    m_bottomButtonView->show();
    // Comes last so that the web screen and the button exist even if the strategy answers at once.
    setupStrategyFactory();
}

void ServiceDetailViewController::setupStrategyFactory() {
    qint64 type = 0;
    m_params = paramsFor(m_fromType, m_doctorId, m_webUrl, m_inquiryPrice, &type);
    QPointer<ServiceDetailViewController> self(this);
    KQZServiceStrategyFactory factory;
    // The answer may come after the screen has gone, hence the check of self. Each answer sets the
    // address first and then reloads, since the reload works from the address just set.
    m_strategy = factory.getStrategyWithType(type, m_params, [self](const QString& url, const QString& title) {
        if (!self || !self->m_webView) return;
        self->m_webView->setWebUrl(url);
        self->m_webView->reloadWithWebUrl();
        // Without a title (the entitlement could not be loaded) the button still says what a tap does.
        if (self->m_bottomButtonView)
            self->m_bottomButtonView->doneButton()->setTitle(title.isEmpty() ? QStringLiteral("立即预约") : title);
    });
}

// The page ends where the button begins, and the web view inside it leaves the top 64 points free.
// With H = 667 and a button bar of, say, 49, the web view is 554 high and ends at 618, the
// button's top.
void ServiceDetailViewController::viewDidLayoutSubviews() {
    const double W = view()->width(), H = view()->height(), barH = HealthBottomButtonView::viewHeight();
    if (m_webView) {
        platform::View::setFrame(m_webView->view(), QRectF(0, 0, W, H - barH));
        if (QWidget* web = m_webView->webView()) platform::View::setFrame(web, QRectF(0, 64, W, H - barH - 64));
    }
    if (m_bottomButtonView) platform::View::setFrame(m_bottomButtonView, QRectF(0, H - barH, W, barH));
}

void ServiceDetailViewController::purchaseAction() {
    // The parameters went to the strategy when it was made, so null is passed here. Before the
    // view has loaded there is no strategy and the call does nothing.
    if (m_strategy) m_strategy->submitStrategyWithParams(nullptr);
}

// The web screen is no child screen, so its appearance calls are forwarded by hand: begin in the
// "will" methods, end in the "did" methods. Each begin needs its end, so change the four together.
void ServiceDetailViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (m_webView) m_webView->beginAppearanceTransition(true, animated);
}

void ServiceDetailViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (m_webView) m_webView->endAppearanceTransition();
}

void ServiceDetailViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (m_webView) m_webView->beginAppearanceTransition(false, animated);
}

void ServiceDetailViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    if (m_webView) m_webView->endAppearanceTransition();
}
