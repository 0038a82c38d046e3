/*
 * Prepares and clears the state plan tests share, and builds the records they work with. Tests
 * start signed out and must call logIn before row, which stamps the current user's id. The row and
 * action helpers use the same plan form id by default, so a queued row and an action can refer to
 * the same plan.
 */
#pragma once
// Plan tests: an in-house build pointed at the in-process sandbox, a reachable network, a fresh
// session; helpers to log the demo user in and to wait for the action queue to settle.
#include "support/SignedInFixture.h"

#include "core/model/CachedActionModel.h"
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Clock.h"
#include "platform/services/StepCounter.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

class PlanTest : public SignedInTest {
protected:
    PlanTest() : SignedInTest(Start::SignedOut) {}
    void SetUp() override {
        // Set before the base set-up, so that anything it starts already counts days in this zone.
        platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        SignedInTest::SetUp();
        KQStepCounter::sharedInstance().setSource({});
    }
    void TearDown() override {
        // A flush still under way would otherwise run on into the base tear-down.
        waitUntil([] { return !CachedActionModel::isFlushing(); });
        runEventLoop(20);
        // The step counter is a shared instance, so a source set by one test would carry over to
        // the next.
        KQStepCounter::sharedInstance().setSource({});
        SignedInTest::TearDown();
    }
    DemoUser logIn() { return signInAsDemo(); }
    static QList<CachedActionModel> queue() { return model::Store::search<CachedActionModel>(); }
    static CachedActionModel row(const QString& task, const QString& action, const QString& value = QString(),
                                 const QString& form = QStringLiteral("rp-1001")) {
        CachedActionModel r;
        r.currentUserId = KQUtils::currentUserId();
        r.recoveryPlanStreamFormId = form;
        r.taskId = task;
        r.actionId = action;
        r.actionValue = value;
        return r;
    }
    static std::shared_ptr<HealthActionModel> action(const QString& task, const QString& id, qint64 interval = 0) {
        auto a = std::make_shared<HealthActionModel>();
        a->recoveryPlanStreamFormId = QStringLiteral("rp-1001");
        a->taskId = task;
        a->actionId = id;
        a->actionInterval = interval;
        return a;
    }
    std::vector<sandbox::Request> reports() { return server().received(QStringLiteral("PUT /ks-api/user/recovery/task")); }
    // Gives an empty object when the body is not a JSON object; an array body must be parsed
    // separately.
    static QJsonObject bodyOf(const sandbox::Request& r) { return QJsonDocument::fromJson(r.body).object(); }
};
