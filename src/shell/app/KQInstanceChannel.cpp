#include "shell/app/KQInstanceChannel.h"

#include "platform/services/SearchIndex.h"
#include "platform/services/outside/OutsideClients.h"
#include "shell/app/AppDelegate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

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

QString socketName(const QString& home) {
    const QByteArray hash = QCryptographicHash::hash(QDir(home).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kestova-") + QString::fromLatin1(hash.left(24));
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

Handover handOver(const QString& name, const QJsonObject& request, int timeoutMs, QString* error) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return Handover::NoneRunning;
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    while (!socket.canReadLine() && !deadline.hasExpired()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            break;
    }
    const QByteArray answer = socket.canReadLine() ? socket.readLine(64).trimmed() : QByteArray();
    socket.abort();
    if (answer == "ok")
        return Handover::Taken;
    if (error)
        *error = answer.isEmpty() ? QStringLiteral("the running program did not answer within %1 ms").arg(timeoutMs)
                                  : QStringLiteral("the running program refused the request");
    return Handover::NotTaken;
}

bool sendToRunning(const QString& name, const QJsonObject& request, int timeoutMs) {
    QString error;
    switch (handOver(name, request, timeoutMs, &error)) {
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
    bool start(const QString& name) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server->listen(name))
            return false;
        QObject::connect(m_server, &QLocalServer::newConnection, this, [this] { accept(); });
        return true;
    }

private:
    void accept() {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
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
                    QMetaObject::invokeMethod(QCoreApplication::instance(), [request] { handleRequest(request); },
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
    bool start(const QString& name) {
        bool ok = false;
        Receiver* receiver = m_receiver;
        QMetaObject::invokeMethod(receiver, [receiver, name, &ok] { ok = receiver->start(name); }, Qt::BlockingQueuedConnection);
        return ok;
    }

private:
    QThread m_thread;
    Receiver* m_receiver;
};

} // namespace

QObject* listen(const QString& name, QObject* parent) {
    // A program that still answers keeps its socket (listening would silently take its name over);
    // a stale socket of a program that ended without closing it is replaced.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(200)) {
            probe.disconnectFromServer();
            return nullptr;
        }
    }
    QLocalServer::removeServer(name);
    auto* listener = new Listener(parent);
    if (!listener->start(name)) {
        delete listener;
        return nullptr;
    }
    return listener;
}

} // namespace KQInstanceChannel
