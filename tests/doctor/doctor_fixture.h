#pragma once
// Doctor tests: an in-house build pointed at the in-process sandbox, every screen taken down
// around each test, background saves finished before the home goes away.
#include "support/ScreenFixture.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/model/Doctor.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "sandbox/handlers/account_common.h"

#include <QJsonArray>
#include <QJsonObject>

class DoctorTest : public ScreenTest {
protected:
    DoctorTest() : ScreenTest(Start::SignedOut) {}
    void TearDown() override {
        ScreenTest::TearDown();
        NimbUser::sharedInstance().setAge(0);
    }
    DemoUser logIn() { return signInAsDemo(); }
    // A plan is the user's once its order is paid: pays the user's newest order from the balance.
    bool payNewestOrder(const DemoUser& u) {
        server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("accountBalance"), 5000}});
        sandbox::account::setPayPassword(server().db(), u.userId, QStringLiteral("123456"));
        auto call = [](const QString& url, const QJsonObject& params, qint64 method) {
            QJsonValue out;
            bool done = false, ok = false;
            auto api = KQNetWorkApi::create(params, url, QString());
            api->setRequestMethod(method);
            api->requestWithSuccessBlock([&](const QJsonValue& d) { out = d; ok = done = true; }, [&](const QJsonValue&) { done = true; });
            test::waitUntil([&] { return done; });
            return ok ? out : QJsonValue();
        };
        const QJsonArray groups = call(KQWebHost::queryOrderListUrl(), {{QStringLiteral("pageNo"), 1}, {QStringLiteral("pageSize"), 1}},
                                       QRNRequestMethodGet).toArray();
        if (groups.isEmpty()) return false;
        return !call(KQWebHost::confirmPaymentUrl(),
                     {{QStringLiteral("orderGroupId"), groups.first().toObject().value(QStringLiteral("orderGroupId"))},
                      {QStringLiteral("financePassword"), QStringLiteral("123456")}},
                     QRNRequestMethodPost).isUndefined();
    }
};
