#pragma once
// The local stand-in for the platform's server: Qt HttpServer on 127.0.0.1, state in SQLite.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sandbox {

class Db;

// Result codes the sandbox answers with (the "result" text of the envelope). The client acts on
// them: "-8" and "-11" open the login, "-10" refreshes the access token, any other failing code
// shows the envelope's "message".
namespace codes {
inline constexpr const char* kOk = "1";
inline constexpr const char* kSignatureError = "-1";     // missing or wrong "sign"
inline constexpr const char* kNotLoggedIn = "-8";        // no "accessToken" on an operation that needs one
inline constexpr const char* kTokenExpired = "-10";      // unknown or expired access token: refresh it
inline constexpr const char* kLoginAgain = "-11";        // the session cannot be refreshed (e.g. bad refresh token)
inline constexpr const char* kWrongPassword = "-4";      // "用户名或密码有误"
inline constexpr const char* kBadRequest = "-400";       // malformed or missing parameters
inline constexpr const char* kUnknownOperation = "-404"; // no handler for the operation
inline constexpr const char* kServerError = "-500";      // a handler failed
inline constexpr const char* kIdentifierReused = "-409"; // a write's identifier came again with another body
} // namespace codes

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

    // Filled by the server:
    QHostAddress remoteAddress;        // the peer
    bool objectOrigin = false;         // arrived at the object storage's own origin (Server::ossBaseUrl)
    QString operation;                 // the action name (action style) or "METHOD /path" (path style)
    // The "sign" header matched and the "timestamp" lies within kTimestampWindow seconds of the
    // server's clock (computed even when checking is off).
    bool signatureValid = false;
    // The device that sent a validly signed request ("kidfv" header); empty otherwise.
    QString signedDevice() const { return signatureValid ? header(QStringLiteral("kidfv")).trimmed() : QString(); }
};

// The header that carries a create's identifier, made once on the device for one entry; the server
// keeps one record per user, operation and identifier and answers a repeat with the first answer.
inline constexpr const char* kCreateIdentifierHeader = "Idempotency-Key";
inline constexpr qsizetype kMaxIdentifierLength = 255;

// Limits of what the server takes in.
inline constexpr qint64 kMaxApiBody = 8 * 1024 * 1024;        // any request but an object upload
inline constexpr qint64 kMaxObjectBody = 64 * 1024 * 1024;    // PUT /oss/<bucket>/<key>
inline constexpr int kTimestampWindow = 300;                  // seconds a signed request may be off the clock

// What a handler answers. Use ok()/fail() for the envelope {"result","data","message"}.
struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json;charset=UTF-8";
    double delaySeconds = 0;     // scripted delay
    bool noAnswer = false;       // never answer (the client's time-out is tested)
    std::vector<std::pair<QByteArray, QByteArray>> headers;   // extra response headers
    static Reply ok(const QJsonValue& data = QJsonValue(), const QString& message = QString());
    static Reply fail(const QString& result, const QString& message, const QJsonValue& data = QJsonValue());
    static Reply raw(const QByteArray& body, int status = 200, const QByteArray& contentType = "text/plain");
    // Builder-style helpers for scripts: Reply::ok(x).after(2.0), Reply::ok().never().
    Reply after(double seconds) const { Reply r = *this; r.delaySeconds = seconds; return r; }
    Reply never() const { Reply r = *this; r.noAnswer = true; return r; }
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
// A path may carry a fixed query key ("/ks-api/file/batch?delete"): the request must then have it.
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

// Developer pages beside the operations: an exact path, unsigned, answered only to a peer on the
// loopback interface (others get "-404" as for an unknown operation) that named the sandbox's own
// address as its Host. A page that only shows something takes GET (or POST); a page that changes
// state (DebugAction) takes only a POST carrying the server's debug key in the kDebugKeyHeader header
// (Server::debugKey, printed in the program's log): a page of another origin can neither guess the
// key nor set the header without the browser asking first, which the sandbox never allows.
//   static sandbox::DebugPage sms("/ks-api/debug/sms", handler);
//   static sandbox::DebugAction gift("/ks-api/debug/doctor_gift", handler);
inline constexpr const char* kDebugKeyHeader = "X-Sandbox-Debug-Key";
// The push id the local push client names when it takes its deliveries (GET /ks-api/push/outlet).
inline constexpr const char* kPushIdHeader = "X-Push-Registration-Id";
struct DebugPage {
    DebugPage(const char* path, Handler h);
};
struct DebugAction {
    DebugAction(const char* path, Handler h);
};
struct DebugEntry {
    QString path;
    Handler handler;
    bool changesState = false;
};
std::vector<DebugEntry>& debugPages();

class Server {
public:
    // dataDir: where the SQLite state and stored objects live (empty: a fresh temporary folder,
    // removed with the server). A fresh state is seeded from the seed files unless seed is false.
    explicit Server(const QString& dataDir = QString(), bool seed = true);
    ~Server();
    bool listen(quint16 port = 0);       // 127.0.0.1 only
    quint16 port() const;
    QString baseUrl() const;             // "http://127.0.0.1:<port>"
    // Stored objects live on an origin of their own (a second port), never the platform's: an uploaded
    // page must not run with the trust the app gives the platform's pages. The platform's address
    // sends a GET of "/oss/..." there.
    QString ossBaseUrl() const;          // "http://127.0.0.1:<object port>/oss": objects at <this>/<bucket>/<key>
    quint16 objectPort() const;
    // The key a POST to a state-changing debug page carries (kDebugKeyHeader); random per server.
    QString debugKey() const;
    // True for a POST that carries the debug key.
    bool isDebugKeyed(const Request& request) const;
    QString dataDir() const;

    // Scripting for tests: replaces the built-in answer of an operation (action name or "METHOD /path";
    // "/path" alone matches any method; a trailing "*" matches any rest of the path). An action name
    // matches every API request whose "actionName" header carries it, path-style ones included. Scripted answers
    // are given without the token check (the request's valid token still sets Context.userId); the
    // signature is still checked. The latest script for an operation wins.
    void script(const QString& operation, Handler handler);
    void script(const QString& operation, const Reply& reply);
    void clearScripts();
    // The latest requests received, in order (also refused ones): at most receivedLimit() of them,
    // bodies cut at kMaxRecordedBody bytes. A limit of 0 records nothing (the program's choice).
    static constexpr qsizetype kMaxRecordedBody = 256 * 1024;
    void setReceivedLimit(std::size_t count);
    std::size_t receivedLimit() const;
    std::vector<Request> received() const;
    std::vector<Request> received(const QString& operation) const;
    void clearReceived();
    // Operations of writes that arrived without an identifier (scripted ones aside), each once: every
    // write the app sends carries one, so tests expect none.
    QStringList unidentifiedWrites() const;
    void clearUnidentifiedWrites();
    // Whether a request only reads (its answer is never kept); anything else is a write.
    static bool isReadOperation(const Request& request);
    // Every web address (http or https) named in a JSON reply so far, in order, each once; kept
    // while requests are recorded (tests), so a test can open every page and picture handed out.
    QStringList handedOutAddresses() const;

    // Signature checking (on by default) with the build's salt.
    void setCheckSignature(bool on);
    // The clock that signed time stamps, ages and issued credentials are judged by (real time unless set;
    // tests hand in the app's clock so that a fixed clock signs acceptable requests).
    void setClock(std::function<QDateTime()> clock);
    QDateTime now() const;
    static QString signatureFor(const QByteArray& signedBody, const QString& timestamp);
    // The signed text of a request body: every backslash deleted, the character after it kept as is.
    static QByteArray stripBackslashes(const QByteArray& text);
    // The texts a request may have signed (usually one; see the .cpp for DELETE).
    static std::vector<QByteArray> signedBodyCandidates(const Request& request);

    Db& db();
    // Users and tokens, for tests and seed data.
    QString createUser(const QString& mobile, const QString& password, const QJsonObject& profile = {});
    QString issueToken(const QString& userId, int lifetimeSeconds = 7 * 24 * 3600);
    void expireToken(const QString& token);

    // One line per request, secrets redacted (the program prints these; tests leave it unset).
    void setRequestLog(std::function<void(const QString&)> log);
    static QString describe(const Request& request, int status = 0, const QByteArray& replyBody = {});

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sandbox
