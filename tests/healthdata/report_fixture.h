#pragma once
// Plan report tests: the app pointed at the in-process sandbox, a logged-in user, and helpers to
// read what the server was sent.
#include "support/ScreenFixture.h"

#include "core/session/NimbUser.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <QUrlQuery>

class ReportTest : public ScreenTest {
protected:
    ReportTest() : ScreenTest(Start::SignedOut) {}
    void SetUp() override {
        platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        ScreenTest::SetUp();
    }

    DemoUser logIn(qint64 age = 30) {
        DemoUser u = signInAsDemo();
        useUser(u, age);
        return u;
    }
    DemoUser otherUser() { return userOfMobile(QStringLiteral("13900000007")); }
    void useUser(const DemoUser& u, qint64 age = 30) {
        testsupport::logInOnSession(u);
        NimbUser::sharedInstance().setAge(age);
    }

    static QString opDay() { return QStringLiteral("GET /ks-api/user/recovery/report/day"); }
    static QString opSave() { return QStringLiteral("PUT /ks-api/user/recovery/report/day"); }
    static QString opWeek() { return QStringLiteral("GET /ks-api/user/recovery/report/week"); }

    // The query of the last request of an operation.
    QUrlQuery lastQuery(const QString& op) {
        const auto r = server().received(op);
        return r.empty() ? QUrlQuery() : r.back().query;
    }
    size_t count(const QString& op) { return server().received(op).size(); }
    // The server's today, "yyyy-MM-dd", with days added.
    QString serverDay(int add = 0) {
        return server().now().toTimeZone(QTimeZone("Asia/Shanghai")).date().addDays(add).toString(QStringLiteral("yyyy-MM-dd"));
    }
};
