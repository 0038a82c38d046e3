/*
 * Turns events from outside the program into calls on the services that handle them: launch,
 * shortcuts, URLs, search items, push and activation changes. Launch runs the shared configuration
 * first, then puts up the tab bar and chooses between the guide and the launch ad, depending on
 * whether a user id is stored. Later events reach the same single delegate, partly through the
 * hand-over channel, which calls these methods for a second start. The delegate itself keeps
 * little state: the window, the shortcut list, the icon badge and the URL of the share in
 * progress.
 */
#include "shell/app/AppDelegate.h"
#include "chat/ChatService.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/model/KQEventModel.h"
#include "core/route/ChatRoutes.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageCenterManager.h"
#include "core/files/KQFileHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Notify.h"
#include "ui/app/AppNotifications.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SearchIndex.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/Window.h"
#include "shell/app/KQApplicationConfiguration.h"
#include "shell/ShellService.h"
#include "discover/DiscoverService.h"
#include "ui/app/KQScreenHooks.h"
#include "ui/app/KQShellUi.h"
#include "shell/launch/GuidanceView.h"
#include "shell/launch/LaunchAdView.h"
#include "ui/route/ExternalScreens.h"
#include "ui/route/KQSchemeRoute.h"
#include "shell/tabbar/MainTabBarViewController.h"

#include <QJsonObject>
#include <QPointer>
#include <QUrl>

namespace {
AppDelegate* g_delegate = nullptr;
}

AppDelegate& AppDelegate::sharedInstance() {
    if (!g_delegate)
        g_delegate = new AppDelegate();
    return *g_delegate;
}

// References obtained earlier from sharedInstance() dangle after this. The next call builds a new
// delegate with badge 0, no shortcuts and an empty share URL.
void AppDelegate::resetForTesting() {
    delete g_delegate;
    g_delegate = nullptr;
}

// Gives null while no tab bar exists, so callers must check the result.
MainTabBarViewController* AppDelegate::tabBarController() const {
    return MainTabBarViewController::hasSharedInstance() ? MainTabBarViewController::sharedInstance() : nullptr;
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions) {
    // Has to stay first: it sets up the database, session, network and appearance that the screens
    // below rely on. A launch notification is only queued there, so it runs after this method has
    // put up the tab bar.
    KQApplicationConfiguration::sharedInstance().applicationDidFinishLaunchingWithOptions(launchOptions);

    // A visitor starts under the guide, which covers the whole window: the first tab's screen is
    // built when the guide goes, not under it.
    const bool guide = KQUtils::currentUserId().isEmpty();
    MainTabBarViewController* tabs = MainTabBarViewController::sharedInstance();
    // The hold must be set before the window gets the tab bar as its root and becomes visible.
    if (guide)
        tabs->holdContent();
    m_window = platform::Window::shared();
    m_window->setRootViewController(tabs);
    m_window->makeKeyAndVisible();

    auto& defaults = platform::UserDefaults::standard();
    // Only the key's presence counts, not its value. It is written last, so a start that ends
    // before that point repeats both steps next time.
    if (!defaults.contains(QString::fromLatin1(kFirstInAppKey))) {
        chat::service::saveMessage(KQMessage{});   // creates the message table
        KQFileHelper::loadLocalHospital();
        defaults.setValue(QString::fromLatin1(kFirstInAppKey), QString::fromLatin1(kFirstInAppKey));
    }

    if (!guide) {
        LaunchAdView::showLaunchAdView();
    } else if (GuidanceView* view = GuidanceView::showInKeyWindow()) {
        // The guide can outlive the tab bar; the QPointer then reads null and the release is
        // skipped.
        QPointer<MainTabBarViewController> bar = tabs;
        QObject::connect(view, &GuidanceView::dismissed, tabs, [bar] {
            if (bar)
                bar->releaseContent();
        });
    } else {
        // No guide came up, so no dismissed signal will follow; without this call the content
        // would stay held.
        tabs->releaseContent();
    }

    createItemsWithIcons();
    return true;
}

// Builds a complete new list and replaces the old one, so repeated calls add no duplicates.
void AppDelegate::createItemsWithIcons() {
    QList<ShortcutItem> items;
    for (const external::Shortcut& s : external::installedShortcuts())
        items.append({s.type, s.title, s.subtitle, s.icon});
    m_shortcuts = items;
}

QList<AppDelegate::ShortcutItem> AppDelegate::shortcutItems() {
    createItemsWithIcons();
    return m_shortcuts;
}

void AppDelegate::performActionForShortcutItem(const QString& type) {
    // The shortcut's type is looked up in the table of names from outside; another type does nothing.
    external::openShortcut(type, MainTabBarViewController::displayedNavigationController());
}

bool AppDelegate::openURL(const QString& url) {
    const QUrl u(url);
    if (u.host() == QLatin1String("safepay")) {
        platform::PaymentClient::shared().processOrderWithPaymentResult(url, [](const QVariantMap&) {});
        return true;
    }
    if (url.startsWith(QLatin1String(KQSchemeRoute::kScheme))) {
        KQSchemeRoute::openWithUrl(url);
        return true;
    }
    return platform::ShareClient::shared().handleOpenURL(url);
}

// False means the activity was not taken: it has another type, or its identifier is missing or
// empty.
bool AppDelegate::continueUserActivity(const QString& activityType, const QVariantMap& userInfo) {
    if (activityType != QLatin1String(platform::SearchIndex::kActivityType))
        return false;
    const QString id = userInfo.value(QString::fromLatin1(platform::SearchIndex::kIdentifierKey)).toString();
    if (id.isEmpty())
        return false;
    KQSchemeRoute::openDoctorDetailWithId(id);
    return true;
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token) {
    platform::PushClient::shared().registerDeviceToken(token);
}

namespace {
std::optional<bool> g_frontForTesting;
bool applicationFront() { return g_frontForTesting ? *g_frontForTesting : KQUtils::isApplicationFront(); }
} // namespace

void AppDelegate::setApplicationFrontForTesting(std::optional<bool> front) { g_frontForTesting = front; }

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& payload, bool inFront) {
    // A notification tapped while the app was behind is the push client's; one that launched the
    // app goes to the message centre from the start-up configuration. In front, the message centre
    // offers what it offers there (a medication reminder's banner).
    platform::PushClient::shared().handleRemoteNotification(payload);
    // A handed-over notification passes inFront as true, because the window may not count as
    // active yet when it arrives.
    if (inFront || applicationFront())
        KQMessageCenterManager::receiveApplicationNotifacationWhenActive(payload);
}

void AppDelegate::applicationWillResignActive() {
    if (KQUtils::currentUserId().isEmpty())
        return;
    // The count arrives later, so the badge is set on the main queue, and g_delegate is looked up
    // again there instead of capturing this, since the delegate may have been deleted meanwhile.
    KQMessageCenterManager::refreshUnreadCount([](qint64 n) {
        platform::dispatch::async_main([n] {
            if (g_delegate)
                g_delegate->m_iconBadge = int(n);
        });
    });
}

// The badge is cleared for visitors too, both here and at the push client. The two queries need a
// user id; they pass no completion block, as nothing here waits for their results.
void AppDelegate::applicationDidBecomeActive() {
    m_iconBadge = 0;
    platform::PushClient::shared().setBadge(0);
    platform::ShareClient::shared().applicationDidBecomeActive();
    notify::post(ApplicationBecameActive{});
    if (!KQUtils::currentUserId().isEmpty()) {
        NimbUser::sharedInstance().queryUserWithCompletionBlock(nullptr);
        chat::service::queryUnrecievedEventWithCompletionBlock(nullptr);
    }
}

void AppDelegate::didReceiveWeiboResponse(int statusCode) {
    if (statusCode != 0) {
        KQShellUi::showError(statusCode == -1 ? QStringLiteral("分享取消") : QStringLiteral("分享失败"));
        return;
    }
    // Reports the URL last given to setWbShareUrl(), which must therefore be set before the
    // share's answer arrives.
    discover::service::share(QStringLiteral("sinaMicroblog"), m_wbShareUrl, [](const discover::service::ShareReward& reward) {
        const qint64 coin = reward.ksCoin;
        const qint64 exp = reward.ksExp;
        // With 5 coins and 0 experience the text names only the coins; with both at 0 no message
        // appears.
        if (coin > 0 || exp > 0) {
            QString text = QStringLiteral("恭喜您获得");
            if (coin > 0)
                text += QStringLiteral("%1个金币 ").arg(coin);
            if (exp > 0)
                text += QStringLiteral("%1经验值").arg(exp);
            KQShellUi::showSuccessMessage(QStringLiteral("分享奖励"), text);
        }
    });
}
