#pragma once
// Symptom tests: an in-house build pointed at the in-process sandbox, the app's clock fixed in
// Asia/Shanghai, a fresh session; helpers to log a user in.
#include "support/AppFixture.h"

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

class SymptomsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        useFixedClock(QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        testsupport::useSandboxSession(server().baseUrl());
    }
    void TearDown() override {
        testsupport::endUiSession();
        AppTest::TearDown();
    }
    DemoUser logIn() {
        DemoUser u = demoUser();
        useUser(u);
        return u;
    }
    void useUser(const DemoUser& u) {
        NimbUser& s = NimbUser::sharedInstance();
        s.setUserId(u.userId);
        s.setAccessToken(u.accessToken);
        s.setRefreshToken(u.refreshToken);
    }
    QJsonObject lastBody(const QString& operation) {
        const auto sent = server().received(operation);
        return sent.empty() ? QJsonObject() : sent.back().json();
    }
};
