// The offline action queue when the app is killed (SIGKILL) in the middle of a flush: a child process
// (this program, re-run on the hidden child case below) shares the parent's home and talks to the
// parent's sandbox; the parent kills it at a chosen moment, then a second child flushes again.
// Every action must reach the server, none may be counted twice, and the queue must end empty.
#include "plan_fixture.h"

#include "core/model/Store.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "sandbox/RecordKinds.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <signal.h>
#include <sys/wait.h>

namespace {

const QStringList kActions{"a-med-am", "a-med-pm", "a-pef", "a-read"};
const char* const kModeVar = "KESTOVA_QUEUE_CHILD";
const char* const kMarkCounted = "queue-counted";

QString env(const char* name) { return qEnvironmentVariable(name); }

// ---- The child: what the app does, in another process. ----

void enqueueActions() {
    const QHash<QString, QString> taskOf{{"a-med-am", "t-med"}, {"a-med-pm", "t-med"}, {"a-pef", "t-pef"}, {"a-read", "t-read"}};
    for (const QString& id : kActions) {
        HealthActionModel a;
        a.recoveryPlanStreamFormId = QStringLiteral("rp-1001");
        a.planId = QStringLiteral("plan-1");
        a.taskId = taskOf.value(id);
        a.actionId = id;
        model::Store::insert(CachedActionModel::getCachedActionModelFromActionModel(a));
    }
}

// Not run on its own: the parent re-runs this program on this case with the mode in the environment.
TEST(PlanQueueKillChild, DISABLED_Run) {
    const QString mode = env(kModeVar);
    ASSERT_FALSE(mode.isEmpty());
    platform::paths::setHome(env("KESTOVA_QUEUE_HOME"));
    platform::UserDefaults::standard().reload();
    model::Store::closeShared();   // the queue is the parent's file
    platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    testsupport::useSandboxSession(env("KESTOVA_QUEUE_SERVER"));
    NimbUser& session = NimbUser::sharedInstance();
    session.setUserId(env("KESTOVA_QUEUE_USER"));
    session.setAccessToken(env("KESTOVA_QUEUE_TOKEN"));
    session.setRefreshToken(env("KESTOVA_QUEUE_REFRESH"));

    if (mode != QLatin1String("flush")) enqueueActions();
    if (mode == QLatin1String("count")) {
        // The counting step of a flush has committed; the request is not sent yet.
        CachedActionModel::prepareFlush(KQUtils::currentUserId());
        std::printf("%s\n", kMarkCounted);
        std::fflush(stdout);
        testsupport::waitUntil([] { return false; }, 60000);   // the parent kills us here
        FAIL() << "not killed";
    }
    CachedActionModel::submitAllCachedAction();
    ASSERT_TRUE(testsupport::waitUntil([] { return !CachedActionModel::isFlushing(); }, 60000));
    ASSERT_NE(mode, QLatin1String("send")) << "the flush ended without being killed";
    EXPECT_TRUE(testsupport::waitUntil([] { return model::Store::search<CachedActionModel>().isEmpty(); }));
}

// ---- The parent. ----

enum class KillAt { AfterCounting, WhileServerHoldsRequest, AfterServerStored };

class PlanQueueKillTest : public PlanTest, public ::testing::WithParamInterface<KillAt> {
protected:
    // Runs the child in `mode` to its end (or its kill); its pid is in `running` meanwhile.
    QProcess::ExitStatus runChild(const QString& mode, const DemoUser& u, QByteArray* out = nullptr,
                                  const std::function<void(QProcess&)>& whileRunning = {}) {
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kModeVar, mode);
        e.insert("KESTOVA_QUEUE_HOME", home());
        e.insert("KESTOVA_QUEUE_SERVER", server().baseUrl());
        e.insert("KESTOVA_QUEUE_USER", u.userId);
        e.insert("KESTOVA_QUEUE_TOKEN", u.accessToken);
        e.insert("KESTOVA_QUEUE_REFRESH", u.refreshToken);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests", "--gtest_filter=PlanQueueKillChild.DISABLED_Run"});
        EXPECT_TRUE(child.waitForStarted());
        running = child.processId();
        if (whileRunning) whileRunning(child);
        EXPECT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }, 90000)) << mode.toStdString();
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
        running = 0;
        const QByteArray rest = child.readAllStandardOutput();
        if (out) *out += rest;
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() != 0)
            ADD_FAILURE() << "child " << mode.toStdString() << " failed:\n" << rest.toStdString()
                          << child.readAllStandardError().toStdString();
        return child.exitStatus();
    }
    // Kills the running child and returns once it is dead (left for QProcess to reap).
    void killChild() {
        ASSERT_GT(running, 0);
        ::kill(pid_t(running), SIGKILL);
        siginfo_t info{};
        ::waitid(P_PID, id_t(running), &info, WEXITED | WNOWAIT);
    }
    // The day's stored actions of the user, one entry per stored record.
    QStringList storedActions(const QString& userId) {
        QStringList ids;
        for (const QJsonObject& r : server().db().listRecords(userId, sandbox::kind::planActionDone, 0, -1))
            ids << r.value(QStringLiteral("actionId")).toString();
        ids.sort();
        return ids;
    }
    qint64 running = 0;
};

// The built-in answer of the report, for a script that wraps it.
sandbox::Reply builtInReport(const sandbox::Request& r, sandbox::Context& ctx) {
    for (const sandbox::Operation& op : sandbox::builtInOperations())
        if (op.method == QLatin1String("PUT") && op.path == QLatin1String("/ks-api/user/recovery/task")) return op.handler(r, ctx);
    ADD_FAILURE() << "no built-in report";
    return sandbox::Reply::fail(sandbox::codes::kServerError, "none");
}

TEST_P(PlanQueueKillTest, NoActionIsLostOrCountedTwice) {
    const DemoUser u = demoUser();
    const KillAt at = GetParam();
    const QString report = QStringLiteral("PUT /ks-api/user/recovery/task");
    if (at == KillAt::WhileServerHoldsRequest) {
        server().script(report, [this](const sandbox::Request&, sandbox::Context&) {
            killChild();
            return sandbox::Reply::fail(sandbox::codes::kServerError, "gone");
        });
    } else if (at == KillAt::AfterServerStored) {
        server().script(report, [this](const sandbox::Request& r, sandbox::Context& ctx) {
            const sandbox::Reply stored = builtInReport(r, ctx);
            killChild();
            return stored;
        });
    }

    QByteArray out;
    const QString mode = at == KillAt::AfterCounting ? QStringLiteral("count") : QStringLiteral("send");
    const auto status = runChild(mode, u, &out, [&](QProcess& child) {
        if (at != KillAt::AfterCounting) return;
        ASSERT_TRUE(waitUntil([&] {
            out += child.readAllStandardOutput();
            return out.contains(kMarkCounted) || child.state() == QProcess::NotRunning;
        }, 60000));
        ASSERT_TRUE(out.contains(kMarkCounted));
        killChild();
    });
    ASSERT_EQ(status, QProcess::CrashExit) << out.toStdString();

    // Nothing is lost by the kill: every action is still queued, counted once by the killed flush.
    const QList<CachedActionModel> left = queue();
    ASSERT_EQ(left.size(), kActions.size());
    for (const CachedActionModel& row : left) {
        EXPECT_EQ(row.retryCount, 1) << row.actionId.toStdString();
        EXPECT_EQ(row.currentUserId, u.userId);
    }
    const QStringList storedBefore = storedActions(u.userId);
    EXPECT_EQ(storedBefore, at == KillAt::AfterServerStored ? QStringList(kActions) : QStringList());
    model::Store::closeShared();

    // The next run flushes again: everything arrives, the resent ones are not counted again.
    server().clearScripts();
    server().clearReceived();
    ASSERT_EQ(runChild(QStringLiteral("flush"), u), QProcess::NormalExit);
    EXPECT_EQ(storedActions(u.userId), QStringList(kActions));
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(reports().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Moments, PlanQueueKillTest,
                         ::testing::Values(KillAt::AfterCounting, KillAt::WhileServerHoldsRequest, KillAt::AfterServerStored),
                         [](const ::testing::TestParamInfo<KillAt>& i) {
                             switch (i.param) {
                             case KillAt::AfterCounting: return std::string("AfterCounting");
                             case KillAt::WhileServerHoldsRequest: return std::string("WhileServerHoldsRequest");
                             case KillAt::AfterServerStored: return std::string("AfterServerStored");
                             }
                             return std::string();
                         });

} // namespace
