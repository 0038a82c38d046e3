#pragma once
// Where the peak-flow views push their screens, and the small screen plumbing they share.
class QWidget;
namespace platform { class NavigationController; class ViewController; }

namespace pef {

// Marks `view` as the root view of `screen`, so that views inside it find the screen.
void tagScreenView(platform::ViewController* screen, QWidget* view);
// The navigation stack of the first tagged screen above the view; when that screen is in no stack,
// or there is none, the displayed stack (the window's root stack, or the selected tab's).
platform::NavigationController* navigationControllerForView(QWidget* view);
// The displayed navigation stack, nullptr when none.
platform::NavigationController* displayedNavigationController();
// Cuts the stack to its first and last screens.
void skeletonNavigationController(platform::NavigationController* nav);
// With more than two screens, removes the one just below the top.
void skeletonPreviousNavigationController(platform::NavigationController* nav);

} // namespace pef
