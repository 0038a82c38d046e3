#pragma once
// Stand-ins for the screens of later features that the session presents, and a root tab bar like
// the application's.
#include "core/session/KQSessionScreens.h"
#include "core/session/KQUtilsUser.h"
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

// Installs a stand-in named after the feature's screen in every entry nobody installed.
inline void registerStandInScreens() {
    KQSessionScreens& s = KQSessionScreens::shared();
    auto standIn = [](const char* name) { return [n = QString::fromLatin1(name)] { return new StandInScreen(n); }; };
    if (!s.login) s.login = standIn("LoginViewController");
    if (!s.registration) s.registration = standIn("RegiestViewController");
    if (!s.completeInfo)
        s.completeInfo = [](bool showMobileCell, std::function<void()> done) {
            auto* screen = new StandInScreen(QStringLiteral("CompleteInfoViewController"));
            screen->setProperty("showMobileCell", showMobileCell);
            screen->setProperty("block", QVariant::fromValue(KQVoidBlock(std::move(done))));
            screen->setProperty("isRegiestered", true);
            return screen;
        };
    if (!s.basicInfo) s.basicInfo = standIn("AthsmaHistoryViewController");
    if (!s.pefSetUp) s.pefSetUp = standIn("InitializePEFViewController");
    if (!s.followedDoctors)
        s.followedDoctors = [](const QVariant& list) {
            auto* screen = new StandInScreen(QStringLiteral("WechatAttentionDoctorsViewController"));
            screen->setProperty("attentionList", list);
            return screen;
        };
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

