// kestova-sandbox --port N --data DIR [--port-file FILE] [--quiet]
// The local stand-in for the platform's server, on 127.0.0.1 only. --port 0 picks a free port; with
// --port-file the port actually bound is written there once the server listens.
#include "sandbox/Sandbox.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestova-sandbox"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Kestova server (127.0.0.1 only)."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port (0: any free port)."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    QCommandLineOption dataOption(QStringLiteral("data"), QStringLiteral("Folder of the server's state."),
                                  QStringLiteral("DIR"));
    QCommandLineOption portFileOption(QStringLiteral("port-file"),
                                      QStringLiteral("Write the bound port to this file."), QStringLiteral("FILE"));
    QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log requests."));
    parser.addOptions({portOption, dataOption, portFileOption, quietOption});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        QTextStream(stderr) << "kestova-sandbox: invalid --port\n";
        return 2;
    }
    QString data = parser.value(dataOption);
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kestova-sandbox");

    sandbox::Server server(data);
    server.setReceivedLimit(0);   // the request record is for tests; the log line is enough here
    if (!parser.isSet(quietOption))
        server.setRequestLog([](const QString& line) {
            QTextStream out(stdout);
            out << line << '\n';
            out.flush();
        });
    if (!server.listen(quint16(port))) {
        QTextStream(stderr) << "kestova-sandbox: cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    if (parser.isSet(portFileOption)) {
        QSaveFile f(parser.value(portFileOption));
        // Like the rest of the server's files, for its user alone whatever the umask.
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || f.write(QByteArray::number(server.port()) + '\n') < 0 || !f.commit()) {
            QTextStream(stderr) << "kestova-sandbox: cannot write the port file\n";
            return 1;
        }
    }
    QTextStream(stdout) << "kestova-sandbox listening on " << server.baseUrl() << " (data " << server.dataDir()
                        << ")" << Qt::endl
                        << "stored objects served from " << server.ossBaseUrl() << Qt::endl
                        << "debug key (header " << sandbox::kDebugKeyHeader << " on a POST to a debug page that changes state): "
                        << server.debugKey() << Qt::endl;
    return app.exec();
}
