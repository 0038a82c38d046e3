#pragma once
// Trimming a navigation stack after a screen replaced itself by the next one.
namespace platform { class NavigationController; }

namespace pef {

// Cuts the stack to its first and last screens.
void skeletonNavigationController(platform::NavigationController* nav);
// With more than two screens, removes the one just below the top.
void skeletonPreviousNavigationController(platform::NavigationController* nav);

} // namespace pef
