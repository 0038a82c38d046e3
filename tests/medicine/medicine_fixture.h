#pragma once
// Medicine tests: an in-house build pointed at the in-process sandbox, a fresh session and a logged
// in user; helpers to wait for one request's outcome and to read what the app sent.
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

class MedicineTest : public SignedInTest {
protected:
    MedicineTest() : SignedInTest(Start::SignedOut) {}
    void SetUp() override {
        platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        SignedInTest::SetUp();
    }

    DemoUser logIn() { return signInAsDemo(); }
    // The body (or query) of the last request of an operation ("PUT /ks-api/...").
    QJsonObject lastSent(const QString& operation) {
        const auto sent = server().received(operation);
        return sent.empty() ? QJsonObject() : sent.back().json();
    }
    size_t sentCount(const QString& operation) { return server().received(operation).size(); }
    bool hudShowed(const QString& text) { return KQUtils::hudHistory().join(QLatin1Char('|')).contains(text); }
};
