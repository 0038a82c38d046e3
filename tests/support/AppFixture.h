#pragma once
// The fixture of app tests: each test runs in a fresh temporary home (see TestEnvironment.h), with
// instant animations, an optional fixed clock, and an in-process sandbox server on 127.0.0.1 that is
// started on first use with its own temporary state.
//
//   class LoginTest : public AppTest {};
//   TEST_F(LoginTest, ...) {
//       server().script("QueryUserMe", sandbox::Reply::ok(QJsonObject{...}));
//       ... point the app at server().baseUrl(), tap through it ...
//       ASSERT_TRUE(waitUntil([&] { return !server().received("QueryUserMe").empty(); }));
//   }
#include "support/TestHelpers.h"

#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

class AppTest : public ::testing::Test {
protected:
    AppTest();
    ~AppTest() override;
    void SetUp() override;
    void TearDown() override;

    QString home() const;                 // this test's temporary home

    // The sandbox server, started on first use (127.0.0.1, any free port, a temporary data folder,
    // seeded with the demo data; its clock is the app's, see useFixedClock). Its address: server().baseUrl().
    sandbox::Server& server();
    bool hasServer() const { return server_ != nullptr; }
    // The demo user of the seed data, logged in on the server: its id and a fresh access token.
    struct DemoUser {
        QString userId;
        QString mobile;
        QString password;
        QString accessToken;
        QString refreshToken;
    };
    DemoUser demoUser();

    // Fixes the app's clock at t and its time zone at Asia/Shanghai; restored after the test.
    void useFixedClock(const QDateTime& t);
    void advanceClock(double seconds);

    static bool waitUntil(const std::function<bool()>& cond, int timeoutMs = testsupport::kWaitMs) {
        return testsupport::waitUntil(cond, timeoutMs);
    }
    static void runEventLoop(int ms = 0) { testsupport::runEventLoop(ms); }
    template <class... Args>
    using Spy = testsupport::CallSpy<Args...>;

private:
    std::unique_ptr<sandbox::Server> server_;
    bool animationsWereInstant_ = false;
};
