#pragma once
// Screen tests: a screen pushed on a navigation stack in the window, with the demo user signed in
// (the third rung, see SignedInFixture.h), the seeded doctors by name and the progress messages.
#include "support/SignedInFixture.h"
#include "support/UiHelpers.h"

#include "core/session/KQUtilsUser.h"
#include "platform/ui/screens/NavigationController.h"
#include "sandbox/RecordKinds.h"

#include <QJsonObject>

// Screen: the signed-in rung with a clean interface before each test; push() shows a screen.
class ScreenTest : public SignedInTest {
protected:
    using SignedInTest::SignedInTest;

    void SetUp() override {
        SignedInTest::SetUp();
        test::resetUi();
    }
    // Makes `screen` the root of a navigation stack in the window; returns once it shows.
    static platform::NavigationController* push(platform::ViewController* screen) { return test::openInNavigation(screen); }
    // The id of the seeded doctor of that name (empty when there is none).
    QString seededDoctorId(const QString& name) {
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
            if (d.value(QStringLiteral("name")).toString() == name) return d.value(QStringLiteral("doctorId")).toString();
        return {};
    }
    // Whether the progress indicator showed the entry ("error:<text>", "success:<text>", ...).
    static bool hudShowed(const QString& entry) {
        return test::waitUntil([&] { return KQUtils::hudHistory().contains(entry); });
    }
};
