#include "pef/PEFNavigation.h"

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/Window.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace pef {

namespace {
constexpr const char* kScreenProperty = "kqScreen";

platform::NavigationController* stackOf(platform::ViewController* vc) {
    if (!vc) return nullptr;
    if (auto* nav = qobject_cast<platform::NavigationController*>(vc)) return nav;
    if (auto* tab = qobject_cast<platform::TabBarController*>(vc)) return stackOf(tab->selectedViewController());
    return vc->navigationController();
}
} // namespace

void tagScreenView(platform::ViewController* screen, QWidget* view) {
    if (view) view->setProperty(kScreenProperty, QVariant::fromValue(static_cast<QObject*>(screen)));
}

platform::NavigationController* displayedNavigationController() {
    platform::Window* w = platform::Window::keyWindow();
    if (!w) w = platform::Window::shared();
    if (!w) return nullptr;
    if (auto* nav = stackOf(w->rootViewController())) return nav;
    return stackOf(w->topViewController());
}

platform::NavigationController* navigationControllerForView(QWidget* view) {
    if (!view) return nullptr;
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget()) {
        const QVariant v = w->property(kScreenProperty);
        if (!v.isValid()) continue;
        auto* screen = qobject_cast<platform::ViewController*>(qvariant_cast<QObject*>(v));
        if (!screen) continue;
        if (auto* nav = screen->navigationController()) return nav;
        break;
    }
    return displayedNavigationController();
}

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
    list.removeAt(list.size() - 2);
    nav->setViewControllers(list, false);
}

} // namespace pef
