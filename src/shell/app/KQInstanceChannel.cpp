#include "shell/app/KQInstanceChannel.h"

#include "platform/services/SearchIndex.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/Window.h"
#include "shell/app/AppDelegate.h"
#include "shell/app/KQHomeLock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace KQInstanceChannel {

namespace {
constexpr qint64 kMaxRequest = 1 << 20;

// The bytes of a push file: a regular file of at most kMaxRequest bytes. The file is opened
// without blocking (a FIFO would wait for a writer) and checked on the open descriptor, so a
// device, a pipe or a directory put in its place after a check is never read; at most one byte
// past the limit is read, so an endless source cannot grow the program.
std::optional<QByteArray> readPushFile(const QString& path, QString* error) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // The descriptor is handed to QFile at once, which closes it: the program calls no close() of
    // its own, which the linker could bind to a library other than the C library.
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(f.handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QStringLiteral("%1 is not a regular file").arg(path);
        return std::nullopt;
    }
    const QByteArray body = f.read(kMaxRequest + 1);
    if (f.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return std::nullopt;
    }
    if (body.size() > kMaxRequest) {
        *error = QStringLiteral("%1 is larger than 1 MiB").arg(path);
        return std::nullopt;
    }
    return body;
}
} // namespace

namespace {
// The longest path a socket address holds (with its closing zero).
constexpr std::size_t kMaxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

bool fitsSocketAddress(const QString& path) {
    return !path.isEmpty() && std::size_t(QFile::encodeName(path).size()) <= kMaxSocketPath;
}

// Whether `dir` is a folder (not a link) of this user that no one else may enter. With `make`,
// it is made when missing and narrowed to the user when it is the user's but wider.
bool isPrivateFolder(const QString& dir, bool make, QString* error) {
    const QByteArray native = QFile::encodeName(dir);
    if (make) {
        QDir().mkpath(QFileInfo(dir).absolutePath());
        ::mkdir(native.constData(), 0700);
    }
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (error)
            *error = QStringLiteral("%1 does not exist").arg(dir);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        if (error)
            *error = QStringLiteral("%1 is not a folder of this user").arg(dir);
        return false;
    }
    if ((st.st_mode & 077) != 0 && !(make && ::chmod(native.constData(), 0700) == 0)) {
        if (error)
            *error = QStringLiteral("%1 is open to other users").arg(dir);
        return false;
    }
    return true;
}

// Whether the process at the other end of a connected local socket is this user.
bool peerIsThisUser(qintptr fd) {
    ucred cred {};
    socklen_t length = sizeof cred;
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && length == sizeof cred
        && cred.uid == ::geteuid();
}
} // namespace

QString socketPath(const QString& home) {
    const QString absolute = QDir::cleanPath(QDir(home).absolutePath());
    const QString inHome = absolute + QStringLiteral("/Library/Run/kestova.sock");
    if (fitsSocketAddress(inHome))
        return inHome;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime))
        return {};
    const QByteArray hash = QCryptographicHash::hash(absolute.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString inRuntime = QDir::cleanPath(runtime) + QStringLiteral("/kestova/") + QString::fromLatin1(hash.left(32))
                            + QStringLiteral(".sock");
    return fitsSocketAddress(inRuntime) ? inRuntime : QString();
}

QJsonObject makeRequest(const QString& open, const QString& shortcut, const QString& activity,
                        const QString& pushFile, QString* error) {
    QJsonObject r;
    if (!open.isEmpty())
        r.insert(QStringLiteral("open"), open);
    if (!shortcut.isEmpty())
        r.insert(QStringLiteral("shortcut"), shortcut);
    if (!activity.isEmpty())
        r.insert(QStringLiteral("activity"), activity);
    if (!pushFile.isEmpty()) {
        QString readError;
        const auto body = readPushFile(pushFile, &readError);
        if (!body) {
            if (error)
                *error = readError;
        } else {
            const QJsonDocument doc = QJsonDocument::fromJson(*body);
            if (doc.isObject())
                r.insert(QStringLiteral("push"), doc.object());
            else if (error)
                *error = QStringLiteral("%1 is not a JSON object").arg(pushFile);
        }
    }
    return r;
}

QVariantMap takeLaunchOptions(QJsonObject& request) {
    const QJsonObject push = request.value(QStringLiteral("push")).toObject();
    if (!push.contains(QStringLiteral("aps"))) return {};
    request.remove(QStringLiteral("push"));
    return {{QStringLiteral("remoteNotification"), push.toVariantMap()}};
}

void handleRequest(const QJsonObject& r) {
    // (The offscreen platform has no window order to change.)
    if (platform::Window* window = platform::Window::shared();
        window->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        QWidget* widget = window->widget();
        if (widget->isMinimized())
            widget->showNormal();
        widget->raise();
        widget->activateWindow();
    }
    AppDelegate& app = AppDelegate::sharedInstance();
    if (r.value(QStringLiteral("open")).isString())
        app.openURL(r.value(QStringLiteral("open")).toString());
    if (r.value(QStringLiteral("shortcut")).isString())
        app.performActionForShortcutItem(r.value(QStringLiteral("shortcut")).toString());
    if (r.value(QStringLiteral("activity")).isString())
        app.continueUserActivity(QString::fromLatin1(platform::SearchIndex::kActivityType),
                                 {{QString::fromLatin1(platform::SearchIndex::kIdentifierKey),
                                   r.value(QStringLiteral("activity")).toString()}});
    if (r.value(QStringLiteral("push")).isObject()) {
        const QVariantMap payload = r.value(QStringLiteral("push")).toObject().toVariantMap();
        if (payload.contains(QStringLiteral("aps")))
            app.didReceiveRemoteNotification(payload, true);   // handed over: it arrives in front
        else if (auto* local = dynamic_cast<platform::LocalPushClient*>(&platform::PushClient::shared()))
            local->deliverCustomMessage(payload);
    }
}

namespace {
bool g_holdRequests = false;
QList<QJsonObject>& heldRequests() {
    static QList<QJsonObject> held;
    return held;
}
// On the main loop: a request that arrived.
void deliver(const QJsonObject& request) {
    if (g_holdRequests)
        heldRequests().append(request);
    else
        handleRequest(request);
}
} // namespace

void holdRequests(bool hold) {
    g_holdRequests = hold;
    if (hold)
        return;
    const QList<QJsonObject> held = std::exchange(heldRequests(), {});
    for (const QJsonObject& request : held)
        handleRequest(request);
}

Handover handOver(const QString& path, const QJsonObject& request, int timeoutMs, QString* error) {
    auto notTaken = [error](const QString& why) {
        if (error)
            *error = why;
        return Handover::NotTaken;
    };
    if (path.isEmpty() || !QFileInfo::exists(QFileInfo(path).absolutePath()))
        return Handover::NoneRunning;
    QString folderError;
    if (!isPrivateFolder(QFileInfo(path).absolutePath(), false, &folderError))
        return notTaken(QStringLiteral("the hand-over socket's folder is not safe: %1").arg(folderError));
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return Handover::NoneRunning;
    if (!peerIsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return notTaken(QStringLiteral("the hand-over socket %1 is held by another user").arg(path));
    }
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    while (!socket.canReadLine() && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
    const QByteArray answer = socket.canReadLine() ? socket.readLine(64).trimmed() : QByteArray();
    socket.abort();
    if (answer == "ok")
        return Handover::Taken;
    return notTaken(answer.isEmpty() ? QStringLiteral("the running program did not answer within %1 ms").arg(timeoutMs)
                                     : QStringLiteral("the running program refused the request"));
}

bool sendToRunning(const QString& path, const QJsonObject& request, int timeoutMs) {
    QString error;
    switch (handOver(path, request, timeoutMs, &error)) {
    case Handover::Taken:
        return true;
    case Handover::NoneRunning:
        return false;
    case Handover::NotTaken:
        std::fprintf(stderr, "kestova: %s; nothing was handed over\n", qPrintable(error));
        return true;
    }
    return false;
}

namespace {

// Lives on the listening thread: takes each line as it arrives, answers it at once and hands the
// request to the main loop.
class Receiver : public QObject {
public:
    bool start(const QString& path, QString* error) {
        m_server = new QLocalServer(this);
        // The folder keeps everyone else out; the socket itself is the user's alone as well.
        if (!m_server->listen(path)) {
            *error = m_server->errorString();
            return false;
        }
        ::chmod(QFile::encodeName(path).constData(), 0600);
        QObject::connect(m_server, &QLocalServer::newConnection, this, [this] { accept(); });
        return true;
    }

private:
    void accept() {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Another user reaches the socket only if the folder was opened to them: nothing of
            // theirs is read, and they get no answer.
            if (!peerIsThisUser(socket->socketDescriptor())) {
                std::fprintf(stderr, "kestova: a hand-over from another user was refused\n");
                socket->abort();
                socket->deleteLater();
                continue;
            }
            auto read = [socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine(kMaxRequest);
                    const QJsonDocument doc = QJsonDocument::fromJson(line);
                    if (!doc.isObject()) {
                        socket->write("refused\n");
                        continue;
                    }
                    socket->write("ok\n");
                    socket->flush();
                    const QJsonObject request = doc.object();
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [request] { deliver(request); },
                                              Qt::QueuedConnection);
                }
                // A line longer than any request is dropped with its sender.
                if (socket->bytesAvailable() > kMaxRequest)
                    socket->abort();
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
            read();   // what arrived before the connection was taken
        }
    }

    QLocalServer* m_server = nullptr;
};

// Owns the listening thread and its receiver; deleting it stops both.
class Listener : public QObject {
public:
    explicit Listener(QObject* parent) : QObject(parent) {
        m_thread.setObjectName(QStringLiteral("kestova-instance-channel"));
        m_receiver = new Receiver;
        m_receiver->moveToThread(&m_thread);
        m_thread.start();
    }
    ~Listener() override {
        Receiver* receiver = m_receiver;
        QMetaObject::invokeMethod(receiver, [receiver] { delete receiver; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    bool start(const QString& path, QString* error) {
        bool ok = false;
        Receiver* receiver = m_receiver;
        QMetaObject::invokeMethod(receiver, [receiver, path, error, &ok] { ok = receiver->start(path, error); },
                                  Qt::BlockingQueuedConnection);
        return ok;
    }

private:
    QThread m_thread;
    Receiver* m_receiver;
};

} // namespace

QObject* listen(const QString& path, QObject* parent, QString* error) {
    QString why;
    auto fail = [&](const QString& text) -> QObject* {
        if (error)
            *error = text;
        return nullptr;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("the home has no place for a hand-over socket"));
    if (!isPrivateFolder(QFileInfo(path).absolutePath(), true, &why))
        return fail(why);
    // A program that still answers keeps its socket (listening would silently take its name over);
    // a stale socket of a program that ended without closing it is replaced.
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            probe.disconnectFromServer();
            return fail(QStringLiteral("another program listens at %1").arg(path));
        }
    }
    QLocalServer::removeServer(path);
    auto* listener = new Listener(parent);
    if (!listener->start(path, &why)) {
        delete listener;
        return fail(why);
    }
    return listener;
}

Start settleStart(KQHomeLock& lock, const QString& path, const QJsonObject& request, bool handOverAllowed, int waitMs,
                  QString* error) {
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return Start::Refused;
    };
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        switch (lock.tryTake()) {
        case KQHomeLock::Result::Taken:
            return Start::Run;
        case KQHomeLock::Result::Failed:
            return refuse(lock.errorString());
        case KQHomeLock::Result::HeldByAnother:
            break;
        }
        const qint64 pid = lock.holderPid();
        const QString holder = pid > 0 ? QStringLiteral("another program (process %1)").arg(pid)
                                       : QStringLiteral("another program");
        if (!handOverAllowed)
            return refuse(QStringLiteral("%1 runs on this home").arg(holder));
        QString why;
        switch (handOver(path, request, kHandoverTimeoutMs, &why)) {
        case Handover::Taken:
            return Start::HandedOver;
        case Handover::NotTaken:
            return refuse(QStringLiteral("%1 runs on this home and did not take the hand-over: %2").arg(holder, why));
        case Handover::NoneRunning:
            break;
        }
        if (deadline.hasExpired())
            return refuse(QStringLiteral("%1 runs on this home and takes no hand-over at %2")
                              .arg(holder, path.isEmpty() ? QStringLiteral("(no socket place)") : path));
        // The holder is still starting (it listens as soon as it holds the home).
        QThread::msleep(50);
    }
}

} // namespace KQInstanceChannel
