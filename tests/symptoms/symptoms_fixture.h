#pragma once
// Symptom tests: an in-house build pointed at the in-process sandbox, the app's clock fixed in
// Asia/Shanghai, a fresh session; helpers to log a user in.
#include "support/SignedInFixture.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

class SymptomsTest : public SignedInTest {
protected:
    SymptomsTest() : SignedInTest(Start::SignedOut) {}
    void SetUp() override {
        useFixedClock(QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        SignedInTest::SetUp();
    }
    DemoUser logIn() { return signInAsDemo(); }
    static void useUser(const DemoUser& u) { testsupport::logInOnSession(u); }
    QJsonObject lastBody(const QString& operation) {
        const auto sent = server().received(operation);
        return sent.empty() ? QJsonObject() : sent.back().json();
    }
};
