#pragma once
class QWidget;
namespace platform { class NavigationController; class ViewController; }

// The screen that shows a view, and its navigation stack: the KQUtils helpers of the core
// (core/util/KQViewHelpers.h), under the names the shared widgets use.
namespace kqscreen {
void installScreenTagging();
platform::ViewController* viewControllerForView(const QWidget* view);
// The stack of the screen that shows `view`; while the view is in no screen, the visible tab's stack.
platform::NavigationController* navigationControllerForView(const QWidget* view);
} // namespace kqscreen
