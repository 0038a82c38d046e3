/*
 * Shows the current user's home record as one table and keeps it current. A record comes first
 * from the per-user cache, then from the server through loadRemoteDataWithCompletionBlock. A reply
 * with a record goes to applyReply, which stores it in m_model, copies plan details to the user
 * defaults and NimbUser, rebuilds the rows and starts the daily actions. Notifications, pull to
 * refresh, login and logout feed the same load. viewDidLoad builds the views, so it has to run
 * before the methods that use the bar or lay out the screen. Search lays a child screen over the
 * table and leaves the model alone.
 */
#include "home/NimbHomeViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQViewOwners.h"
#include "core/route/FollowupRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "core/route/HealthdataRoutes.h"
#include "home/HomeService.h"
#include "home/NimbHomeCells.h"
#include "home/NimbHomeNavigationBar.h"
#include "home/NimbHomeNoticeRows.h"
#include "core/route/PayRoutes.h"
#include "plan/PlanService.h"
#include "core/route/PlanRoutes.h"
#include "core/model/HealthPlanModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "chat/ChatNotifications.h"
#include "core/model/RecordNotifications.h"
#include "core/session/SessionNotifications.h"
#include "pay/PayNotifications.h"
#include "platform/foundation/Notify.h"
#include "ui/app/AppNotifications.h"
#include "weather/WeatherNotifications.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/StepCounter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/screens/TabBarController.h"
#include "ui/app/KQAppFrame.h"
#include "ui/theme/ThemeFont.h"
#include "ui/tutorial/KQTutorialView.h"
#include "ui/app/KQScreenHooks.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "weather/WeatherService.h"

#include <QLabel>
#include <QPushButton>

void NimbHomeViewController::showTaskUpdateOnHomeTab(bool navigate) {
    // The cast gives null when tab 0 has no root screen or one of another type, and the call then
    // does nothing.
    if (auto* home = qobject_cast<NimbHomeViewController*>(KQAppFrame::rootScreenOfTab(0)))
        home->showTaskUpdateNavigateToHome(navigate);
}

namespace {

// applyReply writes this key and the static openHealthDatasView reads it, which has no m_model to
// ask. A changed name would lose the id already stored on the device until the next load.
const QString kRecoveryPlanKey = QStringLiteral("recoveryPlanStreamFormId");
const QString kLoadFailureText = QStringLiteral("首页加载失败，请下拉刷新重试");

// The tab is switched before the navigation controller is asked for, so that the stack popped is
// the one now on display and not that of the tab the user was on.
void selectHomeTabAtRoot() {
    platform::TabBarController* tabs = KQAppFrame::tabBar();
    if (!tabs) return;
    tabs->setSelectedIndex(0);
    if (auto* nav = KQAppFrame::displayedNavigationController()) nav->popToRootViewControllerAnimated(true);
}
} // namespace

NimbHomeViewController::NimbHomeViewController(QObject* parent) : platform::ViewController(parent) {
    setTitle(QStringLiteral("首页"));
}

// The notification handlers set up in viewDidLoad capture a bare this, so they must be gone before
// the object is.
NimbHomeViewController::~NimbHomeViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Builds the views from back to front and ends with loadCachedData, which needs the table, the top
// bar and the refresh header in place.
void NimbHomeViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setPrefersNavigationBarHidden(true);
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette pal = root->palette();
    pal.setColor(QPalette::Window, Qt::white);
    root->setPalette(pal);

    // A renewed token, an explicit request and a changed weather city all lead to the same full
    // load. The message and event notices further down touch the badge only and send no home
    // request.
    notify::observe<AccessTokenRenewed>(this, [this] { refreshHeader(); });
    notify::observe<HomeNeedsRefresh>(this, [this] { refreshHeader(); });
    notify::observe<WeatherCityChanged>(this, [this] { refreshHeader(); });
    notify::observe<HealthPlanPurchased>(this, [this] { purchaseHealthPlanSuccess(); });
    notify::observe<MessagesReceived>(this, [this] { refreshMessageBadgeView(); });
    notify::observe<EventsReceived>(this, [this] { refreshMessageBadgeView(); });
    notify::observe<ApplicationBecameActive>(this, [this] { applicationDidBecomeActive(); });

    // Created before the table and so stacked beneath it. It has no height until
    // scrollViewDidScroll gives it some.
    m_headerBgView = new QWidget(root);
    m_headerBgView->setAutoFillBackground(true);
    QPalette green = m_headerBgView->palette();
    green.setColor(QPalette::Window, QColor(0x26, 0xB1, 0x7D));
    m_headerBgView->setPalette(green);
    m_tableView = new platform::TableView(root);
    m_tableView->setObjectName(QStringLiteral("homeTable"));
    m_tableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    m_tableView->setShowsVerticalScrollIndicator(false);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // Room below the last row for the floating emergency button (side 70/375 of the width, 10 above
    // the table's bottom), so that the tool row scrolls clear of it.
    auto* footer = new QWidget;
    // On a 375 wide screen this gives 8 + 70 + 10 = 88.
    footer->resize(int(home::screenWidth()), 8 + int(home::screenWidth() * 70.0 / 375) + 10);
    m_tableView->setTableFooterView(footer);
    // Pulling the table starts refreshHeader, whose completion ends the refreshing state after
    // success and failure alike.
    m_refreshHeader = new platform::RefreshHeader(m_tableView, [this] { refreshHeader(); });

    m_navigationBar = new NimbHomeNavigationBar(root);
    // The bar's blocks hold a guarded pointer, so a block that runs after the screen is gone does
    // nothing.
    QPointer<NimbHomeViewController> self(this);
    m_navigationBar->setTextFieldBeginEditingBlock([self] { if (self) self->beginSearch(); });
    m_navigationBar->setCancelActionBlock([self] { if (self) self->endSearch(); });
    m_navigationBar->setStartSearchBlock([self](const QString& text) {
        // Trimmed here, so a keyword of spaces reaches the panel as an empty one.
        if (self) self->setSearchContent(text.trimmed());
    });

    m_emergencyButton = new QPushButton(root);
    m_emergencyButton->setObjectName(QStringLiteral("home_emergency"));
    m_emergencyButton->setFlat(true);
    m_emergencyButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_emergencyButton->setIcon(platform::imageNamed(QStringLiteral("home_emergency")));
    connect(m_emergencyButton, &QPushButton::clicked, this, [this] { emergencyAction(); });

    // Has to stay last: with no cached record it starts the refresh header at once, and with one
    // it fills the table and refreshes the badge.
    loadCachedData();
}

// Places the bar, table, button and search panel by hand; ensureSearchContent and beginSearch also
// call it directly. For a 375 by 667 view the table runs from 64 to 617, leaving 50 for the tab
// bar, and the 70 wide button sits at x 300, y 537, so it ends at 607, 10 above the table's
// bottom.
void NimbHomeViewController::viewDidLayoutSubviews() {
    const QRect r = view()->rect();
    m_navigationBar->setGeometry(0, 0, r.width(), 64);
    m_headerBgView->setGeometry(0, 64, r.width(), 0);
    // The height is held at zero or more, for a view shorter than the 114 that the two bars take.
    m_tableView->setGeometry(0, 64, r.width(), qMax(0, r.height() - 64 - 50));
    const int side = int(r.width() * 70.0 / 375);
    m_emergencyButton->setGeometry(r.width() - 5 - side, r.height() - 60 - side, side, side);
    m_emergencyButton->setIconSize(QSize(side, side));
    // The order of the raises sets the stack: the button over the table, an open search panel over
    // the button, and the bar on top so that its field stays in reach.
    m_emergencyButton->raise();
    if (m_searchContentVC && m_searchContentVC->view()->isVisibleTo(view())) m_searchContentVC->view()->raise();
    // The tab bar is hidden while the overlay shows, so the view reaches over its place.
    if (m_searchContentVC) m_searchContentVC->view()->setGeometry(0, 64, r.width(), qMax(0, r.height() - 64));
    m_navigationBar->raise();
}

void NimbHomeViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    m_navigationBar->refreshMessageBadge();
    // Back from a screen opened out of the search: the search stays, the tab bar stays hidden.
    if (m_navigationBar->searched()) setTabBarHiddenForSearch(true);
}

void NimbHomeViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    // checkActInit gives up while the screen is not visible, and applyReply does not call it. A
    // plan that arrives with an ordinary refresh is therefore asked about here, at the next
    // appearance.
    checkActInit();
}

// ---- search mode -----------------------------------------------------------------------------

void NimbHomeViewController::setTabBarHiddenForSearch(bool hidden) {
    platform::TabBarController* tabs = tabBarController();
    if (!tabs) return;
    // Inside a navigation controller it is that controller, not this screen, that stands for the
    // tab, so the hidden state is set for it.
    platform::ViewController* tab = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    tabs->setTabBarHiddenForTab(tab, hidden, true);
}

void NimbHomeViewController::ensureSearchContent() {
    if (m_searchContentVC) return;
    // Built on first use: the panel and its result list cost nothing until the user searches. Its
    // results open their own screens (doctor page, disease entry, web page, the full lists of a
    // kind) on this screen's stack; every choice first takes the keyboard from the search field.
    QPointer<NimbHomeViewController> self(this);
    platform::ViewController* search = route::make(SearchContentRoute{
        .searchType = 0,
        .willSelect = [self] { if (self) self->m_navigationBar->searchTextField()->resignFirstResponder(); },
        .selectHistory = [self](const QString& keyword) { if (self) self->m_navigationBar->searchTextField()->setText(keyword); },
    });
    // Without a panel m_searchContentVC stays null. beginSearch then returns before it hides the
    // tab bar, and the next attempt tries to build the panel again.
    if (!search) return;
    addChildViewController(search);
    search->view()->setParent(view());
    // Hidden until beginSearch shows it, so building the panel alone changes nothing on screen.
    search->view()->hide();
    m_searchContentVC = search;
    // Gives the new panel its geometry at once, as no layout pass need follow from adding it.
    viewDidLayoutSubviews();
}

void NimbHomeViewController::beginSearch() {
    ensureSearchContent();
    if (!m_searchContentVC) return;
    setTabBarHiddenForSearch(true);
    m_searchContentVC->view()->show();
    m_searchContentVC->view()->raise();
    m_navigationBar->raise();
    // The panel is shown and hidden in place, not pushed: it is told when it comes and goes.
    if (isVisible() && !m_searchContentVC->isVisible()) {
        m_searchContentVC->beginAppearanceTransition(true, false);
        m_searchContentVC->endAppearanceTransition();
    }
    // Each search starts with an empty keyword, whatever the panel held before.
    setSearchContent(QString());
    viewDidLayoutSubviews();
}

void NimbHomeViewController::setSearchContent(const QString& text) {
    // A null panel, or a screen that does not implement SearchContentPanel, ignores the text.
    if (auto* panel = dynamic_cast<SearchContentPanel*>(m_searchContentVC.data())) panel->setSearchContent(text);
}

void NimbHomeViewController::endSearch() {
    // Done before the null check, so the tab bar comes back even when no panel was ever built.
    setTabBarHiddenForSearch(false);
    if (!m_searchContentVC) return;
    // Going away keeps the keyword searched in the history; then the panel forgets it.
    if (m_searchContentVC->isVisible()) {
        m_searchContentVC->beginAppearanceTransition(false, false);
        m_searchContentVC->endAppearanceTransition();
    }
    m_searchContentVC->view()->hide();
    setSearchContent(QString());
}

// ---- tutorial and coach mark -----------------------------------------------------------------

void NimbHomeViewController::canShowTutorialView() {
    m_showTutorialView = false;
    // Three things are needed: a loaded record, the tutorial's own permission, and a plan id in
    // the record. The flag is cleared first, so a call that stops here also withdraws an earlier
    // note.
    if (!m_model || !KQTutorialView::canShowTutorialView() || m_model->planString("recoveryPlanStreamFormId").isEmpty()) return;
    if (!isVisible()) {
        m_showTutorialView = true;   // shown when the screen next appears
        return;
    }
    // The record keeps the plan as JSON; it is parsed here for the few fields the overlay takes.
    const HealthPlanModel plan = model::fromJson<HealthPlanModel>(m_model->userRecoveryPlan);
    KQTutorialPlan tutorial;
    tutorial.planDefineType = int(plan.planDefineType);
    tutorial.doctorName = plan.intelligenceCenter.doctorName;
    tutorial.doctorHeadUrl = plan.intelligenceCenter.doctorHeadUrl;
    auto* overlay = new KQTutorialView(tutorial);
    overlay->show();
    m_tutorialView = overlay;
}

KQTutorialView* NimbHomeViewController::tutorialView() const { return m_tutorialView; }

bool NimbHomeViewController::isRefreshing() const {
    // The header is null until viewDidLoad has run, which counts as not refreshing.
    return m_refreshHeader && m_refreshHeader->state() == platform::RefreshState::Refreshing;
}

void NimbHomeViewController::showCacheOf(const QString& userId) {
    // A user without a cached record empties m_model, so the table loses its rows and does not go
    // on showing those of the previous user.
    m_model = home::cachedHomeModel(userId);
    refreshTableData();
}

// With a cached record the rows appear at once and the load runs behind them. Without one the
// refresh header is started, so the user sees that something is loading.
void NimbHomeViewController::loadCachedData() {
    m_model = home::cachedHomeModel(KQUtils::currentUserId());
    if (m_model) {
        refreshTableData();
        refreshHeader();
    } else {
        m_refreshHeader->beginRefreshing();
        // When the refresh header has started, its callback does the load. When it has not, the
        // load is started directly; without the check there would be either two requests or none.
        if (!isRefreshing()) refreshHeader();
    }
}

void NimbHomeViewController::refreshHeader() {
    m_navigationBar->refreshMessageBadge();
    QPointer<NimbHomeViewController> self(this);
    // The screen may be gone when the answer comes, hence the guarded pointer. The result is
    // ignored because the spinner has to stop either way.
    loadRemoteDataWithCompletionBlock([self](bool) {
        if (self && self->m_refreshHeader) self->m_refreshHeader->endRefreshing();
    });
}

// Asks for the current user's home and hands a reply to applyReply before it calls block, so the
// block already sees the new m_model. The block may be null, and it still runs when the screen has
// gone in the meantime.
void NimbHomeViewController::loadRemoteDataWithCompletionBlock(std::function<void(bool)> block) {
    // Both stay empty when no city has been selected, and the request goes out all the same.
    QString cityCode, cityName;
    if (auto city = weather::service::getSelectedCity()) {
        cityCode = city->cityId;
        cityName = city->name;
    }
    const QString userId = KQUtils::currentUserId();
    QPointer<NimbHomeViewController> self(this);
    home::service::queryUserHome(cityCode, cityName, userId,
        [self, block](const std::optional<home::service::HomeUserReply>& reply) {
            if (self && reply) {
                self->applyReply(*reply);
                // A reply without a record is a failed load for a home that has nothing to show.
                if (!reply->record) self->showLoadFailure();
            }
            // true means that the request was answered, not that the home changed: a reply without
            // a record ends here too.
            if (block) block(true);
        },
        [self, block](const QJsonValue&) {
            // Refused (too large, too many rows), unreadable or not answered: the cached home stays;
            // a home with nothing to show says so.
            if (self) self->showLoadFailure();
            if (block) block(false);
        });
}

void NimbHomeViewController::showLoadFailure() {
    // Does nothing when there is a record to show, cached or fresh, when the table is not built
    // yet, or when the words are already up. Repeated failures therefore add no second label.
    if (m_model || !m_tableView || m_loadFailureView) return;
    auto* label = new QLabel(kLoadFailureText);
    label->setObjectName(QStringLiteral("homeLoadFailure"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(ThemeFont::ThemeFont16());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(178, 178, 178));
    label->setPalette(pal);
    label->resize(int(home::screenWidth()), 200);
    m_loadFailureView = label;
    // In the table, so the list's pull to refresh tries again from where the words are.
    m_tableView->setTableHeaderView(label);
}

QString NimbHomeViewController::loadFailureText() const {
    // The guarded pointer turns null by itself once the label is destroyed, and the text is then
    // empty.
    return m_loadFailureView ? kLoadFailureText : QString();
}

void NimbHomeViewController::applyReply(const home::service::HomeUserReply& reply) {
    // Nothing to show: the cached record stays.
    if (!reply.record) return;
    const HomeUserFlags flags = reply.flags;
    std::optional<NimbHomeModel> record = reply.record;
    // Set here alone, so a failed load or a reply without a record keeps the old date, and
    // applicationDidBecomeActive still sees a stale day and tries again.
    m_refreshDate = platform::Clock::now();
    m_model = std::move(record);
    // The city named in the record becomes the selected one, which the next load reads back for
    // its request.
    weather::service::setSelectedCity(m_model->weatherDigestInfo.cityName);
    const QString formId = m_model->planString("recoveryPlanStreamFormId");
    auto& defaults = platform::UserDefaults::standard();
    // Removed when the record has no plan, so that openHealthDatasView does not go on using the id
    // of an earlier one.
    if (formId.isEmpty()) defaults.remove(kRecoveryPlanKey);
    else defaults.setValue(kRecoveryPlanKey, formId);
    NimbUser& user = NimbUser::sharedInstance();
    user.setRecoveryPlanStreamFormId(formId);
    user.setHealthPlanStatus(m_model->asthmaService ? 1 : 0);
    user.setHealthPlanDoctorId(m_model->intelligenceString("doctorId"));
    user.setHealthPlanDoctorName(m_model->intelligenceString("doctorName"));
    // The steps from here on read m_model, so they must follow its assignment. checkLogin comes
    // last because it can end the session whose user id the other checks read.
    canCheckIn(flags);
    checkRenewHealthPlan();
    refreshTableData();
    checkShowWeekEvaluation();
    uploadYestodayStepCount();
    checkLogin(flags);
}

// Rebuilds the row list from m_model. Cells are created on first need and then kept, so a refresh
// refills the same widgets; m_rows alone decides which of them show and in what order.
void NimbHomeViewController::refreshTableData() {
    m_rows.clear();
    if (m_model) {
        if (!m_headerCell) m_headerCell = new NimbHomeHeaderCell;
        m_headerCell->setHomeModel(*m_model);
        m_rows << m_headerCell;
        if (!m_planInfoCell) m_planInfoCell = new NimbHomePlanInfoCell;
        m_planInfoCell->setNimbHomeModel(&*m_model);
        m_rows << m_planInfoCell;
        if (!m_weatherCell) m_weatherCell = new NimbHomeWeatherCell;
        m_weatherCell->setWeatherModel(m_model->weatherDigestInfo);
        m_rows << m_weatherCell;
        // The task row exists only with the asthma service: six rows with it, five without. A cell
        // kept from an earlier record is hidden below when its row drops out.
        if (m_model->asthmaService) {
            if (!m_taskCell) m_taskCell = new NimbHomeFitPefInfoCell;
            m_taskCell->setNimbHomeModel(*m_model);
            m_rows << m_taskCell;
        }
        if (!m_bannerCell) m_bannerCell = new NimbHomeBannerCell;
        m_bannerCell->setBannerArray(m_model->promotionPageTopList);
        m_rows << m_bannerCell;
        if (!m_toolCell) m_toolCell = new NimbHomeToolCell;
        m_toolCell->setHomeModel(*m_model);
        m_rows << m_toolCell;
    }
    // Something to show: the word of a failed load goes.
    if (m_model && m_loadFailureView && m_tableView) m_tableView->setTableHeaderView(nullptr);
    // Kept rows that are not shown stay with the screen.
    for (platform::TableViewCell* c : {static_cast<platform::TableViewCell*>(m_headerCell), static_cast<platform::TableViewCell*>(m_planInfoCell),
                                       static_cast<platform::TableViewCell*>(m_weatherCell), static_cast<platform::TableViewCell*>(m_taskCell),
                                       static_cast<platform::TableViewCell*>(m_bannerCell), static_cast<platform::TableViewCell*>(m_toolCell)}) {
        // A cell the table has not taken yet gets the screen's view as parent, so it is owned and
        // cannot turn up as a window of its own.
        if (c && !c->parent()) c->setParent(view());
        if (c && !m_rows.contains(c)) c->hide();
    }
    if (m_tableView) m_tableView->reloadData();
}

int NimbHomeViewController::numberOfRowsInSection(platform::TableView&, int) { return int(m_rows.size()); }

platform::TableViewCell* NimbHomeViewController::cellForRow(platform::TableView&, platform::IndexPath ip) {
    // An index outside the list gives null, and heightForRow gives 0 for the same index, so the
    // two agree when the table asks about a row that is gone.
    return ip.row >= 0 && ip.row < m_rows.size() ? m_rows[ip.row] : nullptr;
}

double NimbHomeViewController::heightForRow(platform::TableView&, platform::IndexPath ip) {
    if (ip.row < 0 || ip.row >= m_rows.size()) return 0;
    platform::TableViewCell* c = m_rows[ip.row];
    // Rows are recognised by cell pointer and not by index, since the index of the banner and tool
    // rows shifts by one with the task row. The header is the one whose height depends on the
    // record.
    if (c == m_headerCell) return NimbHomeHeaderCell::cellHeightWithHomeModel(m_model ? &*m_model : nullptr);
    if (c == m_planInfoCell) return NimbHomePlanInfoCell::cellHeight();
    if (c == m_weatherCell) return NimbHomeWeatherCell::cellHeight();
    if (c == m_taskCell) return NimbHomeFitPefInfoCell::cellHeight();
    if (c == m_bannerCell) return NimbHomeBannerCell::cellHeight();
    if (c == m_toolCell) return NimbHomeToolCell::cellHeight();
    if (qobject_cast<NimbHomeFlashNoticeCell*>(c)) return NimbHomeFlashNoticeCell::cellHeight();
    return 0;
}

// A table pulled down shows green behind its top, not the white page.
void NimbHomeViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y();
    // The offset is negative while the table is pulled down: at -30 the strip is 30 high, directly
    // under the bar. Scrolled up, it has no height.
    m_headerBgView->setGeometry(0, 64, view()->width(), y <= 0 ? int(-y) : 0);
}

void NimbHomeViewController::refreshMessageBadgeView() { m_navigationBar->refreshMessageBadge(); }

void NimbHomeViewController::purchaseHealthPlanSuccess() {
    QPointer<NimbHomeViewController> self(this);
    // The check waits for the load because it reads the asthma service and the assessment flag
    // from m_model. It runs after a failed load as well, and then judges by the record already
    // held.
    loadRemoteDataWithCompletionBlock([self](bool) { if (self) self->checkActInit(); });
}

void NimbHomeViewController::applicationDidBecomeActive() {
    // The date is invalid until a first record has been applied in this run. Without that, or
    // without a user, coming to the front starts no load.
    if (!m_refreshDate.isValid() || KQUtils::currentUserId().isEmpty()) return;
    // One refresh per day change: a record applied yesterday is loaded again, one from this
    // morning is kept.
    if (mcdate::isToday(m_refreshDate)) return;
    refreshHeader();
}

// Login and logout show the new user's cached record at once, then ask the server.
void NimbHomeViewController::loginSuccess() {
    showCacheOf(KQUtils::currentUserId());
    refreshHeader();
}

void NimbHomeViewController::logoutSuccess() {
    showCacheOf(KQUtils::currentUserId());
    refreshHeader();
}

void NimbHomeViewController::emergencyAction() {
    route::open(view(), ServiceDetailRoute{1});
}

void NimbHomeViewController::openHealthDatasView(platform::NavigationController* nav) {
    // Static, so it can be called without a home screen; the plan id therefore comes from the user
    // defaults, where applyReply put it. Without a user the login screen is shown in its place.
    if (KQUtils::currentUserId().isEmpty()) { KQUtils::showLoginViewController(); return; }
    route::push(nav, route::make(HealthPlanDatasRoute{
                         .recoveryPlanStreamFormId = platform::UserDefaults::standard().value(kRecoveryPlanKey).toString(),
                         .fromType = 1}));
}

// ---- daily actions ---------------------------------------------------------------------------

void NimbHomeViewController::canCheckInWithParams(const QJsonObject& data) { canCheckIn(HomeUserFlags::fromReply(data)); }

void NimbHomeViewController::canCheckIn(const HomeUserFlags& flags) {
    // The flag has three states. Missing means the server said nothing, so nothing is done; true
    // means today is already signed, which the next line handles; false alone leads to a check-in.
    if (!flags.currentDaySign || KQUtils::currentUserId().isEmpty()) return;
    if (*flags.currentDaySign) return;
    platform::dispatch::after(1.0, [] {
        // Nobody asked for it: a refusal ("already checked in") shows nothing.
        plan::service::checkIn(std::nullopt, false, [](const CheckInReward& reward) {
            KQUtils::showTSMessageWithTitle(QStringLiteral("签到奖励"), home::checkInRewardText(reward), 3);
        }, nullptr);
    }, this);
}

// Offers a renewal once per finished order. The key is built from the order id, so a later order
// with another id is asked about again.
void NimbHomeViewController::checkRenewHealthPlan() {
    if (!m_model || m_model->lastAsthmaOrderId.isEmpty()) return;
    const QString key = home::renewalKey(m_model->lastAsthmaOrderId);
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.contains(key)) return;
    // Stored before the alert shows, so cancelling or leaving the alert also counts as asked.
    defaults.setValue(key, m_model->lastAsthmaOrderId);
    defaults.synchronize();
    // Copied out of the record, because a refresh may replace m_model while the alert is open.
    const QString doctorId = m_model->lastAsthmaDoctorId, doctorName = m_model->lastAsthmaDoctorName;
    QPointer<NimbHomeViewController> self(this);
    platform::AlertController::showAlert(QString(), QStringLiteral("您的哮喘管理服务已经完结，您还希望继续续订哮喘管理服务吗？"),
                                         QStringLiteral("取消"), {QStringLiteral("续订")}, [self, doctorId, doctorName](int index) {
        // Index 1 is the renewal button; any other answer ends here, and so does a screen that has
        // gone.
        if (index != 1 || !self) return;
        // Renewal: the plan purchase for the last order's doctor.
        if (auto* nav = self->navigationController())
            route::open(nav, PurchaseRehabilitationRoute{.doctorId = doctorId, .name = doctorName});
    });
}

void NimbHomeViewController::checkActInit() {
    // Asks only a logged-in user who has the asthma service and has not done the basic assessment.
    // Nothing is stored about having asked, so the question returns at later appearances until
    // actTest is set.
    if (KQUtils::currentUserId().isEmpty() || !m_model || m_model->actTest || !m_model->asthmaService) return;
    if (!kqz_viewShown(this) || !isVisible()) return;
    auto* alert = new KQCustomAlertView(QStringLiteral("基础评估"),
                                        QStringLiteral("恭喜您获得哮喘管理服务的使用权，为了让医生更好地了解您哮喘状态，为您提供个性化的管理方案，需要对您的哮喘进行一个基础评估。"),
                                        {QStringLiteral("取消"), QStringLiteral("做基础评估")});
    QPointer<NimbHomeViewController> self(this);
    alert->showWithDismissType(1, [self](qint64 index) {
        // Looked up when a button is pressed and not when the alert opens: this screen's own stack
        // while it lives, otherwise the one on display at that moment.
        auto nav = [self] { return self ? self->navigationController() : KQUtils::displayedNavigationController(); };
        // Accepting starts the assessment directly. Any other answer leads, 0.3 seconds later, to
        // a second question that confirms the refusal.
        if (index == 1) { NimbHomePlanInfoCell::startActTestWithNavigationController(nav(), nullptr); return; }
        platform::dispatch::after(0.3, [nav] {
            platform::AlertController::showAlert(QStringLiteral("若放弃基础评估，默认您的哮喘为“控制”，可能会影响医生对疾病的判断。"), QString(),
                                                 QStringLiteral("不评估"), {QStringLiteral("我要评估")}, [nav](int i) {
                // Here too, everything except index 1 counts as declining, and the declined result
                // is submitted.
                if (i == 1) NimbHomePlanInfoCell::startActTestWithNavigationController(nav(), nullptr);
                else NimbHomePlanInfoCell::submitDeclinedAssessment();
            });
        });
    });
}

void NimbHomeViewController::checkShowWeekEvaluation() {
    if (!m_model || KQUtils::currentUserId().isEmpty()) return;
    const QString recordId = m_model->planString("planControlInfoId");
    // A record without a control record id has no weekly assessment to show. With one, the route
    // is opened after each load.
    if (recordId.isEmpty()) return;
    route::open(this, WeekEvaluationRoute{.recordId = recordId,
                                          .doctorName = m_model->planString("planControlInfoDoctorName"),
                                          .systemEva = m_model->planInteger("planControlInfoType") == 0});
}

void NimbHomeViewController::uploadYestodayStepCount() {
    const QString userId = KQUtils::currentUserId();
    if (userId.isEmpty() || !m_model) return;
    // The key holds the user and the plan's day number, so each user has one upload per day: day 6
    // is open again after day 5 was sent.
    const QString key = home::stepCounterKey(userId, m_model->planInteger("dayNo"));
    auto& defaults = platform::UserDefaults::standard();
    // A second load can finish while the first query is still running. The key is not stored yet
    // at that point, so the flag is what keeps the count from being sent twice.
    if (defaults.contains(key) || m_stepQueryRunning) return;
    m_stepQueryRunning = true;
    QPointer<NimbHomeViewController> self(this);
    KQStepCounter::sharedInstance().queryYesterdayStepCountWithCompletionBlock([self, key, userId](qint64 steps) {
        // The counter may answer on another queue, so the work moves to the main one before it
        // touches the screen's members.
        platform::dispatch::async_main([self, steps, key, userId] {
            // Cleared before the count is judged; otherwise an unreadable count would block later
            // tries for as long as the screen lives.
            if (self) self->m_stepQueryRunning = false;
            // An unreadable count (negative) is no count: nothing goes out and the day stays open
            // for a later try. A count that was read closes the day before it is sent.
            if (steps < 0) return;
            platform::UserDefaults::standard().setValue(key, userId);
            QString formId;
            // The plan id is read now, not when the query began, so it matches the record
            // currently held. When the screen has gone the count is still sent, with an empty id.
            if (self && self->m_model) formId = self->m_model->planString("recoveryPlanStreamFormId");
            home::service::uploadYesterdayStepCount(steps, formId);
        });
    });
}

void NimbHomeViewController::checkLogin(const QJsonObject& data) { checkLogin(HomeUserFlags::fromReply(data)); }

void NimbHomeViewController::checkLogin(const HomeUserFlags& flags) {
    // Only an explicit "login": false from the server ends the session.
    if (!flags.login || *flags.login) return;
    // Without a current user there is no session to end.
    if (KQUtils::currentUserId().isEmpty()) return;
    NimbUser::sharedInstance().userLogoutWithBlock(nullptr);
}

// Brings in newly released tasks. On a visible home the progress display covers the load.
// Elsewhere the user is either taken to the home tab or shown a message bar that leads there when
// tapped.
void NimbHomeViewController::showTaskUpdateNavigateToHome(bool navigate) {
    if (isVisible()) {
        platform::ProgressHUD::show(QStringLiteral("正在更新任务..."));
        loadRemoteDataWithCompletionBlock([](bool) { platform::ProgressHUD::showSuccess(QStringLiteral("任务已更新")); });
        return;
    }
    if (navigate) {
        selectHomeTabAtRoot();
    } else {
        // The user goes to the tasks by tapping the bar.
        platform::MessageBar::showMessage(QStringLiteral("任务更新"), QStringLiteral("晚上的任务出来了！快去做任务吧吧！"),
                                          platform::MessageBar::Type::Success, 3.5, [] { selectHomeTabAtRoot(); });
    }
    // Reached in both off-screen cases, so the new tasks are requested whether or not the bar is
    // tapped. No block is needed, as applyReply redraws the table.
    loadRemoteDataWithCompletionBlock(nullptr);
}
