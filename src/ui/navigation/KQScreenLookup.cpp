/*
 * Forwards three calls unchanged to KQUtils, which finds the screen or navigation stack for a
 * view; no state is kept here.
 */
#include "ui/navigation/KQScreenLookup.h"

#include "core/util/KQViewHelpers.h"

namespace kqscreen {

void installScreenTagging() { KQUtils::installScreenTagging(); }

platform::ViewController* viewControllerForView(const QWidget* view) { return KQUtils::viewControllerForView(view); }

platform::NavigationController* navigationControllerForView(const QWidget* view) {
    return KQUtils::navigationControllerForView(view);
}

} // namespace kqscreen
