#include "core/util/KQViewOwners.h"

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ScreenHooks.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"

#include <QPointer>
#include <QWidget>

namespace KQUtils {

// ---- Owners of a view ---------------------------------------------------------------------------------

namespace {

// The direct child of that name and type (the helper objects here carry no meta object of their own).
template <class T>
T* childNamed(const QObject* parent, const QString& name) {
    return dynamic_cast<T*>(parent->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
}

// Marks a screen's root view with its screen, so views can find the screen they are shown in.
class ScreenTag : public QObject {
public:
    ScreenTag(QWidget* root, platform::ViewController* screen) : QObject(root), screen(screen) {
        setObjectName(QStringLiteral("kq_screenTag"));
    }
    QPointer<platform::ViewController> screen;
};

void tagScreen(platform::ViewController& screen, bool) {
    QWidget* root = screen.viewIfLoaded();
    if (!root || childNamed<ScreenTag>(root, QStringLiteral("kq_screenTag")))
        return;
    new ScreenTag(root, &screen);
}

platform::ViewController* screenOfRootView(const QWidget* w) {
    if (auto* t = childNamed<ScreenTag>(w, QStringLiteral("kq_screenTag")))
        return t->screen;
    return nullptr;
}

} // namespace

void installScreenTagging() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    platform::ScreenHooks::add(platform::ScreenHooks::BeforeViewDidLoad, tagScreen);
    platform::ScreenHooks::add(platform::ScreenHooks::BeforeViewWillAppear, tagScreen);
}

platform::ViewController* viewControllerForView(const QWidget* view) {
    if (!view)
        return nullptr;
    for (const QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (platform::ViewController* vc = screenOfRootView(w))
            return vc;
    return nullptr;
}

platform::NavigationController* navigationControllerForView(const QWidget* view) {
    if (!view)
        return nullptr;
    if (platform::ViewController* vc = viewControllerForView(view)) {
        // A view of the stack itself (its bar, a screen's root view) belongs to that stack.
        if (auto* nav = qobject_cast<platform::NavigationController*>(vc))
            return nav;
        if (platform::NavigationController* nav = vc->navigationController())
            return nav;
    }
    return displayedNavigationController();
}

// ---- The visible tab's stack --------------------------------------------------------------------------

platform::NavigationController* displayedNavigationController() {
    auto fromWindow = [](platform::Window* w) -> platform::NavigationController* {
        if (!w)
            return nullptr;
        platform::ViewController* root = w->rootViewController();
        if (auto* tab = qobject_cast<platform::TabBarController*>(root))
            return qobject_cast<platform::NavigationController*>(tab->selectedViewController());
        // Before the tab bar is shown (or in a window of one stack), the root stack is the one shown.
        return qobject_cast<platform::NavigationController*>(root);
    };
    if (platform::NavigationController* nav = fromWindow(platform::Window::keyWindow()))
        return nav;
    return fromWindow(platform::Window::shared());
}

} // namespace KQUtils
