#pragma once
#include <QObject>
#include <optional>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/ui/screens/Window.h"
class MainTabBarViewController;

// The only place where the application is entered from outside: launch, home-screen shortcuts,
// URLs, system-search items, push registration and delivery, and the active / inactive changes.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kFirstInAppKey = "firstInApp";

    struct ShortcutItem {
        QString type, title, subtitle, icon;
    };

    // The delegate the program runs with.
    static AppDelegate& sharedInstance();

    bool applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions);
    // Installs the home-screen shortcuts (the plan data one only when a plan form id is stored).
    void createItemsWithIcons();
    // The shortcuts as they stand now: the plan-data one follows the stored plan form id.
    QList<ShortcutItem> shortcutItems();
    void performActionForShortcutItem(const QString& type);
    bool openURL(const QString& url);
    bool continueUserActivity(const QString& activityType, const QVariantMap& userInfo);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& token);
    // `inFront`: the notification arrives while the program is in front whatever its window's state
    // (one handed over by a second start).
    void didReceiveRemoteNotification(const QVariantMap& payload, bool inFront = false);
    void applicationWillResignActive();
    void applicationDidBecomeActive();

    // The share report of a finished share to Weibo (status 0 = sent, -1 = cancelled).
    void didReceiveWeiboResponse(int statusCode);
    void setWbShareUrl(const QString& url) { m_wbShareUrl = url; }

    int applicationIconBadgeNumber() const { return m_iconBadge; }
    platform::Window* window() const { return m_window; }
    MainTabBarViewController* tabBarController() const;

    static void resetForTesting();
    // Tests: whether the application counts as in front (unset: the application's own state).
    static void setApplicationFrontForTesting(std::optional<bool> front);

private:
    AppDelegate() = default;
    QPointer<platform::Window> m_window;
    QList<ShortcutItem> m_shortcuts;
    QString m_wbShareUrl;
    int m_iconBadge = 0;
};
