#pragma once
class QWidget;
namespace platform { class NavigationController; class ViewController; }

// The screen that shows a view, and its navigation stack. Every screen's root view is tagged with
// its screen when it loads (a screen hook installed when this library is loaded); views of screens
// that loaded earlier are tagged when the screen next appears.
namespace kqscreen {
void installScreenTagging();
platform::ViewController* viewControllerForView(const QWidget* view);
// The stack of the screen that shows `view`; while the view is in no screen yet, the stack shown
// in the key window.
platform::NavigationController* navigationControllerForView(const QWidget* view);
} // namespace kqscreen
