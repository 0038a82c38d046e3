#pragma once
// The session set-up of the tests that send the core's requests to the in-process sandbox: the
// in-house build's server switch pointed at the sandbox, and a user logged in on the session as
// the login hand-over stores it.
//
// Header-only on purpose: kestova_test_support links only the platform and the sandbox; the test
// folders that include this file link the core.
//
// The signed-in rung (SignedInTest, SignedInFixture.h) is made of these; a fixture takes that rung
// rather than calling them itself.
#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "support/TestHelpers.h"
#include "support/UiHelpers.h"

#include <kestova/BuildConfig.h>

#include <QString>

namespace testsupport {

// An in-house build whose server switch ("kIpSelectHttp", "kIpSelectHttps") names `baseUrl`:
// KQWebHost then sends plain and secure requests there.
inline void pointServerSwitchAt(const QString& baseUrl) {
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient.inhouse"));
    platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttp"), baseUrl);
    platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttps"), baseUrl);
}

// A test program that does not link the shell has not its server switch: this stand-in reads the same
// two settings (the first built-in test server when unset), so that pointServerSwitchAt() holds
// there too. The program's generated registerLinkedFeatures() installs it (tests/CMakeLists.txt).
inline void installServerSwitchStandIn() {
    KQWebHost::setServerSwitch({[] {
                                    const QString s = platform::UserDefaults::standard().stringForKey(QStringLiteral("kIpSelectHttp"));
                                    return s.isEmpty() ? QString::fromUtf8(buildconfig::kTestServer) : s;
                                },
                                [] {
                                    const QString s = platform::UserDefaults::standard().stringForKey(QStringLiteral("kIpSelectHttps"));
                                    return s.isEmpty() ? QString::fromUtf8(buildconfig::kTestSecureServer) : s;
                                }});
}

// The server switch at `baseUrl`, a reachable Wi-Fi network, the session read back from this
// test's fresh home and no progress messages left over from an earlier test.
inline void useSandboxSession(const QString& baseUrl) {
    pointServerSwitchAt(baseUrl);
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
    NimbUser::sharedInstance().reloadFromStorage();
    KQUtils::clearHudHistory();
    platform::ProgressHUD::resetForTests();
}

// The user's identity and tokens on the session. `User` has the members userId, accessToken and
// refreshToken (AppTest::DemoUser).
template <class User>
inline void logInOnSession(const User& user) {
    NimbUser& session = NimbUser::sharedInstance();
    session.setUserId(user.userId);
    session.setAccessToken(user.accessToken);
    session.setRefreshToken(user.refreshToken);
}

// The end of a session test with screens: its replies and delayed blocks settle for `settleMs`,
// then every screen, alert, indicator and message bar goes, the window loses its root and the
// user is logged out.
inline void endUiSession(int settleMs = 50) {
    runEventLoop(settleMs);
    test::resetUi();
    platform::MessageBar::resetForTests();
    if (auto* w = platform::Window::shared()) w->reset();
    platform::ProgressHUD::resetForTests();
    NimbUser::sharedInstance().clearNimbUser();
    runEventLoop(10);
}

} // namespace testsupport
