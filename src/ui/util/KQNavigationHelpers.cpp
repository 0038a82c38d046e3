/*
 * Finds screens in a navigation stack by class, cuts screens out of it and works out which screen
 * is on top. The class-based functions come in pairs, by name and by meta-object; both wrap
 * isKindOfClass in a lambda and hand it to a shared template that walks the stack. Removals edit a
 * copy of the stack's list and take effect when setViewControllers hands it back. The top-screen
 * functions without arguments start at the key window's root and return null when there is no key
 * window.
 */
#include "ui/util/KQNavigationHelpers.h"

#include "core/util/KQQueueHelpers.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"

#include <QPointer>

namespace KQUtils {

// ---- Navigation stacks and top screens ----------------------------------------------------------

bool isKindOfClass(const platform::ViewController* screen, const QString& className) {
    if (!screen || className.isEmpty())
        return false;
    if (screen->className() == className)
        return true;
    // Walks up the meta-object chain so that a base class's name matches too; a class in a
    // namespace is listed there under its qualified name.
    for (const QMetaObject* m = screen->metaObject(); m; m = m->superClass())
        if (QLatin1String(m->className()) == className)
            return true;
    return false;
}

bool isKindOfClass(const platform::ViewController* screen, const QMetaObject& cls) {
    return screen && screen->metaObject()->inherits(&cls);
}

namespace {
// Searches from the root, so of two matching screens the lower one is returned: in [A, B, B2],
// with B and B2 of one class, that is B.
template <class Match>
platform::ViewController* firstFromRoot(platform::NavigationController* nav, Match match) {
    if (!nav)
        return nullptr;
    for (platform::ViewController* vc : nav->viewControllers())
        if (match(vc))
            return vc;
    return nullptr;
}

template <class Match>
void popTo(platform::NavigationController* nav, Match match) {
    if (!nav)
        return;
    if (platform::ViewController* vc = firstFromRoot(nav, match))
        nav->popToViewController(vc, true);
    else
        nav->popViewControllerAnimated(true);
}

template <class Match>
void deleteLast(platform::NavigationController* nav, Match match) {
    if (!nav)
        return;
    QList<platform::ViewController*> stack = nav->viewControllers();
    if (stack.size() < 2)
        return;
    // Scans down from the top and stops at the first match, so one call removes one screen. The
    // root goes too if it is the only match and others lie above it.
    for (qsizetype i = stack.size() - 1; i >= 0; --i) {
        if (match(stack[i])) {
            stack.removeAt(i);
            nav->setViewControllers(stack, false);
            return;
        }
    }
}
} // namespace

platform::ViewController* getViewController(const QString& className, platform::NavigationController* nav) {
    return firstFromRoot(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, className); });
}

platform::ViewController* getViewController(const QMetaObject& cls, platform::NavigationController* nav) {
    return firstFromRoot(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, cls); });
}

void popToViewControllerClass(const QString& className, platform::NavigationController* nav) {
    popTo(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, className); });
}

void popToViewControllerClass(const QMetaObject& cls, platform::NavigationController* nav) {
    popTo(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, cls); });
}

void skeletonNavigationController(platform::NavigationController* nav) {
    if (!nav)
        return;
    const QList<platform::ViewController*> stack = nav->viewControllers();
    if (stack.size() <= 2)
        return;
    // [A, B, C, D] becomes [A, D].
    nav->setViewControllers({stack.first(), stack.last()}, false);
}

void skeletonPreviousNavigationController(platform::NavigationController* nav) {
    if (!nav)
        return;
    QList<platform::ViewController*> stack = nav->viewControllers();
    if (stack.size() <= 2)
        return;
    // The screen below the top is at size - 2: [A, B, C, D] loses index 2 and becomes [A, B, D].
    stack.removeAt(stack.size() - 2);
    nav->setViewControllers(stack, false);
}

void deleteLastViewControllerWithClass(const QString& className, platform::NavigationController* nav) {
    if (className.isEmpty())
        return;
    deleteLast(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, className); });
}

void deleteLastViewControllerWithClass(const QMetaObject& cls, platform::NavigationController* nav) {
    deleteLast(nav, [&](platform::ViewController* vc) { return isKindOfClass(vc, cls); });
}

platform::ViewController* topViewControllerWithRootViewController(platform::ViewController* root) {
    platform::ViewController* vc = root;
    // Each step moves to a screen shown over or inside the last; a cycle cannot arise, but a bound
    // keeps a corrupt chain from hanging the app.
    for (int guard = 0; vc && guard < 1000; ++guard) {
        platform::ViewController* next = nullptr;
        if (auto* tab = qobject_cast<platform::TabBarController*>(vc))
            next = tab->selectedViewController();
        else if (auto* nav = qobject_cast<platform::NavigationController*>(vc))
            next = nav->visibleViewController();
        else
            next = vc->presentedViewController();
        // A tab bar or stack without an inner screen is itself the answer, as is a screen that
        // presents nothing.
        if (!next || next == vc)
            return vc;
        vc = next;
    }
    return vc;
}

platform::ViewController* topViewController() {
    platform::Window* w = platform::Window::keyWindow();
    return w ? topViewControllerWithRootViewController(w->rootViewController()) : nullptr;
}

// Follows presented screens only and does not look into containers: with a tab bar as root and
// nothing presented it returns the tab bar, while topViewController goes on to the selected tab's
// screen.
platform::ViewController* grabTopViewController() {
    platform::Window* w = platform::Window::keyWindow();
    platform::ViewController* vc = w ? w->rootViewController() : nullptr;
    for (int guard = 0; vc && vc->presentedViewController() && vc->presentedViewController() != vc && guard < 1000;
         ++guard)
        vc = vc->presentedViewController();
    return vc;
}

platform::ViewController* getCurrentViewController() {
    // One window level here: the key window's first subview is its root screen's view.
    platform::Window* w = platform::Window::keyWindow();
    return w ? w->rootViewController() : nullptr;
}

void popLater(platform::ViewController* screen, double seconds) {
    // The screen may be deleted during the delay, so the closure holds a QPointer and looks the
    // stack up when it runs.
    QPointer<platform::ViewController> self(screen);
    auto pop = [self] {
        if (!self || !self->navigationController()) return;
        auto* nav = self->navigationController();
        // A covered screen is cut out of the list instead, since a pop would take away the screen
        // above it.
        if (nav->topViewController() == self) nav->popViewControllerAnimated(true);
        else {
            QList<platform::ViewController*> list = nav->viewControllers();
            list.removeAll(self.data());
            nav->setViewControllers(list);
        }
    };
    // A zero or negative delay runs the pop inside this call, before popLater returns.
    if (seconds > 0) KQUtils::executeMainQueue(pop, seconds);
    else pop();
}

} // namespace KQUtils
