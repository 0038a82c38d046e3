// The program: a phone-sized window with the app's tab bar.
//
//   kestova [--home DIR] [--server URL] [--secure-server URL] [--size WxH] [--screenshot FILE]
//           [--open URL] [--shortcut TYPE] [--push FILE] [--activity ID]
//
// A second start with the same home hands its --open / --shortcut / --push / --activity to the
// running program over a local socket and exits.
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SearchIndex.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"
#include "shell/app/AppDelegate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <cstdio>

namespace {

QString socketName(const QString& home) {
    const QByteArray hash = QCryptographicHash::hash(QDir(home).absolutePath().toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("kestova-") + QString::fromLatin1(hash.left(24));
}

// What one way in asks for, as sent between instances.
QJsonObject requestFrom(const QCommandLineParser& p) {
    QJsonObject r;
    if (p.isSet("open"))
        r.insert("open", p.value("open"));
    if (p.isSet("shortcut"))
        r.insert("shortcut", p.value("shortcut"));
    if (p.isSet("activity"))
        r.insert("activity", p.value("activity"));
    if (p.isSet("push")) {
        QFile f(p.value("push"));
        if (f.open(QIODevice::ReadOnly)) {
            const QJsonDocument doc = QJsonDocument::fromJson(f.read(1 << 20));
            if (doc.isObject())
                r.insert("push", doc.object());
            else
                std::fprintf(stderr, "kestova: %s is not a JSON object\n", qPrintable(p.value("push")));
        } else {
            std::fprintf(stderr, "kestova: cannot read %s\n", qPrintable(p.value("push")));
        }
    }
    return r;
}

void handleRequest(const QJsonObject& r) {
    AppDelegate& app = AppDelegate::sharedInstance();
    if (r.value("open").isString())
        app.openURL(r.value("open").toString());
    if (r.value("shortcut").isString())
        app.performActionForShortcutItem(r.value("shortcut").toString());
    if (r.value("activity").isString())
        app.continueUserActivity(QString::fromLatin1(platform::SearchIndex::kActivityType),
                                 {{QString::fromLatin1(platform::SearchIndex::kIdentifierKey), r.value("activity").toString()}});
    if (r.value("push").isObject()) {
        const QVariantMap payload = r.value("push").toObject().toVariantMap();
        // A payload with "aps" is a notification; anything else a custom message of the service.
        if (payload.contains(QStringLiteral("aps")))
            app.didReceiveRemoteNotification(payload);
        else if (auto* local = dynamic_cast<platform::LocalPushClient*>(&platform::PushClient::shared()))
            local->deliverCustomMessage(payload);
    }
}

// Hands the request to a running instance; true when one took it.
bool sendToRunning(const QString& name, const QJsonObject& request) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(500))
        return false;
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return true;
}

void listen(const QString& name, QObject* parent) {
    auto* server = new QLocalServer(parent);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        // A stale socket of a program that ended without closing it.
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            std::fprintf(stderr, "kestova: cannot listen on %s\n", qPrintable(name));
            return;
        }
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine(1 << 20);
                    const QJsonDocument doc = QJsonDocument::fromJson(line);
                    if (doc.isObject())
                        handleRequest(doc.object());
                }
                if (socket->bytesAvailable() > (1 << 20))
                    socket->abort();
            });
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestova"));
    if (noDisplay)
        std::fprintf(stderr, "kestova: no display found; running on the offscreen platform\n");

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kestova, the patient app, in a phone-sized window."));
    parser.addHelpOption();
    parser.addOptions({
        {"home", "The app's home (caches, documents, user defaults).", "DIR"},
        {"server", "Main base address (selects the in-house server switch).", "URL"},
        {"secure-server", "Secure base address (selects the in-house server switch).", "URL"},
        {"size", "Window size in points (default 375x667).", "WxH"},
        {"screenshot", "Write the window to a PNG once start-up has settled, then exit.", "FILE"},
        {"open", "Open a link of the app's scheme.", "URL"},
        {"shortcut", "Run a home-screen shortcut (e.g. shortcuts.scan).", "TYPE"},
        {"push", "Deliver a push payload read from a JSON file.", "FILE"},
        {"activity", "Open a system-search item (a doctor id).", "ID"},
    });
    parser.process(qapp);

    const QString home = parser.isSet("home") ? parser.value("home") : platform::paths::defaultHome();
    const QString name = socketName(home);
    const QJsonObject request = requestFrom(parser);
    if (!request.isEmpty() && !parser.isSet("screenshot") && sendToRunning(name, request))
        return 0;

    platform::paths::setHome(home);
    platform::UserDefaults::standard().reload();
    auto& defaults = platform::UserDefaults::standard();
    if (parser.isSet("server"))
        defaults.setValue(QStringLiteral("kIpSelectHttp"), parser.value("server"));
    if (parser.isSet("secure-server"))
        defaults.setValue(QStringLiteral("kIpSelectHttps"), parser.value("secure-server"));

    QSize size(platform::Window::kDefaultWidth, platform::Window::kDefaultHeight);
    if (parser.isSet("size")) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d{2,4})x(\\d{2,4})$")).match(parser.value("size"));
        if (!m.hasMatch()) {
            std::fprintf(stderr, "kestova: --size wants WxH, e.g. 375x667\n");
            return 2;
        }
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    platform::Window::shared()->setSize(size);

    listen(name, &qapp);
    AppDelegate& app = AppDelegate::sharedInstance();
    app.applicationDidFinishLaunchingWithOptions({});
    app.applicationDidBecomeActive();
    if (!request.isEmpty())
        platform::dispatch::async_main([request] { handleRequest(request); });

    if (parser.isSet("screenshot")) {
        const QString file = parser.value("screenshot");
        platform::dispatch::after(1.5, [file] {
            platform::Animation::finishAll();
            const QImage image = platform::Window::shared()->grabImage();
            if (image.isNull() || !image.save(file, "PNG")) {
                std::fprintf(stderr, "kestova: cannot write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::exit(0);
        });
    }
    return qapp.exec();
}
