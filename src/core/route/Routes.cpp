#include "core/route/Routes.h"

#include "core/util/KQViewHelpers.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"

#include <QHash>

namespace route {

namespace {
// Filled by the entry points on the main thread before the first screen opens; read there.
QHash<std::type_index, ErasedFactory>& factories() {
    static QHash<std::type_index, ErasedFactory> table;
    return table;
}
} // namespace

namespace detail {
void add(std::type_index type, ErasedFactory factory) {
    if (factory) factories().insert(type, std::move(factory));
}

const ErasedFactory* find(std::type_index type) {
    const auto& table = factories();
    const auto it = table.constFind(type);
    return it == table.cend() ? nullptr : &it.value();
}
} // namespace detail

platform::ViewController* push(platform::NavigationController* stack, platform::ViewController* screen, bool animated) {
    if (!screen) return nullptr;
    if (!stack) stack = KQUtils::displayedNavigationController();
    if (!stack) {
        delete screen;
        return nullptr;
    }
    screen->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(screen, animated);
    return screen;
}

platform::ViewController* push(const QWidget* from, platform::ViewController* screen, bool animated) {
    return push(from ? KQUtils::navigationControllerForView(from) : nullptr, screen, animated);
}

platform::ViewController* push(platform::ViewController* from, platform::ViewController* screen, bool animated) {
    platform::NavigationController* stack = from ? from->navigationController() : nullptr;
    if (!stack && from && from->isViewLoaded()) stack = KQUtils::navigationControllerForView(from->view());
    return push(stack, screen, animated);
}

} // namespace route
