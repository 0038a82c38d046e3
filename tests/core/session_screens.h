#pragma once
// Stand-ins for the screens of later subsystems that the presenters open by class name, and a root
// tab bar like the application's.
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "ui/alerts/KQPopupViewManager.h"

class StandInScreen : public platform::ViewController {
public:
    explicit StandInScreen(QString name) : m_name(std::move(name)) {}
    QString className() const override { return m_name; }
private:
    QString m_name;
};

inline void registerStandInScreens() {
    static const bool once = [] {
        for (const char* name : {"LoginViewController", "RegiestViewController", "CompleteInfoViewController",
                                 "AthsmaHistoryViewController", "InitializePEFViewController",
                                 "WechatAttentionDoctorsViewController"}) {
            const QString n = QString::fromLatin1(name);
            if (!platform::ScreenRegistry::shared().contains(n))
                platform::ScreenRegistry::shared().registerScreen(n, [n] { return new StandInScreen(n); });
        }
        return true;
    }();
    (void)once;
}

// A root tab bar with four navigation stacks, shown in the shared window.
inline platform::TabBarController* installRootTabBar() {
    auto* tabs = new platform::TabBarController();
    QList<platform::ViewController*> stacks;
    for (int i = 0; i < 4; ++i) stacks << new platform::NavigationController(new StandInScreen(QStringLiteral("Tab%1").arg(i)));
    tabs->setViewControllers(stacks);
    platform::Window::shared()->setRootViewController(tabs);
    platform::Window::shared()->makeKeyAndVisible();
    return tabs;
}

// The class name of the screen at the root of what the root presents ("" when nothing).
inline QString presentedScreenName() {
    auto* root = platform::Window::shared()->rootViewController();
    if (!root || !root->presentedViewController()) return QString();
    platform::ViewController* shown = root->presentedViewController();
    if (auto* nav = qobject_cast<platform::NavigationController*>(shown)) shown = nav->rootViewController();
    return shown ? shown->className() : QString();
}

inline platform::ViewController* presentedScreen() {
    auto* root = platform::Window::shared()->rootViewController();
    if (!root || !root->presentedViewController()) return nullptr;
    platform::ViewController* shown = root->presentedViewController();
    if (auto* nav = qobject_cast<platform::NavigationController*>(shown)) shown = nav->rootViewController();
    return shown;
}

