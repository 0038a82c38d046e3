#pragma once
// Orders and wallet against the in-process sandbox: a logged-in user, the payment stand-in in
// place of the payment app (driven without a dialog), helpers to call the server as the user and
// to give the user money and a payment password.
#include "support/ScreenFixture.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/services/outside/PaymentStandIn.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/account_common.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

class PayTest : public ScreenTest {
protected:
    PayTest() : ScreenTest(Start::SignedOut) {}
    void SetUp() override {
        ScreenTest::SetUp();
        standIn_ = std::make_unique<platform::PaymentStandIn>();
        platform::PaymentClient::setShared(standIn_.get());
    }
    void TearDown() override {
        runEventLoop(20);
        test::resetUi();
        platform::PaymentClient::setShared(nullptr);
        standIn_.reset();
        ScreenTest::TearDown();
    }

    platform::PaymentStandIn& standIn() { return *standIn_; }

    DemoUser logIn() {
        DemoUser u = signInAsDemo();
        useUser(u);
        return u;
    }
    void useUser(const DemoUser& u) {
        testsupport::logInOnSession(u);
        NimbUser::sharedInstance().setMobilNumber(u.mobile);
    }
    DemoUser otherUser(const QString& mobile) { return userOfMobile(mobile); }
    // Money in the wallet before it is first used, and a payment password.
    void fund(const DemoUser& u, double yuan, const QString& payPassword = QStringLiteral("123456")) {
        server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("accountBalance"), yuan}});
        if (!payPassword.isEmpty()) sandbox::account::setPayPassword(server().db(), u.userId, payPassword);
    }

    struct Answer {
        bool ok = false;
        QJsonValue data;     // success: the data; failure: the whole reply
        QString result() const { return data.toObject().value(QStringLiteral("result")).toString(); }
    };
    // One request as the session user; waits for its answer.
    Answer call(const QString& url, const QJsonObject& params, qint64 method = QRNRequestMethodPost,
                const QString& action = QString()) {
        Answer a;
        bool done = false;
        auto api = KQNetWorkApi::create(params, url, action);
        api->setRequestMethod(method);
        api->requestWithSuccessBlock([&](const QJsonValue& d) { a = {true, d}; done = true; },
                                     [&](const QJsonValue& r) { a = {false, r}; done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return a;
    }
    // A new unpaid order of a seeded doctor's price entry ("<doctorId>-<class>").
    QJsonObject book(const QString& priceId = QString()) {
        const Answer a = call(KQWebHost::orderBookingUrl(),
                              QJsonObject{{QStringLiteral("doctorServicePriceId"), priceId.isEmpty() ? firstDoctor() + QStringLiteral("-13") : priceId}});
        EXPECT_TRUE(a.ok) << qPrintable(QJsonDocument(a.data.toObject()).toJson());
        return a.data.toObject();
    }
    QString firstDoctor() {
        const auto doctors = server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false);
        return doctors.empty() ? QString() : doctors.front().value(QStringLiteral("doctorId")).toString();
    }
    // The status of the user's order group on the server, -1 when not found.
    qint64 statusOf(const QString& groupId) {
        const Answer a = call(KQWebHost::queryOrderListUrl(), QJsonObject{{QStringLiteral("orderGroupId"), groupId}}, QRNRequestMethodGet);
        for (const QJsonValue& g : a.data.toArray())
            if (g.toObject().value(QStringLiteral("orderGroupId")).toString() == groupId)
                return g.toObject().value(QStringLiteral("status")).toString().toLongLong();
        return -1;
    }
    double available() {
        const Answer a = call(KQWebHost::queryUserAvailableBalanceUrl(), QJsonObject(), QRNRequestMethodGet);
        return a.data.toObject().value(QStringLiteral("availableBalance")).toDouble();
    }

private:
    std::unique_ptr<platform::PaymentStandIn> standIn_;
};
