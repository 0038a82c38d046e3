// Start-up: settling (the first screen painted, no request of the agent left, no animation
// running), and the program's --screenshot and --push options run as a user would.
#include "support/AppFixture.h"

#include "core/request/QRNNetworkAgent.h"
#include "core/request/QRNRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/Reachability.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "shell/app/KQHomeLock.h"
#include "shell/app/KQInstanceChannel.h"
#include "ui/app/KQStartupIdle.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QDirIterator>
#include <QImage>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class UrlRequest : public QRNRequest {
public:
    explicit UrlRequest(QString url) : m_url(std::move(url)) {}
    QString requestUrl() const override { return m_url; }
private:
    QString m_url;
};

class StartupIdle : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWiFi);
        auto* window = platform::Window::shared();
        window->setRootViewController(new platform::ViewController);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        KQStartupIdle::resetForTesting();
        platform::Animation::finishAll();
        QRNNetworkAgent::sharedInstance().cancelAllRequests();
        platform::Window::shared()->reset();
        platform::Window::shared()->hide();
        AppTest::TearDown();
    }
    // Starts a watch; the returned value is set when it reports.
    std::shared_ptr<std::optional<bool>> watch(double maxSeconds) {
        auto result = std::make_shared<std::optional<bool>>();
        KQStartupIdle::whenIdle(maxSeconds, [result](bool idle) { *result = idle; });
        return result;
    }
    std::shared_ptr<QRNBaseRequest> startUnanswered() {
        sandbox::Reply silent;
        silent.noAnswer = true;
        server().script(QStringLiteral("/never"), silent);
        auto request = std::make_shared<UrlRequest>(server().baseUrl() + QStringLiteral("/never"));
        request->startWithCompletionBlockWithSuccess([](QRNBaseRequest&) {}, [](QRNBaseRequest&) {});
        return request;
    }
};

TEST_F(StartupIdle, WaitsForTheLastRequestThenReportsIdle) {
    auto request = startUnanswered();
    auto result = watch(60);
    ASSERT_TRUE(waitUntil([&] { return server().received().size() == 1; }));
    runEventLoop(200);
    EXPECT_FALSE(result->has_value()) << "a request is still on the wire";

    request->stop();
    KS_TRY_VERIFY(result->has_value());
    EXPECT_TRUE(result->value());
}

// A reply whose completion leaves the next request to a posted event of its own (a retry, the next
// page) is one piece of start-up: the turn of the loop between them is no settling.
TEST_F(StartupIdle, ARequestPostedByTheLastCompletionKeepsItBusy) {
    server().script(QStringLiteral("/first"), sandbox::Reply::ok());
    std::shared_ptr<QRNBaseRequest> next;
    QObject context;   // the timer dies with the test
    auto first = std::make_shared<UrlRequest>(server().baseUrl() + QStringLiteral("/first"));
    auto startNext = [&](QRNBaseRequest&) { QTimer::singleShot(0, &context, [&] { next = startUnanswered(); }); };
    first->startWithCompletionBlockWithSuccess(startNext, startNext);
    auto result = watch(60);
    ASSERT_TRUE(waitUntil([&] { return next != nullptr; }));
    runEventLoop(200);
    EXPECT_FALSE(result->has_value()) << "the second request is on the wire";

    next->stop();
    KS_TRY_VERIFY(result->has_value());
    EXPECT_TRUE(result->value());
}

// A completion that hands the next request to the main queue, at once or a little later, is
// still part of start-up: neither way counts as nothing left to do.
class StartupFollowUp : public StartupIdle, public ::testing::WithParamInterface<double> {};

TEST_P(StartupFollowUp, AFollowUpQueuedByACompletionKeepsItBusy) {
    const double delay = GetParam();
    server().script(QStringLiteral("/first"), sandbox::Reply::ok());
    std::shared_ptr<QRNBaseRequest> next;
    auto first = std::make_shared<UrlRequest>(server().baseUrl() + QStringLiteral("/first"));
    auto startNext = [&, delay](QRNBaseRequest&) {
        auto start = [&] { next = startUnanswered(); };
        if (delay > 0)
            platform::dispatch::after(delay, start);
        else
            platform::dispatch::async_main(start);
    };
    first->startWithCompletionBlockWithSuccess(startNext, startNext);
    auto result = watch(60);
    ASSERT_TRUE(waitUntil([&] { return next != nullptr; }));
    runEventLoop(100);
    EXPECT_FALSE(result->has_value()) << "the follow-up is on the wire";

    next->stop();
    KS_TRY_VERIFY(result->has_value());
    EXPECT_TRUE(result->value());
}

INSTANTIATE_TEST_SUITE_P(AtOnceOrDelayed, StartupFollowUp, ::testing::Values(0.0, 0.02));

// The settle rule itself: a start with nothing left settles at its first idle look, with no fixed
// wait; only work still queued, running or due soon holds it, or an end seen at this very look.
TEST(StartupSettleRule, QuietSpellOnlyWhenMoreWorkCanFollow) {
    using KQStartupIdle::kQuietChecks;
    using KQStartupIdle::kQuietMs;
    KQStartupIdle::Stillness idle;
    idle.state.windowShown = true;
    idle.state.painted = true;
    idle.quietChecks = 1;
    struct Case {
        const char* what;
        std::function<void(KQStartupIdle::Stillness&)> change;
        bool settled;
    };
    const Case cases[] = {
        {"nothing ran, nothing waits", [](auto&) {}, true},
        {"not painted yet", [](auto& s) { s.state.painted = false; }, false},
        {"a request on the wire", [](auto& s) { s.state.requests = 1; s.quietChecks = 0; }, false},
        {"an animation running", [](auto& s) { s.state.animations = 1; s.quietChecks = 0; }, false},
        {"a request seen ending at this look", [](auto& s) { s.looksSinceEnd = 0; }, false},
        {"a request ended before this look", [](auto& s) { s.looksSinceEnd = 1; }, true},
        {"a block queued on the main loop", [](auto& s) { s.mainBlocks = 1; }, false},
        {"a background block running", [](auto& s) { s.backgroundBlocks = 1; }, false},
        {"a delayed block due soon", [](auto& s) { s.msToNextDelayed = kQuietMs - 1; }, false},
        {"a delayed block due later", [](auto& s) { s.msToNextDelayed = 2000; }, true},
        {"idle over the whole spell, blocks or not",
         [](auto& s) { s.quietChecks = kQuietChecks; s.mainBlocks = 1; s.looksSinceEnd = 0; }, true},
        {"idle over the spell but not painted",
         [](auto& s) { s.quietChecks = kQuietChecks; s.state.painted = false; }, false},
    };
    for (const Case& c : cases) {
        KQStartupIdle::Stillness s = idle;
        c.change(s);
        EXPECT_EQ(KQStartupIdle::settled(s), c.settled) << c.what;
    }
}

TEST_F(StartupIdle, WaitsForRunningAnimations) {
    platform::Animation::setInstant(false);
    QObject context;
    QAbstractAnimation* slide = platform::Animation::run(600, {}, {}, &context);
    ASSERT_TRUE(slide);
    auto result = watch(60);
    runEventLoop(200);
    EXPECT_FALSE(result->has_value()) << "an animation is running";

    platform::Animation::finishNow(slide);
    KS_TRY_VERIFY(result->has_value());
    EXPECT_TRUE(result->value());
}

TEST_F(StartupIdle, GivesUpAtItsBoundWhenSomethingNeverEnds) {
    auto request = startUnanswered();
    auto result = watch(0.1);
    KS_TRY_VERIFY(result->has_value());
    EXPECT_FALSE(result->value());
    EXPECT_EQ(QRNNetworkAgent::sharedInstance().recordCount(), 1) << "the watch leaves the request alone";
}

TEST_F(StartupIdle, LaterWorkRunsInOrderAfterStartUpAndItsWatchers) {
    QStringList order;
    auto request = startUnanswered();
    KQStartupIdle::afterStartup([&] { order << "card"; });
    KQStartupIdle::afterStartup([&] { order << "network"; });
    KQStartupIdle::whenIdle(60, [&](bool) { order << "first screen"; });
    EXPECT_EQ(KQStartupIdle::pendingAfterStartup(), 2);
    ASSERT_TRUE(waitUntil([&] { return server().received().size() == 1; }));
    runEventLoop(200);
    EXPECT_TRUE(order.isEmpty()) << "a request is still on the wire";

    request->stop();
    KS_TRY_COMPARE(order.size(), 3);
    EXPECT_EQ(order, (QStringList{"first screen", "card", "network"}));
    // Once start-up has settled, later work is queued at once, never run in the caller.
    KQStartupIdle::afterStartup([&] { order << "late"; });
    EXPECT_EQ(order.size(), 3);
    KS_TRY_COMPARE(order.size(), 4);
    EXPECT_EQ(KQStartupIdle::pendingAfterStartup(), 0);
}

// The program itself, started with a fresh home against this test's sandbox.
QStringList databaseFiles(const QString& home);

class Program : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/kestova");
        if (!QFileInfo(program).isExecutable())
            GTEST_SKIP() << "the program is not built: " << program.toStdString();
    }
    // Starts the program on `programHome` as a later start and waits until it ended or (the fault)
    // made the home's database; true when it ended without one. One that runs on is killed.
    bool laterStartEndsWithoutTheDatabase(QProcess& later, const QString& programHome, const QStringList& args,
                                          QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        later.setProcessEnvironment(env);
        later.start(program, QStringList{QStringLiteral("--home"), programHome} + serverArgs() + args);
        if (!later.waitForStarted()) return false;
        EXPECT_TRUE(waitUntil([&] { return later.state() == QProcess::NotRunning || !databaseFiles(programHome).isEmpty(); }, 60000));
        EXPECT_TRUE(databaseFiles(programHome).isEmpty()) << qPrintable(databaseFiles(programHome).join(u' '));
        if (later.state() == QProcess::NotRunning) return databaseFiles(programHome).isEmpty();
        later.kill();
        later.waitForFinished();
        return false;
    }
    // Runs the program to its end while this test's event loop (and so the sandbox) keeps running.
    int run(const QStringList& args, QByteArray* errors = nullptr) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(program, QStringList{QStringLiteral("--home"), home() + QStringLiteral("/program")} + args);
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60000));
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // The program's server switch pointed at this test's sandbox: a start never reaches elsewhere.
    QStringList serverArgs() {
        return {QStringLiteral("--server"), server().baseUrl(), QStringLiteral("--secure-server"), server().baseUrl()};
    }
    QString program;
};

TEST_F(Program, ScreenshotOfAFreshStartIsWrittenOnceStartUpSettles) {
    const QString shot = home() + QStringLiteral("/shot.png");
    QByteArray errors;
    EXPECT_EQ(run({QStringLiteral("--server"), server().baseUrl(), QStringLiteral("--secure-server"), server().baseUrl(),
                   QStringLiteral("--screenshot"), shot}, &errors), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("still busy")) << errors.toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(375, 667));
    // Painted: more than one colour on the first screen.
    const QRgb first = image.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied);
}

// Whether the process has the database of `home` open now.
bool hasDatabaseOpen(qint64 pid, const QString& home) {
    const QString database = QDir(home).absoluteFilePath(QStringLiteral("Library/Caches/database/kestova.db"));
    for (QDirIterator it(QStringLiteral("/proc/%1/fd").arg(pid), QDir::System | QDir::Files | QDir::NoDotAndDotDot); it.hasNext();)
        if (QFileInfo(it.next()).symLinkTarget().startsWith(database))
            return true;
    return false;
}

// The database files made in `home`.
QStringList databaseFiles(const QString& home) {
    QStringList found;
    for (QDirIterator it(home, {QStringLiteral("kestova.db*")}, QDir::Files | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
        found << it.next();
    return found;
}

// The files made in a folder.
QStringList filesIn(const QString& folder) {
    QStringList found;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
        found << it.next();
    return found;
}

// A listener at a hand-over socket that answers "ok" to every line and keeps the lines.
class RecordingListener {
public:
    explicit RecordingListener(const QString& path, bool answer = true) {
        QObject::connect(&m_server, &QLocalServer::newConnection, [this, answer] {
            while (QLocalSocket* s = m_server.nextPendingConnection()) {
                ++connections;
                QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QLocalSocket::readyRead, s, [this, s, answer] {
                    while (s->canReadLine()) {
                        lines << QString::fromUtf8(s->readLine().trimmed());
                        if (answer)
                            s->write("ok\n");
                    }
                });
            }
        });
        QLocalServer::removeServer(path);
        listening = m_server.listen(path);
    }
    bool listening = false;
    int connections = 0;
    QStringList lines;

private:
    QLocalServer m_server;
};

bool answersAt(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(50);
}

// A later start (plain, as a double-click on the icon, or with a link) finds the home held: it
// hands its request to the holder (here this test, holding the home's lock and listening at its
// socket) and ends at once, having made no database in the home nor in the machine's default home
// The hand-over socket's place for `programHome`, its folder made and kept to this user alone, as the
// program holding the home keeps it; empty when it cannot be made.
QString ownSocketPlace(const QString& programHome) {
    const QString path = KQInstanceChannel::socketPath(programHome);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) return QString();
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) return QString();
    return path;
}

// (whose folder here is an empty one of this test's).
TEST_F(Program, ALaterStartHandsOverToTheHomesHolderAndOpensNothingOfTheHome) {
    const QString programHome = home() + QStringLiteral("/program");
    KQHomeLock lock(programHome);
    ASSERT_EQ(lock.tryTake(), KQHomeLock::Result::Taken);
    const QString path = ownSocketPlace(programHome);
    ASSERT_FALSE(path.isEmpty());
    RecordingListener holder(path);
    ASSERT_TRUE(holder.listening);

    const struct {
        QStringList args;
        QString handedOver;
    } cases[] = {
        {{}, QStringLiteral("{}")},
        {{QStringLiteral("--open"), QStringLiteral("ksqxnimb://x")}, QStringLiteral(R"({"open":"ksqxnimb://x"})")},
    };
    QTemporaryDir dataFolder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder.path());
        QProcess later;
        // Ended, or (the fault) running as a second program on the home.
        if (!laterStartEndsWithoutTheDatabase(later, programHome, c.args, env)) {
            ADD_FAILURE() << "the later start runs a program of its own";
            continue;
        }
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
        EXPECT_EQ(holder.lines.value(holder.lines.size() - 1), c.handedOver);
    }
    EXPECT_EQ(holder.lines.size(), 2);
    EXPECT_TRUE(filesIn(dataFolder.path()).isEmpty()) << qPrintable(filesIn(dataFolder.path()).join(u' '));
}

// The program itself as the holder: a plain second start, and one with a link, hand over and end
// without ever holding the home's database open; the running program goes on.
TEST_F(Program, ASecondStartOfTheRunningProgramHandsOverAndEnds) {
    const QString programHome = home() + QStringLiteral("/program");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {QStringLiteral("--home"), programHome, QStringLiteral("--server"), server().baseUrl(),
                          QStringLiteral("--secure-server"), server().baseUrl()});
    ASSERT_TRUE(first.waitForStarted());
    const QString path = KQInstanceChannel::socketPath(programHome);
    EXPECT_TRUE(waitUntil([&] { return answersAt(path); }, 60000));

    auto runSecond = [&](const QStringList& args) {
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, QStringList{QStringLiteral("--home"), programHome} + serverArgs() + args);
        EXPECT_TRUE(second.waitForStarted());
        bool openedDatabase = false;
        EXPECT_TRUE(waitUntil([&] {
            openedDatabase = openedDatabase || hasDatabaseOpen(second.processId(), programHome);
            return second.state() == QProcess::NotRunning || openedDatabase;
        }, 30000));
        EXPECT_FALSE(openedDatabase) << "the second start opened the home's database";
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        return second.exitCode();
    };
    EXPECT_EQ(runSecond({}), 0);
    EXPECT_EQ(runSecond({QStringLiteral("--open"), QStringLiteral("ksqxnimb://x")}), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
}

// A start that finds the home held by a program that takes no hand-over (its socket bound without
// listening, or a listener that never answers) runs no second program: it says so and exits 1.
TEST_F(Program, AStartThatCanNeitherHoldTheHomeNorHandOverSaysSoAndEnds) {
    const QString programHome = home() + QStringLiteral("/program");
    KQHomeLock lock(programHome);
    ASSERT_EQ(lock.tryTake(), KQHomeLock::Result::Taken);
    const QString path = ownSocketPlace(programHome);
    ASSERT_FALSE(path.isEmpty());
    for (const bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "a listener that never answers" : "a socket bound without listening");
        std::optional<RecordingListener> silent;
        int bound = -1;
        if (listening) {
            silent.emplace(path, false);
            ASSERT_TRUE(silent->listening);
        } else {
            bound = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un addr {};
            addr.sun_family = AF_UNIX;
            const QByteArray native = QFile::encodeName(path);
            std::memcpy(addr.sun_path, native.constData(), native.size());
            ASSERT_EQ(::bind(bound, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        }
        QProcess later;
        if (!laterStartEndsWithoutTheDatabase(later, programHome, {})) {
            ADD_FAILURE() << "the start runs a second program on the home";
        } else {
            EXPECT_EQ(later.exitCode(), 1);
            const QByteArray errors = later.readAllStandardError();
            EXPECT_TRUE(errors.contains("runs on this home")) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QByteArray::number(QCoreApplication::applicationPid()))) << errors.toStdString();
        }
        if (bound >= 0)
            ::close(bound);
        QLocalServer::removeServer(path);
    }
}

// The socket name older builds used, in the machine's shared temporary folder, is anyone's to bind:
// a program there that takes every request is never handed one. The first start runs (it holds the
// home) and a second one hands its link to it.
TEST_F(Program, ASocketInTheSharedTemporaryFolderIsHandedNothing) {
    const QString programHome = home() + QStringLiteral("/program");
    const QByteArray hash = QCryptographicHash::hash(QDir(programHome).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex();
    RecordingListener squatter(QStringLiteral("kestova-") + QString::fromLatin1(hash.left(24)));
    ASSERT_TRUE(squatter.listening);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, QStringList{QStringLiteral("--home"), programHome, QStringLiteral("--open"), QStringLiteral("ksqxnimb://x")}
                            + serverArgs());
    ASSERT_TRUE(first.waitForStarted());
    const QString path = KQInstanceChannel::socketPath(programHome);
    EXPECT_TRUE(waitUntil([&] { return answersAt(path) || first.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(first.state(), QProcess::Running) << "the start handed its link away instead of running";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, QStringList{QStringLiteral("--home"), programHome, QStringLiteral("--open"), QStringLiteral("ksqxnimb://y")}
                             + serverArgs());
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_TRUE(waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    runEventLoop(20);
    EXPECT_EQ(squatter.connections, 0) << qPrintable(squatter.lines.join(u' '));

    first.kill();
    first.waitForFinished();
    second.kill();
    second.waitForFinished();
}

TEST_F(Program, APushFifoEndsTheStartWithAMessage) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("push.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray errors;
    EXPECT_EQ(run({QStringLiteral("--push"), fifo}, &errors), 2);
    EXPECT_TRUE(errors.contains("not a regular file")) << errors.toStdString();
}

} // namespace
