/*
 * Shortens a navigation stack without animation, keeping the top screen in place; a null
 * controller or a stack of at most two screens is left as it is.
 */
#include "pef/PEFNavigation.h"

#include "platform/ui/screens/NavigationController.h"

namespace pef {

void skeletonNavigationController(platform::NavigationController* nav) {
    if (!nav) return;
    auto list = nav->viewControllers();
    if (list.size() <= 2) return;
    nav->setViewControllers({list.first(), list.last()}, false);
}

void skeletonPreviousNavigationController(platform::NavigationController* nav) {
    if (!nav) return;
    auto list = nav->viewControllers();
    if (list.size() <= 2) return;
    // Takes out the second from last: A, B, C, D becomes A, B, D.
    list.removeAt(list.size() - 2);
    nav->setViewControllers(list, false);
}

} // namespace pef
