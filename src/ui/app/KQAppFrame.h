#pragma once
#include <functional>

namespace platform {
class NavigationController;
class TabBarController;
class ViewController;
}

// The app's frame as the features see it: the tab bar that holds one navigation stack per tab.
// The shell's tab bar makes itself the frame when it is created; before that (and in programs
// without the shell) there is none.
namespace KQAppFrame {
platform::TabBarController* tabBar();
// `refreshBadge` recounts the Home tab's badge; it is called only while `tabBar` lives.
void setTabBar(platform::TabBarController* tabBar, std::function<void()> refreshBadge = {});
// The navigation stack of the selected tab; nullptr without a frame.
platform::NavigationController* displayedNavigationController();
// The first screen of a tab's stack; nullptr without a frame or such a tab.
platform::ViewController* rootScreenOfTab(int index);
// Asks the frame to recount the Home tab's badge (the refresher it was set with).

void refreshBadge();
}
