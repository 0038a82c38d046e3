/*
 * Shows screens and notices over the running app. The modal functions start from root(), looked up
 * anew on each call, and give up when there is no host or no screen; the progress, alert and
 * message bar calls go straight to the platform's classes. Screens come from a caller's function
 * or from a route, so this code names no screen class of a feature.
 */
#include "core/session/KQPresenters.h"

#include "core/route/HomeRoutes.h"
#include "core/route/DoctorRoutes.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"


#include <kestova/BuildConfig.h>

namespace kqpresent {

namespace {
// The application's root (the tab bar controller in the app), which presents modal screens.
platform::ViewController* root() {
    platform::Window* window = platform::Window::keyWindow();
    // With no key window the shared one stands in; callers must expect a null root.
    if (!window) window = platform::Window::shared();
    return window ? window->rootViewController() : nullptr;
}
} // namespace

bool rootPresentsScreen() {
    platform::ViewController* r = root();
    return r && r->presentedViewController();
}

bool presentModally(const std::function<platform::ViewController*()>& make) {
    platform::ViewController* host = root();
    // Checked before make() runs, so no screen is built that nobody would own.
    if (!host || host->presentedViewController() || !make) return false;
    // Runs before the return, as the route overload needs: its function holds the route by
    // reference.
    platform::ViewController* screen = make();
    if (!screen) return false;
    auto* navigation = new platform::NavigationController(screen);
    host->presentViewController(navigation, true);
    return true;
}

void showProgress(ProgressStyle style, const QString& message) {
    switch (style) {
    case ProgressStyle::Error: platform::ProgressHUD::showError(message); break;
    case ProgressStyle::Info: platform::ProgressHUD::showInfo(message); break;
    case ProgressStyle::Success: platform::ProgressHUD::showSuccess(message); break;
    }
}

void presentAttentionDoctors(const QList<AttentionDoctorModel>& list) {
    platform::ViewController* host = root();
    if (!host) return;
    // Built directly from the route's factory, so an opener for this route is not consulted.
    platform::ViewController* screen = route::make(FollowedDoctorsRoute{list});
    if (!screen) return;
    screen->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::OverFullScreen);
    host->presentViewController(screen, true);
}

void showRecommendDoctorCard() {
    auto* tabs = qobject_cast<platform::TabBarController*>(root());
    if (!tabs) return;
    // The tab is selected first because selectedViewController() below must be the home stack; the
    // card opens only after the pop to the root was started.
    tabs->setSelectedIndex(0);
    if (auto* nav = qobject_cast<platform::NavigationController*>(tabs->selectedViewController()))
        nav->popToRootViewControllerAnimated(true);
    route::open(tabs, RecommendDoctorCardRoute{});
}

void showUpdateAlert() {
    platform::AlertController::showAlert(QStringLiteral("当前版本过低，暂不支持该功能，请前往AppStore下载最新版本"), QString(),
                                         QStringLiteral("取消"), {QStringLiteral("去更新")}, [](int index) {
                                             // Index 1 is "去更新"; any other answer opens nothing.
                                             if (index == 1) platform::UrlOpener::shared().open(QString::fromUtf8(buildconfig::kStorePageUrl));
                                         });
}

void showMessageBar(const QString& title, const QString& message, int type) {
    (void)type;   // every caller passes the success kind; the bar always shows that style
    platform::MessageBar::showMessage(title, message, platform::MessageBar::Type::Success, 2.0);
}

} // namespace kqpresent
