#pragma once
// Peak-flow tests: an in-house build pointed at the in-process sandbox, a reachable network, a
// fresh session; helpers to log a user in and to wait for one request's outcome.
#include "support/RecordCall.h"
#include "support/SignedInFixture.h"

#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

class PefTest : public SignedInTest {
protected:
    PefTest() : SignedInTest(Start::SignedOut) {}
    void SetUp() override {
        platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        SignedInTest::SetUp();
    }

    // Logs a user in on the session; `age` and `gender` go to the session and to the server's profile.
    DemoUser logIn(qint64 age = 30, const QString& gender = QStringLiteral("男")) {
        DemoUser u = signInAsDemo();
        useUser(u, age, gender);
        return u;
    }
    // Another user of the same device.
    DemoUser otherUser(const QString& mobile = QStringLiteral("13900000001")) { return userOfMobile(mobile); }
    void useUser(const DemoUser& u, qint64 age = 30, const QString& gender = QStringLiteral("男")) {
        testsupport::logInOnSession(u);
        NimbUser& s = NimbUser::sharedInstance();
        s.setAge(age);
        s.setGender(gender);
        server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("age"), age}, {QStringLiteral("sex"), gender}});
    }
    // Sets the user's PEF up on the server (predicted value from height 170).
    void setUpPef(const DemoUser& u, qint64 height = 170) {
        const QJsonObject p = server().db().user(u.userId).value_or(QJsonObject());
        Q_UNUSED(p);
        server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("height"), height}});
        bool done = false;
        auto api = KQNetWorkApi::create(QJsonObject{{QStringLiteral("height"), height}},
                                        server().baseUrl() + QStringLiteral("/ks-api/pef/init"), QStringLiteral("初始化PEF值"));
        api->setRequestMethod(1);
        api->requestWithSuccessBlock([&](const QJsonValue&) { done = true; }, [&](const QJsonValue&) { done = true; });
        waitUntil([&] { return done; });
    }

    // One service call: the record its success handed (out.as<T>()), or its failing reply.
    using Outcome = RecordOutcome;
    using Starter = std::function<void(RecordSink, std::function<void(const QJsonValue&)>)>;
    Outcome call(const Starter& start) {
        auto out = std::make_shared<Outcome>();
        start(RecordSink{out}, recordFailure(out));
        waitUntil([out] { return out->done; }, 10000);
        return *out;
    }
};
