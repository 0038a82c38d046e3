#pragma once
// Screen tests with the demo user signed in on the in-process sandbox: a clean interface before and
// after each test, the seeded doctors by name, and the progress messages shown.
#include "support/AppFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "sandbox/RecordKinds.h"

#include <QJsonObject>

class SignedInScreenTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        testsupport::useSandboxSession(server().baseUrl());
        test::resetUi();
        user = demoUser();
        testsupport::logInOnSession(user);
    }
    void TearDown() override {
        platform::dispatch::waitForBackground();
        runEventLoop(20);
        test::resetUi();
        if (auto* w = platform::Window::shared()) w->reset();
        platform::ProgressHUD::resetForTests();
        runEventLoop(10);
        AppTest::TearDown();
    }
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
    DemoUser user;
};
