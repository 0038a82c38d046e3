#pragma once
// The local stand-in for the platform's server: Qt HttpServer on 127.0.0.1, state in SQLite.
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sandbox {

class Db;

// One request as the server received it.
struct Request {
    QString method;                    // "GET", "POST", ...
    QString path;                      // "/ks-api/api/"
    QUrlQuery query;
    QHash<QString, QString> headers;   // lower-case names
    QByteArray body;
    QString actionName;                // "actionName" header, may be empty
    QJsonObject json() const;          // body as a JSON object (GET/DELETE: the query as strings)
    QString header(const QString& name) const { return headers.value(name.toLower()); }
};

// What a handler answers. Use ok()/fail() for the envelope {"result","data","message"}.
struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json;charset=UTF-8";
    double delaySeconds = 0;     // scripted delay
    bool noAnswer = false;       // never answer (the client's time-out is tested)
    static Reply ok(const QJsonValue& data = QJsonValue(), const QString& message = QString());
    static Reply fail(const QString& result, const QString& message, const QJsonValue& data = QJsonValue());
    static Reply raw(const QByteArray& body, int status = 200, const QByteArray& contentType = "text/plain");
};

// What a handler gets besides the request: the server's state and the signed-in user, if any.
struct Context {
    class Server& server;
    Db& db;
    QString userId;   // set when the request carried a valid "accessToken"
};

using Handler = std::function<Reply(const Request&, Context&)>;

// How an operation is protected.
enum class Auth { None, User };

// Registry of the built-in operations; feature files register theirs at load time:
//   static sandbox::Registration r1("QueryUserMe", sandbox::Auth::User, handler);          // action style
//   static sandbox::Registration r2("GET", "/ks-api/user/baseinfo", sandbox::Auth::User, handler); // path style
struct Operation {
    QString action;     // action-name style (any of the common paths)
    QString method;     // path style
    QString path;
    Auth auth = Auth::None;
    Handler handler;
};
std::vector<Operation>& builtInOperations();
struct Registration {
    Registration(const char* action, Auth auth, Handler h);
    Registration(const char* method, const char* path, Auth auth, Handler h);
};

class Server {
public:
    // dataDir: where the SQLite state lives (empty: a fresh temporary folder). port 0: any free port.
    explicit Server(const QString& dataDir = QString());
    ~Server();
    bool listen(quint16 port = 0);       // 127.0.0.1 only
    quint16 port() const;
    QString baseUrl() const;             // "http://127.0.0.1:<port>"

    // Scripting for tests: replaces the built-in answer of an operation (action name or "METHOD /path").
    void script(const QString& operation, Handler handler);
    void script(const QString& operation, const Reply& reply);
    void clearScripts();
    // Every request received, in order.
    std::vector<Request> received() const;
    std::vector<Request> received(const QString& operation) const;
    void clearReceived();

    // Signature checking (on by default) with the build's salt.
    void setCheckSignature(bool on);
    static QString signatureFor(const QByteArray& signedBody, const QString& timestamp);

    Db& db();
    // Users and tokens, for tests and seed data.
    QString createUser(const QString& mobile, const QString& password, const QJsonObject& profile = {});
    QString issueToken(const QString& userId, int lifetimeSeconds = 7 * 24 * 3600);
    void expireToken(const QString& token);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sandbox
