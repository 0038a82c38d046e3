/*
 * Holds the current tab bar and its badge refresher as process-wide state, and finds navigation
 * stacks and root screens through it. The bar is held by a guard, so once it is destroyed lookups
 * give nullptr and the refresher is no longer called.
 */
#include "ui/app/KQAppFrame.h"

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"

#include <QPointer>

namespace {
QPointer<platform::TabBarController> g_frame;
std::function<void()> g_refreshBadge;
}

namespace KQAppFrame {

platform::TabBarController* tabBar() {
    return g_frame.data();
}

void setTabBar(platform::TabBarController* tabBar, std::function<void()> refreshBadge) {
    g_frame = tabBar;
    // Clearing the frame also drops the refresher, so nothing it captured outlives the bar here.
    g_refreshBadge = tabBar ? std::move(refreshBadge) : std::function<void()>();
}

platform::NavigationController* displayedNavigationController() {
    return g_frame ? qobject_cast<platform::NavigationController*>(g_frame->selectedViewController()) : nullptr;
}

platform::ViewController* rootScreenOfTab(int index) {
    if (!g_frame || index < 0 || index >= g_frame->viewControllers().size())
        return nullptr;
    auto* nav = qobject_cast<platform::NavigationController*>(g_frame->viewControllers().at(index));
    return nav ? nav->rootViewController() : nullptr;
}

void refreshBadge() {
    if (g_frame && g_refreshBadge)
        g_refreshBadge();

}

} // namespace KQAppFrame
