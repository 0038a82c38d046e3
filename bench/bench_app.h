#pragma once
// The signed-in app of the screen benchmarks: an in-process sandbox on loopback, the demo user signed
// in through the in-house server switch, the launch's set-up, and a navigation stack in the
// 375 x 667 window that screens are pushed on.
#include "core/session/NimbUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"
#include "shell/app/KQApplicationConfiguration.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace benchapp {

// Delivers events (and deferred deletions) for `ms` milliseconds.
inline void runEvents(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
}

// Signs the demo user in on `server` (listening) and runs the launch's set-up; returns the user's id,
// empty when the seed has no demo user.
inline QString signInDemoUser(sandbox::Server& server) {
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient.inhouse"));
    platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttp"), server.baseUrl());
    platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttps"), server.baseUrl());
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
    const QString userId = server.db().userIdForMobile(QStringLiteral("13800000000"));
    if (userId.isEmpty()) return {};
    const auto tokens = server.db().issueTokens(userId);
    NimbUser& user = NimbUser::sharedInstance();
    user.setUserId(userId);
    user.setAccessToken(tokens.accessToken);
    user.setRefreshToken(tokens.refreshToken);
    // The launch's set-up: appearance, the database, the image loader, the request layer.
    KQApplicationConfiguration::sharedInstance().applicationDidFinishLaunchingWithOptions({});
    return userId;
}

// The stack every screen is pushed on: a plain root under the bar, as the tabs have.
inline platform::NavigationController* showStack() {
    platform::Window* win = platform::Window::shared();
    win->setSize(QSize(platform::Window::kDefaultWidth, platform::Window::kDefaultHeight));
    auto* nav = new platform::NavigationController(new platform::ViewController);
    nav->setRetained(true);   // kept across the window's resets
    win->setRootViewController(nav);
    win->makeKeyAndVisible();
    runEvents(50);
    return nav;
}

} // namespace benchapp
