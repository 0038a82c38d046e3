#pragma once
// Shared fixture of the request and session tests: an in-house build whose server switch points at
// the in-process sandbox, a reachable network, a session read back from this test's fresh home.
#include "support/SignedInFixture.h"

#include "core/endpoints/KQOperations.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

class CoreRequestTest : public SignedInTest {
protected:
    CoreRequestTest() : SignedInTest(Start::SignedOut) {}
    void SetUp() override {
        SignedInTest::SetUp();
        // The request layer's own tests send to made-up operations of their scripted server: reads.
        kqoperations::declareForTesting({{"GET", "/", kqoperations::Kind::Read}, {"POST", "/", kqoperations::Kind::Read},
                                         {"PUT", "/", kqoperations::Kind::Read}, {"DELETE", "/", kqoperations::Kind::Read},
                                         {kqoperations::kAction, "Nobody", kqoperations::Kind::Read}});
        KQNetWorkApi::setTimeoutIntervalForTesting(KQNetWorkApi::kTimeoutSeconds);
        auto logs = m_logs;
        KQNetWorkApi::setLogWriter([logs](const QString& name, const QString& detail) {
            std::lock_guard<std::mutex> l(logs->lock);
            logs->entries.push_back({name, detail});
        });
    }
    void TearDown() override {
        KQNetWorkApi::setLogWriter(nullptr);
        KQNetWorkApi::setTimeoutIntervalForTesting(KQNetWorkApi::kTimeoutSeconds);
        platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
        // Replies and delayed blocks of this test settle while the server still answers.
        SignedInTest::TearDown();
        kqoperations::declareForTesting({});
    }

    // Logs the demo user in on the session (identity and tokens, as the login hand-over stores them).
    DemoUser logIn() { return signInAsDemo(); }

    struct LogEntry { QString name, detail; };
    std::vector<LogEntry> logs() const {
        std::lock_guard<std::mutex> l(m_logs->lock);
        return m_logs->entries;
    }

    // Starts a request and waits for its one callback. Returns "success" or "failure".
    struct Outcome {
        int successes = 0, failures = 0;
        QJsonValue data = QJsonValue(QJsonValue::Undefined);
        QJsonValue reply = QJsonValue(QJsonValue::Undefined);
        bool done() const { return successes + failures > 0; }
    };
    std::shared_ptr<Outcome> run(const std::shared_ptr<KQNetWorkApi>& api) {
        auto out = std::make_shared<Outcome>();
        api->requestWithSuccessBlock(
            [out](const QJsonValue& data) { ++out->successes; out->data = data; },
            [out](const QJsonValue& reply) { ++out->failures; out->reply = reply; });
        return out;
    }

private:
    struct Logs { std::mutex lock; std::vector<LogEntry> entries; };
    std::shared_ptr<Logs> m_logs = std::make_shared<Logs>();
};
