#pragma once
// Stand-ins for the screens of later features that the session presents, and a root tab bar like
// the application's.
#include "core/route/AccountRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "core/route/PefRoutes.h"
#include "core/route/ProfileRoutes.h"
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

// Gives a stand-in named after the feature's screen for each route the session presents that no
// feature of the program gives.
inline void registerStandInScreens() {
    auto standIn = [](const char* name) { return new StandInScreen(QString::fromLatin1(name)); };
    if (!route::has<LoginRoute>()) route::add<LoginRoute>([=](const LoginRoute&) { return standIn("LoginViewController"); });
    if (!route::has<RegistrationRoute>())
        route::add<RegistrationRoute>([=](const RegistrationRoute&) { return standIn("RegiestViewController"); });
    if (!route::has<CompleteInfoRoute>())
        route::add<CompleteInfoRoute>([](const CompleteInfoRoute& r) {
            auto* screen = new StandInScreen(QStringLiteral("CompleteInfoViewController"));
            screen->setProperty("showMobileCell", r.showMobileCell);
            screen->setProperty("block", QVariant::fromValue(KQVoidBlock(r.done)));
            screen->setProperty("isRegiestered", true);
            return screen;
        });
    if (!route::has<InitialBasicInfoRoute>())
        route::add<InitialBasicInfoRoute>([=](const InitialBasicInfoRoute&) { return standIn("AthsmaHistoryViewController"); });
    if (!route::has<InitializePEFRoute>())
        route::add<InitializePEFRoute>([=](const InitializePEFRoute&) { return standIn("InitializePEFViewController"); });
    if (!route::has<FollowedDoctorsRoute>())
        route::add<FollowedDoctorsRoute>([](const FollowedDoctorsRoute& r) {
            auto* screen = new StandInScreen(QStringLiteral("WechatAttentionDoctorsViewController"));
            screen->setProperty("attentionList", QVariant::fromValue(r.list));
            return screen;
        });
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

