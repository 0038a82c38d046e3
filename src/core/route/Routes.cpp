/*
 * Keeps two tables keyed by a route struct's type, factories and openers, and pushes screens onto
 * a navigation stack. The header's templates store a function under its type and look it up by the
 * same type, which keeps their cast from const void* valid. Each push settles its stack first,
 * falling back to the displayed one.
 */
#include "core/route/Routes.h"

#include "core/util/KQViewOwners.h"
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
QHash<std::type_index, ErasedOpener>& openers() {
    static QHash<std::type_index, ErasedOpener> table;
    return table;
}
} // namespace

namespace detail {
void remove(std::type_index type) {
    factories().remove(type);
    openers().remove(type);
}

void addOpener(std::type_index type, ErasedOpener opener) {
    // An empty function is dropped: it neither replaces an earlier opener nor makes has() true.
    if (opener) openers().insert(type, std::move(opener));
}

const ErasedOpener* findOpener(std::type_index type) {
    const auto& table = openers();
    const auto it = table.constFind(type);
    // Points into the table itself, so it must be used before the table changes.
    return it == table.cend() ? nullptr : &it.value();
}

void add(std::type_index type, ErasedFactory factory) {
    if (factory) factories().insert(type, std::move(factory));
}

const ErasedFactory* find(std::type_index type) {
    const auto& table = factories();
    const auto it = table.constFind(type);
    return it == table.cend() ? nullptr : &it.value();
}
} // namespace detail

platform::NavigationController* stackFor(platform::NavigationController* stack) {
    return stack ? stack : KQUtils::displayedNavigationController();
}

platform::NavigationController* stackFor(const QWidget* from) {
    return stackFor(from ? KQUtils::navigationControllerForView(from) : nullptr);
}

platform::NavigationController* stackFor(platform::ViewController* from) {
    platform::NavigationController* stack = from ? from->navigationController() : nullptr;
    // A controller on no stack may still have its view inside one; only a loaded view is asked.
    if (!stack && from && from->isViewLoaded()) stack = KQUtils::navigationControllerForView(from->view());
    return stackFor(stack);
}

platform::ViewController* push(platform::NavigationController* stack, platform::ViewController* screen, bool animated) {
    if (!screen) return nullptr;
    stack = stackFor(stack);
    if (!stack) {
        // push() owns the screen from the call on, so a caller must not use it after nullptr comes
        // back.
        delete screen;
        return nullptr;
    }
    // Set before the push, so the stack finds it when taking the screen.
    screen->setHidesBottomBarWhenPushed(true);
    stack->pushViewController(screen, animated);
    return screen;
}

platform::ViewController* push(const QWidget* from, platform::ViewController* screen, bool animated) {
    return push(stackFor(from), screen, animated);
}

platform::ViewController* push(platform::ViewController* from, platform::ViewController* screen, bool animated) {
    return push(stackFor(from), screen, animated);
}

} // namespace route
