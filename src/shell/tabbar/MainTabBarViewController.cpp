/*
 * Builds the four-tab frame and runs its start-up requests. Loading creates one navigation stack
 * per entry of kTabs, hands the stacks to the base class and then asks for the user's details, the
 * unread count and the latest version. Session and chat notifications keep the Home badge current,
 * and the current user id decides whether it shows a count or is cleared. Replies come back
 * through callbacks that hold a QPointer, so one that arrives after the tab bar is gone does
 * nothing to it.
 */
#include "shell/tabbar/MainTabBarViewController.h"
#include "shell/tabbar/ShellPlaceholderViewController.h"

#include "core/route/AccountRoutes.h"
#include "chat/KQMessageCenterManager.h"
#include "core/session/KQUtilsUser.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "core/route/HomeRoutes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "chat/ChatNotifications.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"

#include "platform/services/UrlOpener.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/NavigationController.h"
#include "shell/SwitchServerIpViewController.h"
#include "shell/ShellService.h"
#include "shell/tabbar/KQVersionCheck.h"
#include "ui/app/KQAppFrame.h"
#include "ui/app/KQShellUi.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <kestova/BuildConfig.h>

namespace {
// Becomes null by itself when the tab bar is deleted, so sharedInstance() then makes a new one
// instead of returning a dangling pointer.
QPointer<MainTabBarViewController> g_tabBar;

// A tab's stack, white behind its screens. Its view (and so its first screen's) is built when the
// tab is first shown: the tabs not selected at start cost nothing then.
class TabStackController : public platform::NavigationController {
public:
    using platform::NavigationController::NavigationController;
    // The palette's Window colour is painted only with auto-fill switched on, so both settings are
    // needed for the white background.
    void viewDidLoad() override {
        platform::NavigationController::viewDidLoad();
        QWidget* v = view();
        QPalette pal = v->palette();
        pal.setColor(QPalette::Window, Qt::white);
        v->setPalette(pal);
        v->setAutoFillBackground(true);
    }
};
} // namespace

// The order is part of the contract: the index is also the position in m_roots, which homeVC() and
// the other accessors read by number, the badge goes to the first tab, and index 2 gets the server
// switch. Moving an entry means changing all of these.
const MainTabBarViewController::Tab MainTabBarViewController::kTabs[4] = {
    {"首页", "tabbar_home_normal", "tabbar_home_select", "NimbHomeViewController",
     [] { return route::make(HomeRoute{}); }},
    {"问医", "tabbar_consult_normal", "tabbar_consult_select", "ConsultDoctorViewController",
     [] { return route::make(ConsultDoctorRoute{}); }},
    {"发现", "tabbar_discovery_normal", "tabbar_discovery_select", "KnowledgeViewController",
     [] { return route::make(KnowledgeRoute{}); }},
    {"我的", "tabbar_me_normal", "tabbar_me_select", "MyInfoViewController", [] { return route::make(MyInfoRoute{}); }},
};

// The frame receives the tab bar together with a callback that recounts the badge.
MainTabBarViewController::MainTabBarViewController() {
    setRetained(true);
    KQAppFrame::setTabBar(this, [this] { refreshBadgeView(); });
}

MainTabBarViewController* MainTabBarViewController::sharedInstance() {
    if (!g_tabBar)
        g_tabBar = new MainTabBarViewController();
    return g_tabBar;
}

bool MainTabBarViewController::hasSharedInstance() {
    return !g_tabBar.isNull();
}

// The observers go first, because their blocks hold a bare this and must not run once the object
// is deleted.
void MainTabBarViewController::resetSharedInstanceForTesting() {
    if (g_tabBar) {
        platform::NotificationCenter::defaultCenter().removeObserver(g_tabBar.data());
        delete g_tabBar.data();
    }
    g_tabBar = nullptr;
}

platform::NavigationController* MainTabBarViewController::displayedNavigationController() {
    return g_tabBar ? KQAppFrame::displayedNavigationController() : nullptr;   // the tab bar is the frame
}

void MainTabBarViewController::viewDidLoad() {
    platform::TabBarController::viewDidLoad();

    // Login and logout can share one call: refreshBadgeView() looks at the user id and either
    // counts or clears.
    notify::observe<LoggedIn>(this, [this] { refreshBadgeView(); });
    notify::observe<LoggedOut>(this, [this] { refreshBadgeView(); });
    notify::observe<EventsReceived>(this, [this] { refreshBadgeView(); });
    notify::observe<MessagesStored>(this, [this] { refreshBadgeView(); });
    // The count the message centre owns, whoever had it counted.
    notify::observe<UnreadCountChanged>(this, [this](const UnreadCountChanged& n) {
        // Without a user the count is ignored, so a late one cannot bring back a badge that logout
        // has cleared.
        if (!KQUtils::currentUserId().isEmpty()) setHomeBadge(n.count);
    });

    tabBar()->setTintColor(kqtheme::appGreen());
    tabBar()->setTitleFont(ThemeFont::fontWithSize(10));
    QList<platform::ViewController*> stacks;
    for (int i = 0; i < 4; ++i) {
        const Tab& tab = kTabs[i];
        const QString title = QString::fromUtf8(tab.title);
        // A route that yields no screen returns null here, and the placeholder then takes the
        // tab's title and class name, so there are still four stacks and the indexes hold.
        platform::ViewController* root = tab.makeRoot();
        if (!root)
            root = new ShellPlaceholderViewController(title, QString::fromLatin1(tab.rootClass));
        m_roots[i] = root;
        if (i == 2)   // the Discover tab of the in-house patient build opens the server switch
            SwitchServerIpViewController::installSwitchButton(root);
        auto* nav = new TabStackController(root);
        nav->tabBarItem()->setTitle(title);
        nav->tabBarItem()->setImage(platform::imageNamed(QString::fromLatin1(tab.normalImage)));
        nav->tabBarItem()->setSelectedImage(platform::imageNamed(QString::fromLatin1(tab.selectedImage)));
        nav->tabBarItem()->setTag(i);
        stacks.append(nav);
    }
    // The stacks must be in place before the start-up requests, because setHomeBadge() returns
    // without effect while there are no tabs.
    setViewControllers(stacks);
    setUpBaseInfo();
}

void MainTabBarViewController::setUpBaseInfo() {
    shell::service::queryUserDetail();
    refreshBadgeView();
    checkUpdate();
}

QString MainTabBarViewController::homeBadge() const {
    const QList<platform::ViewController*> tabs = viewControllers();
    return tabs.isEmpty() ? QString() : tabs.first()->tabBarItem()->badgeValue();
}

void MainTabBarViewController::setHomeBadge(qint64 count) {
    const QList<platform::ViewController*> tabs = viewControllers();
    if (tabs.isEmpty())
        return;
    // A count of 5 shows "5"; zero or less sets an empty string, which clears the badge.
    tabs.first()->tabBarItem()->setBadgeValue(count > 0 ? QString::number(count) : QString());
}

void MainTabBarViewController::refreshBadgeView() {
    if (KQUtils::currentUserId().isEmpty()) {
        setHomeBadge(0);
        return;
    }
    QPointer<MainTabBarViewController> self(this);
    KQMessageCenterManager::refreshUnreadCount([self](qint64 n) {
        // The badge is a matter for the main thread, so the count is posted there. Tab bar and
        // user are checked when the posted block runs, not when the count arrives, since either
        // may have gone in between.
        platform::dispatch::async_main([self, n] {
            // A count that arrives after a logout leaves the cleared badge alone.
            if (self && !KQUtils::currentUserId().isEmpty())
                self->setHomeBadge(n);
        });
    });
}

void MainTabBarViewController::checkUpdate() {
    QPointer<MainTabBarViewController> self(this);
    shell::service::queryLatestVersion([self](const std::optional<KQVersionCheck::Update>& latest) {
        if (!self)
            return;
        // The service hands over the latest version whether or not it is newer; the comparison
        // with the running bundle's version happens here.
        const auto update = KQVersionCheck::updateToOffer(latest, platform::bundle::shortVersion());
        if (update)
            self->showUpdateAlertView(update->forceUpdate, update->versionCode, update->versionDescription);
    });
}

void MainTabBarViewController::showUpdateAlertView(int forceUpdate, const QString& latestVersion, const QString& updateTip) {
    const QString title = QStringLiteral("更新提示");
    // The two-argument arg() fills both places in one pass, so a "%1" inside the server's text is
    // shown as it stands and not replaced.
    const QString message = QStringLiteral("发现新版本 Version:%1：\n%2").arg(latestVersion, updateTip);
    const QString store = QString::fromUtf8(buildconfig::kStorePageUrl);
    QPointer<MainTabBarViewController> self(this);
    // Only exactly 1 forces the update; 0 or any other number gives the alert that can be
    // cancelled.
    if (forceUpdate == 1) {
        // With an empty cancel title the alert has just the confirm button, so the handler needs
        // no index.
        KQShellUi::showAlert(title, message, QString(), {QStringLiteral("确定")}, [self, forceUpdate, latestVersion, updateTip, store](int) {
            platform::UrlOpener::shared().open(store);
            // The forced alert comes back as soon as this one has gone.
            platform::dispatch::async_main([self, forceUpdate, latestVersion, updateTip] {
                if (self)
                    self->showUpdateAlertView(forceUpdate, latestVersion, updateTip);
            });
        });
    } else {
        // Index 1 is the confirm button; any other index closes the alert without opening the
        // store.
        KQShellUi::showAlert(title, message, QStringLiteral("取消"), {QStringLiteral("确定")}, [store](int index) {
            if (index == 1)
                platform::UrlOpener::shared().open(store);
        });
    }
}
