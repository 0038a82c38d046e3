/*
 * Adds process-wide hooks to the screens' life cycle that subscribe session observers, keep each
 * screen's shown flag and dismiss the progress indicator. The flag lives as a dynamic property on
 * the screen itself, so it goes away with the screen.
 */
#include "ui/app/KQScreenHooks.h"

#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/ScreenHooks.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/app/KQSessionObservers.h"
#include "ui/app/KQShellUi.h"

#include <QPointer>

namespace {

bool g_installed = false;

// The screen is reached through its guard, so a screen destroyed during a post hears nothing.
void subscribe(platform::ViewController& screen) {
    QPointer<platform::ViewController> guard(&screen);
    // The observer interfaces are unrelated to ViewController, so a dynamic_cast finds them on the
    // concrete screen. The callback casts again from the guard, and a destroyed screen yields
    // nullptr there.
    if (dynamic_cast<KQLoginObserver*>(&screen)) {
        notify::observe<LoggedIn>(&screen, [guard] {
            if (auto* observer = dynamic_cast<KQLoginObserver*>(guard.data()))
                observer->loginSuccess();
        });
    }
    if (dynamic_cast<KQLogoutObserver*>(&screen)) {
        notify::observe<LoggedOut>(&screen, [guard] {
            if (auto* observer = dynamic_cast<KQLogoutObserver*>(guard.data()))
                observer->logoutSuccess();
        });
    }
}

} // namespace

bool kqz_viewShown(const platform::ViewController* screen) {
    // A property that was never set reads as an invalid QVariant, which converts to false.
    return screen && screen->property("kqz_viewShown").toBool();
}

void setKqz_viewShown(platform::ViewController* screen, bool shown) {
    if (screen)
        screen->setProperty("kqz_viewShown", shown);
}

namespace KQScreenHooks {

bool isInstalled() {
    return g_installed;
}

void install() {
    // A second round of hooks would subscribe each screen twice and make loginSuccess() run twice
    // per login.
    if (g_installed)
        return;
    g_installed = true;
    using platform::ScreenHooks;
    ScreenHooks::add(ScreenHooks::BeforeViewDidLoad, [](platform::ViewController& screen, bool) {
        screen.setExtendedLayoutIncludesOpaqueBars(true);
        subscribe(screen);

    });
    ScreenHooks::add(ScreenHooks::BeforeViewWillAppear, [](platform::ViewController& screen, bool) {
        setKqz_viewShown(&screen, true);
    });
    ScreenHooks::add(ScreenHooks::BeforeViewDidDisappear, [](platform::ViewController& screen, bool) {
        KQShellUi::dismissProgress();
        setKqz_viewShown(&screen, false);
    });
}

} // namespace KQScreenHooks
