#include "ui/app/KQScreenHooks.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/screens/ScreenHooks.h"
#include "platform/ui/screens/ViewController.h"
#include "ui/app/KQShellUi.h"

#include <QMetaObject>
#include <QPointer>

namespace {

bool g_installed = false;

bool respondsTo(const platform::ViewController& screen, const char* signature) {
    return screen.metaObject()->indexOfMethod(signature) >= 0;
}

void subscribe(platform::ViewController& screen, const char* notification, const char* method) {
    QPointer<platform::ViewController> guard(&screen);
    const QByteArray name(method);
    platform::NotificationCenter::defaultCenter().addObserver(
        &screen, QString::fromLatin1(notification), [guard, name](const QString&, const QVariantMap&) {
            if (guard)
                QMetaObject::invokeMethod(guard.data(), name.constData(), Qt::DirectConnection);
        });
}

} // namespace

bool kqz_viewShown(const platform::ViewController* screen) {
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
    if (g_installed)
        return;
    g_installed = true;
    using platform::ScreenHooks;
    ScreenHooks::add(ScreenHooks::BeforeViewDidLoad, [](platform::ViewController& screen, bool) {
        screen.setExtendedLayoutIncludesOpaqueBars(true);
        if (respondsTo(screen, "loginSuccess()"))
            subscribe(screen, "kNotificationLoginSuccess", "loginSuccess");
        if (respondsTo(screen, "logoutSuccess()"))
            subscribe(screen, "kNotificationHasLogout", "logoutSuccess");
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
