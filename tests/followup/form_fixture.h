#pragma once
// The fixture of the follow-up screens' tests: the sandbox session of the demo user, a fresh
// interface before and after each test, and the seeded doctors.
#include "support/AppFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/session/KQUtilsUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"

#include <QJsonObject>

class FollowupScreenTest : public AppTest {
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
    QString seededDoctorId(const QString& name) {
        for (const QJsonObject& d : server().db().listRecords(QString(), QStringLiteral("doctor"), 0, -1, false))
            if (d.value(QStringLiteral("name")).toString() == name) return d.value(QStringLiteral("doctorId")).toString();
        return {};
    }
    // An open inquiry of the user with the doctor, as the inquiry's creation leaves it.
    QString openInquiry(const QString& doctorId) {
        return server().db().saveRecord(user.userId, "inquiry", QJsonObject{{"doctorId", doctorId}, {"state", "open"}},
                                        "inquiryId");
    }
    static bool hudShowed(const QString& entry) {
        return test::waitUntil([&] { return KQUtils::hudHistory().contains(entry); });
    }
    template <class T>
    static T* waitForTop(platform::NavigationController* nav) {
        T* top = nullptr;
        test::waitUntil([&] { return (top = qobject_cast<T*>(nav->topViewController())) != nullptr; });
        return top;
    }
    DemoUser user;
};
