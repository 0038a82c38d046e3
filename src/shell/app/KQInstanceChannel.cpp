#include "shell/app/KQInstanceChannel.h"

#include "platform/services/SearchIndex.h"
#include "platform/services/outside/OutsideClients.h"
#include "shell/app/AppDelegate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

namespace KQInstanceChannel {

namespace {
constexpr qint64 kMaxRequest = 1 << 20;
}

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
        QFile f(pushFile);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("cannot read %1").arg(pushFile);
        } else if (f.size() > kMaxRequest) {
            if (error)
                *error = QStringLiteral("%1 is larger than 1 MiB").arg(pushFile);
        } else {
            const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
            if (doc.isObject())
                r.insert(QStringLiteral("push"), doc.object());
            else if (error)
                *error = QStringLiteral("%1 is not a JSON object").arg(pushFile);
        }
    }
    return r;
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
            app.didReceiveRemoteNotification(payload);
        else if (auto* local = dynamic_cast<platform::LocalPushClient*>(&platform::PushClient::shared()))
            local->deliverCustomMessage(payload);
    }
}

bool sendToRunning(const QString& name, const QJsonObject& request, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    const bool written = socket.waitForBytesWritten(timeoutMs * 2) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    return written;
}

QLocalServer* listen(const QString& name, QObject* parent) {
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
    auto* server = new QLocalServer(parent);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        return nullptr;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto read = [socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine(kMaxRequest);
                    const QJsonDocument doc = QJsonDocument::fromJson(line);
                    if (doc.isObject())
                        handleRequest(doc.object());
                }
                // A line longer than any request is dropped with its sender.
                if (socket->bytesAvailable() > kMaxRequest)
                    socket->abort();
            };
            QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
            read();   // what arrived before the connection was taken
        }
    });
    return server;
}

} // namespace KQInstanceChannel
