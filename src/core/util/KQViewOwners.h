#pragma once
// The screens and stacks that own a view, and the navigation stack of the visible tab: what the
// routes and the tracking need to find where a view is shown. Main thread only.
class QWidget;

namespace platform {
class NavigationController;
class ViewController;
} // namespace platform

namespace KQUtils {

// ---- Owners of a view ---------------------------------------------------------------------------

// Tags each screen's root view with its screen (a screen hook, installed by registerCoreLayer() at
// the start; calling it again does nothing). Screens loaded before are tagged when they next appear.
void installScreenTagging();
// From the view's superview up: the first screen whose root view it is. Null for a null view or
// a view in no screen.
platform::ViewController* viewControllerForView(const QWidget* view);
// The stack of the screen that owns the view (the stack itself when the view lies in a stack's own
// views); else displayedNavigationController(). Null for a null view.
platform::NavigationController* navigationControllerForView(const QWidget* view);

// ---- The visible tab's stack --------------------------------------------------------------------

// The navigation stack of the visible tab: the selected screen of the key window's root tab bar
// (a root that is a navigation stack itself: that stack). Null when there is none.
platform::NavigationController* displayedNavigationController();

} // namespace KQUtils
