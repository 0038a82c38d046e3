// One program per home and the hand-over of later starts: the home's lock decides who runs, the
// socket lies in a folder only the user enters, and both ends refuse a peer that is another user.
#include "platform/foundation/Notify.h"
#include "platform/services/ServiceNotifications.h"
#include "support/AppFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/outside/OutsideClients.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/KQHomeLock.h"
#include "shell/app/KQInstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr uid_t kNobody = 65534;

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A socket file bound at `path` that never listens (what a program that ended, or anyone who got
// there first without answering, leaves): connecting to it is refused. Returns its descriptor.
int bindWithoutListening(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), std::min<std::size_t>(native.size(), sizeof addr.sun_path - 1));
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    return fd;
}

// A process of another user (root's tests only): forked, it becomes `kNobody` and runs `body`,
// which may use system calls alone (the test's threads are not in the child); the child's one byte
// of result comes back through a pipe.
class OtherUser {
public:
    template <class Body>
    explicit OtherUser(Body body) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            ::syscall(SYS_setgroups, 0, nullptr);
            char result = 'U';
            if (::syscall(SYS_setresgid, kNobody, kNobody, kNobody) == 0 && ::syscall(SYS_setresuid, kNobody, kNobody, kNobody) == 0)
                result = body(fds[1]);
            [[maybe_unused]] const auto n = ::write(fds[1], &result, 1);
            ::_exit(0);
        }
        ::close(fds[1]);
        m_pipe = fds[0];
    }
    ~OtherUser() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_pipe >= 0)
            ::close(m_pipe);
    }
    // The next byte the child sends (waits for it); 0 when the child ended without one.
    char next() {
        char c = 0;
        return m_pipe >= 0 && ::read(m_pipe, &c, 1) == 1 ? c : 0;
    }

private:
    pid_t m_pid = -1;
    int m_pipe = -1;
};

class InstanceChannel : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        notify::observe<platform::PushMessageReceived>(
            &m_observer, [this](const platform::PushMessageReceived& n) { received << n.message.value("type").toString(); });
    }
    void TearDown() override {
        KQInstanceChannel::holdRequests(false);
        platform::NotificationCenter::defaultCenter().removeObserver(&m_observer);
        platform::PushClient::shared().clearCalls();
        AppDelegate::resetForTesting();
        AppTest::TearDown();
    }
    static QJsonObject push(const QString& type) { return {{"push", QJsonObject{{"type", type}}}}; }
    QStringList received;   // the custom push messages the app was handed

private:
    QObject m_observer;
};

TEST(HomeLock, OneHolderPerHomeUntilItLetsGo) {
    QTemporaryDir dir;
    const QString home = dir.filePath("home"), other = dir.filePath("other");
    auto first = std::make_unique<KQHomeLock>(home);
    ASSERT_EQ(first->tryTake(), KQHomeLock::Result::Taken) << first->errorString().toStdString();
    EXPECT_EQ(modeOf(KQHomeLock::path(home)), 0600u);
    // A second program (its own open of the file) finds it held, and who holds it.
    KQHomeLock second(home);
    EXPECT_EQ(second.tryTake(), KQHomeLock::Result::HeldByAnother);
    EXPECT_EQ(second.holderPid(), qint64(::getpid()));
    EXPECT_EQ(KQHomeLock(other).tryTake(), KQHomeLock::Result::Taken);   // another home is another lock
    // The holder ends: the lock is free, with no stale file to clear.
    first.reset();
    EXPECT_EQ(second.tryTake(), KQHomeLock::Result::Taken);
    EXPECT_TRUE(second.isTaken());

    // A link put in the lock file's place is not followed.
    const QString linked = dir.filePath("linked");
    ASSERT_TRUE(QDir().mkpath(linked + "/Library"));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), KQHomeLock::path(linked)));
    KQHomeLock viaLink(linked);
    EXPECT_EQ(viaLink.tryTake(), KQHomeLock::Result::Failed);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere")));
}

// The socket lies in the home's own folder for it (0700, the user's), or in the user's runtime
// folder when the home's path is too long for a socket address; a folder open to others is handed
// nothing, and a socket an ended program left bound is replaced by the next holder.
TEST_F(InstanceChannel, TheSocketLiesWhereOnlyTheUserEntersAndAStaleOneIsReplaced) {
    const QString path = KQInstanceChannel::socketPath(home());
    EXPECT_EQ(path, QDir(home()).absoluteFilePath("Library/Run/kestova.sock"));
    EXPECT_NE(QFileInfo(path).absolutePath(), QDir::tempPath());   // not the machine's shared folder
    QTemporaryDir runtime;
    const QString longHome = home() + "/" + QString(120, u'h');
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString inRuntime = KQInstanceChannel::socketPath(longHome);
    EXPECT_TRUE(inRuntime.startsWith(runtime.path() + "/kestova/")) << inRuntime.toStdString();
    EXPECT_EQ(KQInstanceChannel::socketPath(longHome + "/."), inRuntime);
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(KQInstanceChannel::socketPath(longHome).isEmpty());
    if (!runtimeBefore.isEmpty())
        qputenv("XDG_RUNTIME_DIR", runtimeBefore);

    // An ended program's socket, still bound: nobody answers, and the next holder takes its place.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(path).absolutePath(), kOwnerOnly));
    const int stale = bindWithoutListening(path);
    EXPECT_EQ(KQInstanceChannel::handOver(path, push("a"), 300), KQInstanceChannel::Handover::NoneRunning);
    QObject owner;
    QString error;
    ASSERT_TRUE(KQInstanceChannel::listen(path, &owner, &error)) << error.toStdString();
    ::close(stale);
    EXPECT_EQ(modeOf(QFileInfo(path).absolutePath()), 0700u);   // narrowed to the user
    EXPECT_EQ(KQInstanceChannel::handOver(path, push("b")), KQInstanceChannel::Handover::Taken);
    KS_TRY_COMPARE(received, QStringList{"b"});

    // The folder opened to others: a later start hands nothing there.
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(path).absolutePath(), kOwnerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther));
    EXPECT_EQ(KQInstanceChannel::handOver(path, push("c"), 300, &error), KQInstanceChannel::Handover::NotTaken);
    EXPECT_TRUE(error.contains("open to other users")) << error.toStdString();
    runEventLoop(20);
    EXPECT_EQ(received, QStringList{"b"});
}

// The program listens as soon as it holds its home, but what later starts hand over waits until it
// has launched, and is then handled in the order it came.
TEST_F(InstanceChannel, RequestsThatArriveDuringTheLaunchWaitForIt) {
    const QString path = KQInstanceChannel::socketPath(home());
    KQInstanceChannel::holdRequests(true);
    QObject owner;
    ASSERT_TRUE(KQInstanceChannel::listen(path, &owner));
    EXPECT_EQ(KQInstanceChannel::handOver(path, push("first")), KQInstanceChannel::Handover::Taken);
    EXPECT_EQ(KQInstanceChannel::handOver(path, push("second")), KQInstanceChannel::Handover::Taken);
    EXPECT_EQ(KQInstanceChannel::handOver(path, {}), KQInstanceChannel::Handover::Taken);   // a plain start
    runEventLoop(50);
    EXPECT_TRUE(received.isEmpty());
    KQInstanceChannel::holdRequests(false);
    EXPECT_EQ(received, (QStringList{"first", "second"}));
}

// How a start goes: it runs when it takes the home's lock, else it hands over to the holder, and
// when the holder takes nothing (no socket, a socket bound without listening, a listener that never
// answers) or the start must run itself, it is refused with the reason.
TEST_F(InstanceChannel, AStartRunsOnlyWithTheHomesLockAndElseHandsOverOrIsRefused) {
    const QString programHome = home() + "/program";
    const QString path = KQInstanceChannel::socketPath(programHome);
    const QJsonObject request = push("event");
    QString error;
    {
        KQHomeLock lock(programHome);
        EXPECT_EQ(KQInstanceChannel::settleStart(lock, path, request, true, 300, &error), KQInstanceChannel::Start::Run);
        EXPECT_TRUE(lock.isTaken());
    }
    KQHomeLock holder(programHome);
    ASSERT_EQ(holder.tryTake(), KQHomeLock::Result::Taken);
    KQHomeLock later(programHome);

    // The holder does not listen (yet): the start waits, then gives up.
    EXPECT_EQ(KQInstanceChannel::settleStart(later, path, request, true, 300, &error), KQInstanceChannel::Start::Refused);
    EXPECT_TRUE(error.contains("takes no hand-over")) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::number(::getpid()))) << error.toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(path).absolutePath(), kOwnerOnly));
    {
        const int bound = bindWithoutListening(path);
        EXPECT_EQ(KQInstanceChannel::settleStart(later, path, request, true, 300, &error), KQInstanceChannel::Start::Refused);
        EXPECT_TRUE(error.contains("takes no hand-over")) << error.toStdString();
        ::close(bound);
        QLocalServer::removeServer(path);
    }
    {
        QLocalServer silent;
        ASSERT_TRUE(silent.listen(path));
        EXPECT_EQ(KQInstanceChannel::settleStart(later, path, request, true, 300, &error), KQInstanceChannel::Start::Refused);
        EXPECT_TRUE(error.contains("did not answer")) << error.toStdString();
    }
    // A start that must run itself is refused at once.
    EXPECT_EQ(KQInstanceChannel::settleStart(later, path, request, false, 300, &error), KQInstanceChannel::Start::Refused);
    EXPECT_TRUE(error.contains("runs on this home")) << error.toStdString();
    EXPECT_FALSE(later.isTaken());
    EXPECT_TRUE(received.isEmpty());

    // The holder listens: the start hands over.
    QObject owner;
    ASSERT_TRUE(KQInstanceChannel::listen(path, &owner));
    EXPECT_EQ(KQInstanceChannel::settleStart(later, path, request, true, 300, &error), KQInstanceChannel::Start::HandedOver);
    KS_TRY_COMPARE(received, QStringList{"event"});
    EXPECT_FALSE(later.isTaken());
}

// Another user at either end (root's tests make one): a listener of another user is handed
// nothing, and a request from another user is neither answered nor handled, even where the
// folder was opened to them.
TEST_F(InstanceChannel, NeitherEndTalksToAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a process of another user needs root";
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), kOwnerOnly | QFileDevice::ExeOther | QFileDevice::ExeGroup));
    const QString folder = dir.filePath("Run");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, kOwnerOnly));
    const QString path = folder + "/kestova.sock";

    {
        // The other user's listener: its socket bound in this user's folder before it became the
        // other user, listening as that user (the creator of a listening socket is its peer).
        const int fd = bindWithoutListening(path);
        OtherUser other([fd](int out) {
            if (::listen(fd, 4) != 0)
                return 'L';
            [[maybe_unused]] const auto ready = ::write(out, "Y", 1);
            const int client = ::accept(fd, nullptr, nullptr);
            char buffer[256];
            [[maybe_unused]] const auto got = ::read(client, buffer, sizeof buffer);
            [[maybe_unused]] const auto sent = ::write(client, "ok\n", 3);
            return 'A';
        });
        ASSERT_EQ(other.next(), 'Y');
        QString error;
        EXPECT_EQ(KQInstanceChannel::handOver(path, push("theirs"), 1000, &error), KQInstanceChannel::Handover::NotTaken);
        EXPECT_TRUE(error.contains("another user")) << error.toStdString();
        ::close(fd);
        QLocalServer::removeServer(path);
    }

    // This user's listener, with the folder and the socket opened to everyone by mistake.
    QObject owner;
    ASSERT_TRUE(KQInstanceChannel::listen(path, &owner));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(addr.sun_path, native.constData(), native.size());
    const QByteArray line = QJsonDocument(push("from-another-user")).toJson(QJsonDocument::Compact) + '\n';
    OtherUser other([&addr, &line](int) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
            return 'C';
        if (::write(fd, line.constData(), size_t(line.size())) != line.size())
            return 'W';
        char answer[16];
        return ::read(fd, answer, sizeof answer) > 0 ? 'A' : 'N';   // 'N': closed without an answer
    });
    const char result = other.next();
    ASSERT_NE(result, 'C') << "the other user cannot reach the socket";
    EXPECT_EQ(result, 'N');
    runEventLoop(50);
    EXPECT_TRUE(received.isEmpty());
    // This user is still served.
    EXPECT_EQ(KQInstanceChannel::handOver(path, push("mine"), 1000), KQInstanceChannel::Handover::NotTaken)
        << "the folder is open to others";
    ASSERT_TRUE(QFile::setPermissions(folder, kOwnerOnly));
    EXPECT_EQ(KQInstanceChannel::handOver(path, push("mine")), KQInstanceChannel::Handover::Taken);
    KS_TRY_COMPARE(received, QStringList{"mine"});
}

} // namespace
