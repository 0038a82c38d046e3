#include "ui/navigation/KQScreenLookup.h"

#include <QPointer>
#include <QWidget>

#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ScreenHooks.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"

namespace kqscreen {

namespace {
class ScreenTag : public QObject {
public:
    ScreenTag(QWidget* root, platform::ViewController* screen) : QObject(root), screen(screen) {
        setObjectName(QStringLiteral("kq_screenTag"));
    }
    QPointer<platform::ViewController> screen;
};

void tag(platform::ViewController& screen, bool) {
    QWidget* root = screen.viewIfLoaded();
    if (!root || root->findChild<ScreenTag*>(QStringLiteral("kq_screenTag"), Qt::FindDirectChildrenOnly))
        return;
    new ScreenTag(root, &screen);
}

// Installed when the library is loaded, so that screens loaded from now on are tagged before
// their viewDidLoad builds their views.
const bool installedAtLoad = (installScreenTagging(), true);

platform::NavigationController* displayedNavigationController(platform::ViewController* vc) {
    while (vc) {
        if (auto* nav = qobject_cast<platform::NavigationController*>(vc))
            return nav;
        if (auto* tab = qobject_cast<platform::TabBarController*>(vc)) {
            vc = tab->selectedViewController();
            continue;
        }
        if (vc->presentedViewController()) {
            vc = vc->presentedViewController();
            continue;
        }
        return nullptr;
    }
    return nullptr;
}
} // namespace

void installScreenTagging() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    platform::ScreenHooks::add(platform::ScreenHooks::BeforeViewDidLoad, tag);
    platform::ScreenHooks::add(platform::ScreenHooks::BeforeViewWillAppear, tag);
}

platform::ViewController* viewControllerForView(const QWidget* view) {
    (void)installedAtLoad;
    for (const QWidget* w = view; w; w = w->parentWidget())
        if (auto* t = w->findChild<ScreenTag*>(QStringLiteral("kq_screenTag"), Qt::FindDirectChildrenOnly))
            if (t->screen)
                return t->screen;
    return nullptr;
}

platform::NavigationController* navigationControllerForView(const QWidget* view) {
    if (platform::ViewController* vc = viewControllerForView(view)) {
        if (auto* nav = qobject_cast<platform::NavigationController*>(vc))
            return nav;
        if (vc->navigationController())
            return vc->navigationController();
    }
    platform::Window* w = platform::Window::keyWindow();
    return w ? displayedNavigationController(w->rootViewController()) : nullptr;
}

} // namespace kqscreen
