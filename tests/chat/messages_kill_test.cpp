// A chat message in flight when the app is killed (SIGKILL) after the server stored it: a child process
// (this program, re-run on the hidden child case below) shares the parent's home and talks to the
// parent's sandbox; the parent kills it at a random moment between the server's store and the local
// swap of the composed row for the server's copy. The next start settles with the server, and a
// user who then taps resend on whatever still offers it stores nothing twice.
#include "messages_fixture.h"
#include "chat/ChatService.h"
#include "chat/ChatStore.h"

#include "core/model/Store.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <chrono>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>

namespace {

const char* const kModeVar = "KESTOVA_CHAT_CHILD";

QString env(const char* name) { return qEnvironmentVariable(name); }

const QString kUnfinished = QStringLiteral("currentUserId = ? AND senderId = ? AND sendStatus IN (1, 2, 4)");

// ---- The child: what the app does, in another process. ----

// Not run on its own: the parent re-runs this program on this case with the mode in the environment.
TEST(MessagesKillChild, DISABLED_Run) {
    const QString mode = env(kModeVar);
    ASSERT_FALSE(mode.isEmpty());
    platform::paths::setHome(env("KESTOVA_CHAT_HOME"));
    platform::UserDefaults::standard().reload();
    model::Store::closeShared();   // the store is the parent's file
    platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    testsupport::useSandboxSession(env("KESTOVA_CHAT_SERVER"));
    NimbUser& session = NimbUser::sharedInstance();
    const QString me = env("KESTOVA_CHAT_USER");
    session.setUserId(me);
    session.setAccessToken(env("KESTOVA_CHAT_TOKEN"));
    session.setRefreshToken(env("KESTOVA_CHAT_REFRESH"));

    if (mode == QLatin1String("send")) {
        // As the chat screen's bubble does: the composed row is stored, then sent.
        KQMessage m;
        m.messageId = env("KESTOVA_CHAT_TEMP");
        m.currentUserId = me;
        m.senderId = me;
        m.recordId = QStringLiteral("fu-") + me;
        m.recordType = 3;
        m.content = QStringLiteral("消息 ") + m.messageId;
        m.canSend = true;
        m.isRead = 1;
        m.sendStatus = KQMessage::StatusNew;
        m.sendDate = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(chatstore::saveMessage(m));
        chat::service::sendMessageWithMessage(m, nullptr);
        testsupport::waitUntil([] { return false; }, 60000);   // the parent kills us
        FAIL() << "not killed";
    } else if (mode == QLatin1String("start")) {
        // A start: the message centre's pull runs, and with it the settling of what was left unsent.
        bool pulled = false;
        chat::service::queryUnrecievedEventWithCompletionBlock([&](bool) { pulled = true; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return pulled; }, 30000));
        testsupport::waitUntil([&] { return model::Store::search<KQMessage>(kUnfinished, {me, me}).isEmpty(); }, 15000);
    } else if (mode == QLatin1String("resend")) {
        // The user taps resend on every message that still offers it.
        for (const KQMessage& m : model::Store::search<KQMessage>(kUnfinished, {me, me})) {
            bool done = false;
            chat::service::sendMessageWithMessage(m, [&](bool, std::optional<KQMessage>) { done = true; });
            ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 30000));
        }
    }
}

// ---- The parent. ----

class MessagesKillTest : public MessagesTest {
protected:
    QProcess::ExitStatus runChild(const QString& mode, const DemoUser& u, const QString& temp = {}) {
        QProcess child;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kModeVar, mode);
        e.insert("KESTOVA_CHAT_HOME", home());
        e.insert("KESTOVA_CHAT_SERVER", server().baseUrl());
        e.insert("KESTOVA_CHAT_USER", u.userId);
        e.insert("KESTOVA_CHAT_TOKEN", u.accessToken);
        e.insert("KESTOVA_CHAT_REFRESH", u.refreshToken);
        e.insert("KESTOVA_CHAT_TEMP", temp);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(e);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_also_run_disabled_tests", "--gtest_filter=MessagesKillChild.DISABLED_Run"});
        EXPECT_TRUE(child.waitForStarted());
        running = child.processId();
        EXPECT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }, 90000)) << mode.toStdString();
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished();
        }
        running = 0;
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() != 0)
            ADD_FAILURE() << "child " << mode.toStdString() << " failed:\n"
                          << child.readAllStandardOutput().toStdString() << child.readAllStandardError().toStdString();
        return child.exitStatus();
    }
    void killChild() {
        if (running <= 0) return;
        ::kill(pid_t(running), SIGKILL);
        siginfo_t info{};
        ::waitid(P_PID, id_t(running), &info, WEXITED | WNOWAIT);
    }
    std::atomic<qint64> running{0};
};

TEST_F(MessagesKillTest, AKillBetweenTheServersStoreAndTheLocalSwapStoresEachMessageOnce) {
    const DemoUser u = logIn();
    constexpr int kRounds = 12;
    std::mt19937 random(std::random_device{}());
    const unsigned seed = random();
    random.seed(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    // Each round the server stores the message; then the child dies: before the answer leaves (even
    // rounds) or a random few microseconds after it left, while the answer is read and swapped in.
    std::vector<std::thread> killers;
    int round = 0;
    server().script(QStringLiteral("POST /ks-api/message"), [&](const sandbox::Request& r, sandbox::Context& ctx) {
        const sandbox::Reply stored = builtInSend(r, ctx);
        if (round % 2 == 0) {
            killChild();
        } else {
            const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random));
            const qint64 pid = running;
            killers.emplace_back([pid, delay] {
                std::this_thread::sleep_for(delay);
                ::kill(pid_t(pid), SIGKILL);
            });
        }
        return stored;
    });
    for (round = 0; round < kRounds; ++round)
        ASSERT_EQ(runChild(QStringLiteral("send"), u, QStringLiteral("KILL-%1").arg(round)), QProcess::CrashExit) << round;
    for (std::thread& t : killers) t.join();
    server().clearScripts();
    ASSERT_EQ(serverCopies(u.userId), kRounds);

    // The next start settles with the server; then the user resends whatever still offers a resend.
    ASSERT_EQ(runChild(QStringLiteral("start"), u), QProcess::NormalExit);
    ASSERT_EQ(runChild(QStringLiteral("resend"), u), QProcess::NormalExit);

    // One copy on the server and one on the device per message; none offers a resend.
    EXPECT_EQ(serverCopies(u.userId), kRounds);
    model::Store::closeShared();
    const QList<KQMessage> mine = model::Store::search<KQMessage>(QStringLiteral("currentUserId = ? AND senderId = ?"),
                                                                  {u.userId, u.userId});
    EXPECT_EQ(mine.size(), kRounds);
    QSet<QString> contents;
    for (const KQMessage& m : mine) {
        EXPECT_EQ(m.sendStatus, KQMessage::StatusDone) << m.messageId.toStdString();
        EXPECT_FALSE(m.messageId.startsWith(QStringLiteral("KILL-"))) << "the composed row is still there";
        contents.insert(m.content);
    }
    EXPECT_EQ(contents.size(), kRounds);
}

} // namespace
