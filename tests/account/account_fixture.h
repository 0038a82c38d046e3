#pragma once
// The account screens against the in-process sandbox: an in-house build pointed at it, a reachable
// network, instant animations, a fresh session and a window whose root screen can present.
#include "support/ScreenFixture.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"

class AccountScreenTest : public ScreenTest {
protected:
    AccountScreenTest() : ScreenTest(Start::SignedOut) {}
    // Presents the screen as the root of a modal stack over a plain root screen, as the presenters do.
    platform::NavigationController* present(platform::ViewController* screen) {
        auto* root = new platform::ViewController();
        test::openInNavigation(root);
        auto* nav = new platform::NavigationController(screen);
        root->navigationController()->presentViewController(nav, false);
        EXPECT_TRUE(waitUntil([&] { return screen->isVisible(); }));
        return nav;
    }
    static bool hudSaid(const QString& entry) { return KQUtils::hudHistory().contains(entry); }
    bool waitForHud(const QString& entry) { return waitUntil([&] { return hudSaid(entry); }); }
    QString lastCode(const QString& mobile) {
        const auto row = server().db().queryOne(QStringLiteral("SELECT code FROM account_sms WHERE mobile = ?"), {mobile});
        return row ? row->value(QStringLiteral("code")).toString() : QString();
    }
};
