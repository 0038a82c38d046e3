#include "sandbox/Sandbox.h"

#include "sandbox/Db.h"
#include "sandbox/Oss.h"
#include "sandbox/WebPages.h"
#include "sandbox/Seed.h"

#include <QAbstractHttpServer>
#include <QCryptographicHash>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <deque>
#include <kestova/BuildConfig.h>
#include <list>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/socket.h>

// How the sandbox answers requests
// --------------------------------
// Action-name style: any method on "/ks-api/api" or "/ks-api/security/api" (trailing slash or not);
// the "actionName" header names the operation. Path style: "METHOD /ks-api/...". Objects: PUT and GET
// on "/oss/<bucket>/<key...>". Read-only demo pages: GET "/pages/<name>".
//
// Every API request must carry a valid "sign" (see signedBodyCandidates) and a "timestamp" within
// five minutes of the server's clock; object uploads carry the object-storage signature made with
// credentials this server issued (Oss.h); the debug pages answer loopback peers only, unsigned.
// Bodies above kMaxApiBody (kMaxObjectBody for an object upload) are refused with 413 as soon as
// their length is announced. Operations registered with Auth::User need a valid "accessToken" header. The result codes,
// chosen so that the client reacts as it does against the real server:
//   no "accessToken" header          -> "-8"  (not logged in: the client opens the login)
//   unknown or expired access token  -> "-10" (the client refreshes the token with its refresh token)
//   a refresh that cannot be honoured should answer "-11" (the client opens the login again)
//   missing or wrong "sign"          -> "-1"  "签名错误"
//   no handler for the operation     -> "-404" "未知的操作：<operation>"
//   a handler that throws            -> "-500"

namespace sandbox {

// ---- registry ----

std::vector<Operation>& builtInOperations() {
    static std::vector<Operation> ops;
    return ops;
}

Registration::Registration(const char* action, Auth auth, Handler h) {
    builtInOperations().push_back({QString::fromUtf8(action), {}, {}, auth, std::move(h)});
}

Registration::Registration(const char* method, const char* path, Auth auth, Handler h) {
    builtInOperations().push_back({{}, QString::fromUtf8(method).toUpper(), QString::fromUtf8(path), auth, std::move(h)});
}

std::vector<DebugEntry>& debugPages() {
    static std::vector<DebugEntry> pages;
    return pages;
}

DebugPage::DebugPage(const char* path, Handler h) { debugPages().push_back({QString::fromUtf8(path), std::move(h), false}); }
DebugAction::DebugAction(const char* path, Handler h) { debugPages().push_back({QString::fromUtf8(path), std::move(h), true}); }

// ---- request and reply ----

namespace {

bool isQueryMethod(const QString& method) {
    return method == QLatin1String("GET") || method == QLatin1String("DELETE") || method == QLatin1String("HEAD");
}

QString normalisedPath(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The object-storage credentials are fetched by the upload client with only a "version" header:
// no signature, as the platform's server accepts.
bool isUnsignedOperation(const Request& r) {
    // The payment provider's notification and the payment service are not the app's requests: each
    // is checked by its handler against its own signatures.
    if (r.method == QLatin1String("POST") && normalisedPath(r.path) == QLatin1String("/ks-api/payment/alipay_notify")) return true;
    if (r.method == QLatin1String("POST") && normalisedPath(r.path) == QLatin1String("/ks-api/paysvc/pay")) return true;
    return r.method == QLatin1String("GET") && normalisedPath(r.path) == QLatin1String("/ks-api/aliyun_oss/osstoken");
}

bool isActionPath(const QString& path) {
    const QString p = normalisedPath(path);
    return p == QLatin1String("/ks-api/api") || p == QLatin1String("/ks-api/security/api");
}

QByteArray envelope(const QString& result, const QJsonValue& data, const QString& message) {
    QJsonObject o;
    o.insert(QStringLiteral("result"), result);
    o.insert(QStringLiteral("data"), data.isUndefined() ? QJsonValue() : data);
    o.insert(QStringLiteral("message"), message);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

QJsonObject Request::json() const {
    if (isQueryMethod(method)) {
        QJsonObject o;
        for (const auto& item : query.queryItems(QUrl::FullyDecoded))
            if (!o.contains(item.first))
                o.insert(item.first, item.second);
        return o;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    return doc.isObject() ? doc.object() : QJsonObject();
}

Reply Reply::ok(const QJsonValue& data, const QString& message) {
    Reply r;
    r.body = envelope(QString::fromLatin1(codes::kOk), data, message);
    return r;
}

Reply Reply::fail(const QString& result, const QString& message, const QJsonValue& data) {
    Reply r;
    r.body = envelope(result, data, message);
    return r;
}

Reply Reply::raw(const QByteArray& body, int status, const QByteArray& contentType) {
    Reply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

// ---- signature ----

QByteArray Server::stripBackslashes(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            if (++i < text.size())
                out.append(text[i]);   // the escaped character is kept unexamined
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

QString Server::signatureFor(const QByteArray& signedBody, const QString& timestamp) {
    QByteArray input = "p";
    input += buildconfig::kSignSalt;
    input += signedBody;
    input += timestamp.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex());
}

namespace {

// A JSON number literal, as a client would have written a numeric parameter.
bool looksLikeNumber(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return re.match(s).hasMatch();
}

QByteArray jsonString(const QString& s) {
    // Qt's own escaping of one string value: serialise ["s"] and drop the brackets.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

QByteArray compactJsonOfQuery(const QList<QPair<QString, QString>>& items, bool inferNumbers) {
    QMap<QString, QString> sorted;   // keys in ascending order, as the client's serialiser writes them
    for (const auto& item : items)
        if (!sorted.contains(item.first))
            sorted.insert(item.first, item.second);
    QByteArray out = "{";
    bool first = true;
    for (auto it = sorted.begin(); it != sorted.end(); ++it) {
        if (!first)
            out += ',';
        first = false;
        out += jsonString(it.key());
        out += ':';
        out += inferNumbers && looksLikeNumber(it.value()) ? it.value().toUtf8() : jsonString(it.value());
    }
    out += '}';
    return out;
}

} // namespace

// What the client signed, by method:
//  - GET: no parameter text (its parameters travel unsigned in the query string);
//  - POST, PUT, PATCH and the rest: the body as sent, with every backslash deleted;
//  - DELETE and HEAD: the client signs the compact JSON text of its parameter dictionary but sends the
//    parameters in the query string only. The client serialises dictionaries with their keys sorted
//    (Qt's JSON objects keep keys in ascending order), so the text is rebuilt as the compact JSON of the
//    query items with sorted keys, then the backslashes are deleted. The query carries every value as
//    text, so a value that was a number in the dictionary cannot be told from a string: both readings
//    are accepted. Without parameters the client signed either nothing or "{}".
std::vector<QByteArray> Server::signedBodyCandidates(const Request& request) {
    const QString& m = request.method;
    if (m == QLatin1String("GET"))
        return {QByteArray()};
    if (m == QLatin1String("DELETE") || m == QLatin1String("HEAD")) {
        const auto items = request.query.queryItems(QUrl::FullyDecoded);
        if (items.isEmpty())
            return {QByteArray(), QByteArrayLiteral("{}")};
        std::vector<QByteArray> out{stripBackslashes(compactJsonOfQuery(items, false))};
        const QByteArray numeric = stripBackslashes(compactJsonOfQuery(items, true));
        if (numeric != out.front())
            out.push_back(numeric);
        return out;
    }
    // The client signs a dictionary's JSON text and nothing else: a body that is a JSON array (the
    // message centre's event receipts) is signed as empty text.
    const QByteArray trimmed = request.body.trimmed();
    if (trimmed.startsWith('[') && QJsonDocument::fromJson(trimmed).isArray())
        return {stripBackslashes(request.body), QByteArray()};
    return {stripBackslashes(request.body)};
}

namespace {

bool signatureMatches(const Request& r) {
    const QByteArray sign = r.header(QStringLiteral("sign")).trimmed().toLower().toLatin1();
    if (sign.size() != 32)
        return false;
    const QString timestamp = r.header(QStringLiteral("timestamp"));
    bool match = false;
    for (const QByteArray& body : Server::signedBodyCandidates(r)) {
        const QByteArray expected = Server::signatureFor(body, timestamp).toLatin1();
        match = (CRYPTO_memcmp(expected.constData(), sign.constData(), size_t(sign.size())) == 0) || match;
    }
    return match;
}

// The client's "timestamp" is seconds since 1970 with fractions ("%f"); it must lie within the window
// around the server's clock, so that a captured request cannot be replayed later.
bool timestampIsFresh(const Request& r, const QDateTime& now) {
    bool ok = false;
    const double t = r.header(QStringLiteral("timestamp")).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(t))
        return false;
    return std::fabs(t - double(now.toMSecsSinceEpoch()) / 1000.0) <= double(kTimestampWindow);
}

// The body limit of a request by its method and path.
qint64 bodyLimitFor(const QByteArray& method, const QByteArray& path) {
    return method == "PUT" && path.startsWith("/oss/") ? kMaxObjectBody : kMaxApiBody;
}

QByteArray statusResponse(int status, const QByteArray& reason) {
    const QByteArray body = reason + '\n';
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/plain\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// ---- operation names ----

struct Pattern {
    QString action;   // set for action-name patterns
    QString method;   // empty: any
    QString path;
    QString queryKey; // "/file/batch?delete"
    bool prefix = false;
};

Pattern parsePattern(const QString& text) {
    Pattern p;
    const QString t = text.trimmed();
    const int space = int(t.indexOf(QLatin1Char(' ')));
    QString path;
    if (space > 0) {
        p.method = t.left(space).toUpper();
        path = t.mid(space + 1).trimmed();
    } else if (t.startsWith(QLatin1Char('/'))) {
        path = t;
    } else {
        p.action = t;
        return p;
    }
    if (path.endsWith(QLatin1Char('*'))) {
        p.prefix = true;
        path.chop(1);
    }
    const int q = int(path.indexOf(QLatin1Char('?')));
    if (q >= 0) {
        p.queryKey = path.mid(q + 1);
        path = path.left(q);
    }
    p.path = p.prefix ? path : normalisedPath(path);
    return p;
}

bool patternMatches(const Pattern& p, const Request& r) {
    if (!p.action.isEmpty())   // also a path-style request that carries the name in its header
        return r.actionName == p.action && r.path.startsWith(QLatin1String("/ks-api"));
    if (!p.method.isEmpty() && p.method != r.method)
        return false;
    const QString path = normalisedPath(r.path);
    if (p.prefix ? !r.path.startsWith(p.path) : path != p.path)
        return false;
    return p.queryKey.isEmpty() || r.query.hasQueryItem(p.queryKey);
}

QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect: return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace: return QStringLiteral("TRACE");
    default: return QStringLiteral("UNKNOWN");
    }
}

// ---- log lines without secrets ----

bool isSecretKey(const QString& key) {
    const QString k = key.toLower();
    return k.contains(QLatin1String("password")) || k.contains(QLatin1String("pwd")) || k.endsWith(QLatin1String("pw"))
        || k.contains(QLatin1String("token")) || k == QLatin1String("sign") || k.contains(QLatin1String("secret"))
        || k == QLatin1String("authorization") || k == QLatin1String("cookie")
        || k.contains(QLatin1String("cardno")) || k.contains(QLatin1String("accountno"));
}

// A key as the log shows it: a short identifier as it is; anything else (a key that may itself be
// data) by its length only.
QString shownKey(const QString& key) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,39}$"));
    return identifier.match(key).hasMatch() ? QLatin1Char('"') + key + QLatin1Char('"') : QStringLiteral("key(%1)").arg(key.size());
}

// The shape of a request body for the log, never its values: the keys, the type of each value and
// the length of each text, e.g. {"estimatePEF": number, "date": string(10), "list": [object(2) ×3]}.
QString shapeOf(const QJsonValue& v, int depth = 0) {
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string(%1)").arg(v.toString().size());
    case QJsonValue::Array: {
        const QJsonArray a = v.toArray();
        if (a.isEmpty()) return QStringLiteral("[]");
        if (depth >= 4) return QStringLiteral("array(%1)").arg(a.size());
        return QStringLiteral("[%1 ×%2]").arg(shapeOf(a.first(), depth + 1)).arg(a.size());
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        if (depth >= 4) return QStringLiteral("object(%1)").arg(o.size());
        QStringList parts;
        for (auto it = o.begin(); it != o.end(); ++it)
            parts << shownKey(it.key()) + QStringLiteral(": ") + shapeOf(it.value(), depth + 1);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default: return QStringLiteral("?");
    }
}

QString shortened(QString s, int max = 300) {
    s.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return s.size() > max ? s.left(max) + QStringLiteral("…") : s;
}

} // namespace

QString Server::describe(const Request& r, int status, const QByteArray& replyBody) {
    QString line = r.method + QLatin1Char(' ') + r.path;
    if (!r.query.isEmpty()) {
        QUrlQuery q;
        for (const auto& item : r.query.queryItems(QUrl::FullyDecoded))
            q.addQueryItem(item.first, isSecretKey(item.first) ? QStringLiteral("***") : item.second);
        line += QLatin1Char('?') + q.toString(QUrl::FullyDecoded);
    }
    if (!r.actionName.isEmpty())
        line += QStringLiteral(" [") + r.actionName + QLatin1Char(']');
    line += r.header(QStringLiteral("accessToken")).isEmpty() ? QStringLiteral(" token=none") : QStringLiteral(" token=***");
    if (!r.body.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (r.path.startsWith(QLatin1String("/oss/")) || doc.isNull())
            line += QStringLiteral(" body=<%1 bytes>").arg(r.body.size());
        else
            line += QStringLiteral(" body=")
                + shortened(shapeOf(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array())));
    }
    if (status > 0) {
        line += QStringLiteral(" -> %1").arg(status);
        const QJsonDocument reply = QJsonDocument::fromJson(replyBody);
        if (reply.isObject() && reply.object().contains(QStringLiteral("result")))
            line += QStringLiteral(" result=") + reply.object().value(QStringLiteral("result")).toVariant().toString();
    }
    return line;
}

// ---- the server ----

struct Server::Impl {
    Server* self = nullptr;
    std::unique_ptr<QTemporaryDir> tmp;
    QString dataDir;
    std::unique_ptr<Db> db;
    std::unique_ptr<QAbstractHttpServer> http;
    std::unique_ptr<QAbstractHttpServer> objectHttp;   // the object storage's own origin
    quint16 port = 0;
    quint16 objectPort = 0;
    QString debugKey;
    std::vector<Operation> ops;
    std::vector<std::pair<Pattern, Handler>> scripts;
    std::deque<Request> received;
    std::size_t receivedLimit = 200;
    QStringList addresses;   // web addresses named in JSON replies, while requests are recorded
    void collectAddresses(const QJsonValue& v);
    bool checkSignature = true;
    std::function<QDateTime()> clock;
    std::function<void(const QString&)> log;
    // Declared after http so that they go first: pending answers die before the sockets.
    std::list<std::unique_ptr<QHttpServerResponder>> held;
    std::unique_ptr<QObject> timers = std::make_unique<QObject>();

    ~Impl() {
        timers.reset();
        held.clear();
        objectHttp.reset();
        http.reset();
    }

    void handle(const QHttpServerRequest& in, QHttpServerResponder&& responder, bool objectOrigin);
    bool hostIsOwn(const Request& r) const;
    Reply answer(Request& r);
    Reply answerObject(Request& r, const Handler* scripted);
    Reply answerApi(Request& r, const Handler* scripted);
    struct KeptAnswer {
        QByteArray digest;
        QByteArray body;
    };
    bool writeAnswersReady = false;
    void ensureWriteAnswers();
    std::optional<KeptAnswer> firstAnswer(const QString& principal, const QString& operation, const QString& createId);
    void keepAnswer(const QString& principal, const QString& operation, const QString& createId, const QByteArray& digest,
                    const Reply& reply);
    mutable std::mutex unidentifiedLock;
    QStringList unidentified;   // operations of writes that came without an identifier
    void send(QHttpServerResponder& responder, const Reply& reply);
    void record(const Request& r);
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTimeUtc(); }
    void logLine(const Request& r, const Reply& reply, const QString& note = QString()) {
        if (log)
            log(describe(r, reply.status, reply.body) + note);
    }
};

namespace {

const QString kBodyLimitName = QStringLiteral("kestova-body-limit");

// Reads the bytes of one connection as they arrive, ahead of the HTTP parser (its readyRead slot is
// connected first), and refuses a request whose body would pass its limit before that body is taken
// in: the announced Content-Length is judged as soon as the head is complete; a body without one
// (chunked) is counted as it comes. A refused connection gets its status line and is closed; what
// the client still sends is dropped unread.
class BodyLimit : public QObject {
public:
    BodyLimit(QTcpSocket* socket, QObject* parser) : QObject(socket), socket_(socket), parser_(parser) {
        setObjectName(kBodyLimitName);
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    }
    // The parser completed a request: what follows starts the next one.
    void requestDone() {
        if (state_ == State::Unsized)
            reset();
    }

private:
    enum class State { Head, Body, Unsized, Refused };
    static constexpr qsizetype kMaxHead = 64 * 1024;
    static constexpr int kQuietMs = 2000;
    static constexpr int kLingerCapMs = 30000;

    void reset() {
        state_ = State::Head;
        head_.clear();
        remaining_ = 0;
    }

    void onReadyRead() {
        if (state_ == State::Refused) {
            socket_->skip(socket_->bytesAvailable());
            quiet_->start(kQuietMs);
            return;
        }
        const QByteArray data = socket_->peek(socket_->bytesAvailable());
        qsizetype i = 0;
        while (i < data.size() && state_ != State::Refused) {
            const qsizetype left = data.size() - i;
            switch (state_) {
            case State::Head: {
                const qsizetype before = head_.size();
                head_.append(data.constData() + i, left);
                const qsizetype end = head_.indexOf("\r\n\r\n");
                if (end < 0) {
                    i += left;
                    if (head_.size() > kMaxHead)
                        refuse(431, "Request Header Fields Too Large");
                    break;
                }
                i += end + 4 - before;
                startBody(head_.left(end));
                head_.clear();
                break;
            }
            case State::Body: {
                const qint64 n = std::min<qint64>(remaining_, left);
                remaining_ -= n;
                i += n;
                if (remaining_ == 0)
                    reset();
                break;
            }
            case State::Unsized:
                counted_ += left;
                i += left;
                if (counted_ > limit_)
                    refuse(413, "Payload Too Large");
                break;
            case State::Refused:
                break;
            }
        }
    }

    void startBody(const QByteArray& head) {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        QByteArray target = requestLine.value(1);
        // One Host, not empty, and an absolute target naming this server itself: a browser sends
        // nothing else, and a request that names another site is not for us.
        int hosts = 0;
        bool emptyHost = false;
        for (qsizetype n = 1; n < lines.size(); ++n) {
            const QByteArray line = lines[n].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0 || line.left(colon).trimmed().toLower() != "host")
                continue;
            ++hosts;
            emptyHost = emptyHost || line.mid(colon + 1).trimmed().isEmpty();
        }
        if (hosts != 1 || emptyHost) {
            refuse(400, "Bad Request");
            return;
        }
        // The scheme and host of an absolute form are compared without regard to case.
        const QByteArray lowered = target.left(8).toLower();
        if (lowered.startsWith("http://") || lowered.startsWith("https://")) {   // absolute form
            const qsizetype start = target.indexOf("//") + 2;
            const qsizetype slash = target.indexOf('/', start);
            const QByteArray authority = target.mid(start, slash < 0 ? -1 : slash - start);
            if (!isOwnAuthority(QString::fromLatin1(authority), socket_->localPort())) {
                refuse(421, "Misdirected Request");
                return;
            }
            target = slash < 0 ? QByteArray("/") : target.mid(slash);
        } else if (!target.startsWith('/') && target != "*") {
            // Another scheme, or no path: nothing this server answers.
            refuse(400, "Bad Request");
            return;
        }
        if (const qsizetype query = target.indexOf('?'); query >= 0)
            target.truncate(query);
        limit_ = bodyLimitFor(requestLine.value(0).toUpper(), target);
        qint64 length = 0;
        bool chunked = false, lengthOk = true;
        for (qsizetype n = 1; n < lines.size(); ++n) {
            const QByteArray line = lines[n].trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                length = value.toLongLong(&lengthOk);
            else if (name == "transfer-encoding")
                chunked = value.toLower().contains("chunked");
        }
        if (chunked) {
            state_ = State::Unsized;
            counted_ = 0;
        } else if (lengthOk && length > limit_) {
            refuse(413, "Payload Too Large");
        } else if (lengthOk && length > 0) {
            state_ = State::Body;
            remaining_ = length;
        } else {
            reset();   // no body, or one the parser itself will refuse
        }
    }

    // Answers with the status and closes the sending side. What the client still sends is read and
    // dropped until it stops (closing with unread data would reset the connection, and the client
    // could lose the answer before reading it); a quiet spell or a time cap ends the connection.
    static bool isOwnAuthority(const QString& authority, quint16 port) {
        const QString host = authority.trimmed().toLower();
        if (host.isEmpty() || host.contains(QLatin1Char('@')))
            return false;
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        const bool hasPort = colon >= 0 && !host.endsWith(QLatin1Char(']'));
        const QString name = hasPort ? host.left(colon) : host;
        if (name != QLatin1String("127.0.0.1") && name != QLatin1String("localhost") && name != QLatin1String("[::1]"))
            return false;
        return !hasPort || host.mid(colon + 1) == QString::number(port);
    }

    void refuse(int status, const QByteArray& reason) {
        state_ = State::Refused;
        QObject::disconnect(socket_, &QTcpSocket::readyRead, parser_, nullptr);
        if (socket_->isTransactionStarted())
            socket_->commitTransaction();
        socket_->skip(socket_->bytesAvailable());
        socket_->write(statusResponse(status, reason));
        socket_->flush();
        ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
        quiet_ = new QTimer(this);
        quiet_->setSingleShot(true);
        connect(quiet_, &QTimer::timeout, socket_, &QTcpSocket::close);
        quiet_->start(kQuietMs);
        QTimer::singleShot(kLingerCapMs, socket_, &QTcpSocket::close);
    }

    QTcpSocket* socket_;
    QObject* parser_;
    State state_ = State::Head;
    QByteArray head_;
    qint64 remaining_ = 0;
    qint64 counted_ = 0;
    qint64 limit_ = kMaxApiBody;
    QTimer* quiet_ = nullptr;
};

// Hands every accepted connection to the HTTP parser with a BodyLimit in front.
class LimitedTcpServer : public QTcpServer {
public:
    explicit LimitedTcpServer(QObject* parser) : parser_(parser) {}

protected:
    void incomingConnection(qintptr handle) override {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return;
        }
        new BodyLimit(socket, parser_);
        addPendingConnection(socket);
    }

private:
    QObject* parser_;
};

class HttpFront : public QAbstractHttpServer {
public:
    using Callback = std::function<void(const QHttpServerRequest&, QHttpServerResponder&&)>;
    explicit HttpFront(Callback callback) : callback_(std::move(callback)) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        if (auto* limit = socket->findChild<QObject*>(kBodyLimitName, Qt::FindDirectChildrenOnly))
            static_cast<BodyLimit*>(limit)->requestDone();
        callback_(request, makeResponder(request, socket));
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        auto responder = makeResponder(request, socket);
        responder.write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    Callback callback_;
};

} // namespace

void Server::Impl::handle(const QHttpServerRequest& in, QHttpServerResponder&& responderIn, bool objectOrigin) {
    Request r;
    r.objectOrigin = objectOrigin;
    r.method = methodName(in.method());
    r.path = in.url().path();
    r.query = QUrlQuery(in.url());
    for (const auto& h : in.headers())
        r.headers.insert(QString::fromLatin1(h.first).toLower(), QString::fromUtf8(h.second));
    r.body = in.body();
    r.remoteAddress = in.remoteAddress();
    r.actionName = r.header(QStringLiteral("actionName"));
    if (isActionPath(r.path) && !r.actionName.isEmpty())
        r.operation = r.actionName;
    else
        r.operation = r.method + QLatin1Char(' ') + normalisedPath(r.path);
    if (r.path.startsWith(QLatin1String("/ks-api")))
        r.signatureValid = signatureMatches(r) && timestampIsFresh(r, now());
    record(r);

    // A body that got past the early check (e.g. a chunked one within a single read) is still refused.
    // A request that names another host (a name of an outside site made to point here) is not for us.
    Reply reply = !hostIsOwn(r) ? Reply::raw("unknown host", 421)
        : r.body.size() > bodyLimitFor(r.method.toLatin1(), r.path.toUtf8()) ? Reply::raw("Payload Too Large", 413)
                                                                               : answer(r);
    if (receivedLimit > 0 && reply.contentType.startsWith("application/json"))
        collectAddresses(QJsonDocument::fromJson(reply.body).object());
    if (reply.noAnswer) {
        logLine(r, Reply::raw({}, 0), QStringLiteral(" (no answer)"));
        held.push_back(std::make_unique<QHttpServerResponder>(std::move(responderIn)));
        return;
    }
    if (reply.delaySeconds > 0) {
        logLine(r, reply, QStringLiteral(" (after %1 s)").arg(reply.delaySeconds));
        auto responder = std::make_shared<QHttpServerResponder>(std::move(responderIn));
        QPointer<QTcpSocket> socket = responder->socket();
        QTimer::singleShot(int(reply.delaySeconds * 1000), timers.get(), [this, responder, socket, reply] {
            if (socket && socket->isOpen())
                send(*responder, reply);
        });
        return;
    }
    logLine(r, reply);
    send(responderIn, reply);
}

void Server::Impl::collectAddresses(const QJsonValue& v) {
    if (v.isObject()) {
        for (const QJsonValue& child : v.toObject()) collectAddresses(child);
    } else if (v.isArray()) {
        for (const QJsonValue& child : v.toArray()) collectAddresses(child);
    } else if (v.isString()) {
        const QString text = v.toString();
        if ((text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"))) && !addresses.contains(text))
            addresses.append(text);
    }
}

void Server::Impl::record(const Request& r) {
    if (receivedLimit == 0)
        return;
    while (received.size() >= receivedLimit)
        received.pop_front();
    received.push_back(r);
    if (r.body.size() > Server::kMaxRecordedBody)
        received.back().body.truncate(Server::kMaxRecordedBody);
}

// The Host a request names must be this machine's loopback name, on the port it came to (when it
// names one): a page of a site whose name was made to point here names that site.
bool Server::Impl::hostIsOwn(const Request& r) const {
    const QString host = r.header(QStringLiteral("host")).trimmed().toLower();
    if (host.isEmpty())
        return false;   // a browser always names one (requests without one are refused as they arrive)
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    const bool hasPort = colon >= 0 && !host.endsWith(QLatin1Char(']'));
    const QString name = hasPort ? host.left(colon) : host;
    if (name != QLatin1String("127.0.0.1") && name != QLatin1String("localhost") && name != QLatin1String("[::1]"))
        return false;
    return !hasPort || host.mid(colon + 1) == QString::number(r.objectOrigin ? objectPort : port);
}

Reply Server::Impl::answer(Request& r) {
    const Handler* scripted = nullptr;
    for (auto it = scripts.rbegin(); it != scripts.rend(); ++it)
        if (patternMatches(it->first, r)) {
            scripted = &it->second;
            break;
        }
    if (r.objectOrigin)
        return answerObject(r, scripted);

    if (!scripted && (r.method == QLatin1String("GET") || r.method == QLatin1String("POST"))) {
        for (const DebugEntry& page : debugPages()) {
            if (normalisedPath(r.path) != page.path)
                continue;
            // Not an operation of the platform: only somebody on this machine may look.
            if (!r.remoteAddress.isLoopback())
                return Reply::fail(QString::fromLatin1(codes::kUnknownOperation), QStringLiteral("未知的操作：") + r.operation);
            // What changes state is done for whoever holds the debug key, never for a plain page load.
            if (page.changesState && !self->isDebugKeyed(r)) {
                Reply refused = Reply::fail(QStringLiteral("-403"), QStringLiteral("调试页须以 POST 带调试口令（%1）调用")
                                                                          .arg(QString::fromLatin1(kDebugKeyHeader)));
                refused.status = 403;
                return refused;
            }
            Context ctx{*self, *db, QString()};
            return page.handler(r, ctx);
        }
    }

    // The platform's static pages ("/ks-api/static/<name>") are the seed's pages/static/ folder.
    if (!scripted && r.method == QLatin1String("GET") && r.path.startsWith(QLatin1String("/ks-api/static/")))
        return oss::page(seed::seedDir(), QStringLiteral("static/") + r.path.mid(15));
    if (r.path.startsWith(QLatin1String("/ks-api")))
        return answerApi(r, scripted);

    Context ctx{*self, *db, QString()};
    if (scripted)
        return (*scripted)(r, ctx);
    if (r.path.startsWith(QLatin1String("/oss/"))) {
        // The platform's address does not serve stored objects: a read goes to their own origin.
        if (r.method == QLatin1String("GET") || r.method == QLatin1String("HEAD")) {
            Reply moved = Reply::raw("stored objects are served from their own origin", 302);
            QUrl target(self->ossBaseUrl());
            target.setPath(r.path);
            target.setQuery(r.query);
            moved.headers.emplace_back("Location", target.toEncoded());
            return moved;
        }
        return answerObject(r, nullptr);
    }
    if (r.path.startsWith(QLatin1String("/pages/")) && r.method == QLatin1String("GET"))
        return oss::page(seed::seedDir(), r.path.mid(7));
    if (std::optional<Reply> page = webpages::answer(r, *db, seed::seedDir()))
        return *page;
    return Reply::raw("not found", 404);
}

// The object storage's origin: "/oss/<bucket>/<key>" and nothing else.
Reply Server::Impl::answerObject(Request& r, const Handler* scripted) {
    Context ctx{*self, *db, QString()};
    if (!r.path.startsWith(QLatin1String("/oss/")))
        return Reply::raw("not found", 404);
    if (scripted)
        return (*scripted)(r, ctx);
    if (r.method == QLatin1String("PUT"))
        return oss::put(dataDir, *db, r, now());
    if (r.method == QLatin1String("GET") || r.method == QLatin1String("HEAD"))
        return oss::get(dataDir, *db, r);
    if (r.method == QLatin1String("DELETE"))
        return oss::remove(dataDir, *db, r, now());
    return Reply::raw("method not allowed", 405);
}

Reply Server::Impl::answerApi(Request& r, const Handler* scripted) {
    if (checkSignature && !r.signatureValid && !isUnsignedOperation(r))
        return Reply::fail(QString::fromLatin1(codes::kSignatureError), QStringLiteral("签名错误"));

    const QString token = r.header(QStringLiteral("accessToken"));
    QString userId;
    const Db::TokenState state = token.isEmpty() ? Db::TokenState::Unknown : db->checkAccessToken(token, &userId);
    Context ctx{*self, *db, state == Db::TokenState::Valid ? userId : QString()};

    const Handler* handler = scripted;
    if (!handler) {
        const Operation* found = nullptr;
        for (const Operation& op : ops) {
            if (!op.action.isEmpty()) {
                if (isActionPath(r.path) && op.action == r.actionName) {
                    found = &op;
                    break;
                }
                continue;
            }
            Pattern p = parsePattern(op.method + QLatin1Char(' ') + op.path);
            if (patternMatches(p, r) && (!found || !p.queryKey.isEmpty()))
                found = &op;
        }
        if (!found)
            return Reply::fail(QString::fromLatin1(codes::kUnknownOperation),
                               QStringLiteral("未知的操作：") + r.operation);
        if (found->auth == Auth::User) {
            if (token.isEmpty())
                return Reply::fail(QString::fromLatin1(codes::kNotLoggedIn), QStringLiteral("请先登录"));
            if (state != Db::TokenState::Valid)
                return Reply::fail(QString::fromLatin1(codes::kTokenExpired), QStringLiteral("登录已过期"));
        }
        handler = &found->handler;
    }
    // A write that carries its entry's identifier is acted on once per user (or signed-out device),
    // operation and identifier: a repeat (a resend after a lost answer, a second tap) gets the first
    // answer and changes nothing; the same identifier with another body is refused.
    const QString createId = r.header(QString::fromLatin1(kCreateIdentifierHeader)).trimmed();
    const bool write = !isReadOperation(r);
    const QString principal = !ctx.userId.isEmpty() ? ctx.userId
                              : !r.signedDevice().isEmpty() ? QStringLiteral("device:") + r.signedDevice()
                                                            : QString();
    const bool once = handler != scripted && write && !principal.isEmpty() && !createId.isEmpty();
    // The payment provider's own notification is not the app's: it names its trade once.
    if (write && createId.isEmpty() && handler != scripted && !r.path.endsWith(QLatin1String("/payment/alipay_notify"))) {
        std::lock_guard<std::mutex> l(unidentifiedLock);
        if (!unidentified.contains(r.operation)) unidentified << r.operation;
    }
    QByteArray digest;
    if (once) {
        if (createId.size() > kMaxIdentifierLength)
            return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("提交标识无效"));
        digest = QCryptographicHash::hash(r.query.toString(QUrl::FullyEncoded).toUtf8() + '\n' + r.body,
                                          QCryptographicHash::Sha256);
        if (std::optional<KeptAnswer> first = firstAnswer(principal, r.operation, createId)) {
            if (first->digest != digest)
                return Reply::fail(QString::fromLatin1(codes::kIdentifierReused),
                                   QStringLiteral("该提交已处理，本次内容与首次不同，未保存；请刷新后查看"));
            Reply kept;
            kept.body = first->body;
            return kept;
        }
    }
    Reply reply;
    try {
        reply = (*handler)(r, ctx);
    } catch (...) {
        return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("服务器内部错误"));
    }
    if (once) keepAnswer(principal, r.operation, createId, digest, reply);
    return reply;
}

// What reads: GET and HEAD, the action-style queries, and the few reads sent with a body. Anything
// else changes the server's state.
bool Server::isReadOperation(const Request& r) {
    if (r.method == QLatin1String("GET") || r.method == QLatin1String("HEAD")) return true;
    if (isActionPath(r.path))
        return r.actionName.startsWith(QLatin1String("Query")) || r.actionName == QLatin1String("SandboxResultCode");
    static const QStringList bodyReads = {QStringLiteral("/ks-api/payment/bind_card_infos"),
                                          QStringLiteral("/ks-api/sci/qrcode_input")};
    QString path = r.path;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return r.method == QLatin1String("POST") && bodyReads.contains(path);
}

namespace {
constexpr int kKeptAnswerSeconds = 24 * 3600;
}

void Server::Impl::ensureWriteAnswers() {
    if (writeAnswersReady) return;
    db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS write_answers (principal TEXT NOT NULL, operation TEXT NOT NULL, "
                            "create_id TEXT NOT NULL, digest BLOB NOT NULL, body BLOB NOT NULL, kept_at INTEGER NOT NULL, "
                            "PRIMARY KEY (principal, operation, create_id))"));
    db->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS write_answers_kept ON write_answers (kept_at)"));
    writeAnswersReady = true;
}

// The answer kept for a write, while it is younger than a day.
std::optional<Server::Impl::KeptAnswer> Server::Impl::firstAnswer(const QString& principal, const QString& operation,
                                                                  const QString& createId) {
    ensureWriteAnswers();
    const auto rows = db->queryMaps(QStringLiteral("SELECT digest, body FROM write_answers WHERE principal = ? AND operation = ? "
                                                   "AND create_id = ? AND kept_at > ?"),
                                    {principal, operation, createId, now().toSecsSinceEpoch() - kKeptAnswerSeconds});
    if (rows.empty()) return std::nullopt;
    return KeptAnswer{rows.front().value(QStringLiteral("digest")).toByteArray(),
                      rows.front().value(QStringLiteral("body")).toByteArray()};
}

// The answer of a write that was done is kept: one answer per identifier. A refusal did nothing, so
// it is not kept and a repeat is judged afresh (a chat message refused under one conversation goes
// again, under its same id, under another); nor is a failure of the server.
void Server::Impl::keepAnswer(const QString& principal, const QString& operation, const QString& createId,
                              const QByteArray& digest, const Reply& reply) {
    if (reply.status != 200 || reply.noAnswer || !reply.contentType.startsWith("application/json"))
        return;
    const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
    if (envelope.value(QStringLiteral("result")).toString() != QLatin1String(codes::kOk))
        return;
    ensureWriteAnswers();
    const qint64 at = now().toSecsSinceEpoch();
    db->exec(QStringLiteral("DELETE FROM write_answers WHERE kept_at <= ?"), {at - kKeptAnswerSeconds});
    db->exec(QStringLiteral("INSERT OR REPLACE INTO write_answers (principal, operation, create_id, digest, body, kept_at) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {principal, operation, createId, digest, reply.body, at});
}

QStringList Server::unidentifiedWrites() const {
    std::lock_guard<std::mutex> l(d->unidentifiedLock);
    return d->unidentified;
}

void Server::clearUnidentifiedWrites() {
    std::lock_guard<std::mutex> l(d->unidentifiedLock);
    d->unidentified.clear();
}

void Server::Impl::send(QHttpServerResponder& responder, const Reply& reply) {
    // Qt knows a fixed set of status lines; anything else (a scripting mistake) goes out as 500.
    const bool known = QMetaEnum::fromType<QHttpServerResponder::StatusCode>().valueToKey(reply.status) != nullptr;
    responder.writeStatusLine(known ? QHttpServerResponder::StatusCode(reply.status)
                                    : QHttpServerResponder::StatusCode::InternalServerError);
    responder.writeHeader("Content-Type", reply.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    for (const auto& h : reply.headers)
        responder.writeHeader(h.first, h.second);
    responder.writeBody(reply.body);
}

Server::Server(const QString& dataDir, bool seed) : d(std::make_unique<Impl>()) {
    d->self = this;
    if (dataDir.isEmpty()) {
        d->tmp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestova-sandbox-XXXXXX"));
        d->dataDir = d->tmp->path();
    } else {
        d->dataDir = QDir(dataDir).absolutePath();
    }
    QDir().mkpath(d->dataDir);
    QFile::setPermissions(d->dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    d->db = std::make_unique<Db>(d->dataDir + QStringLiteral("/sandbox.db"));
    if (!d->db->isOpen())
        qWarning("sandbox: cannot open its database: %s", qPrintable(d->db->lastError()));
    if (seed && d->db->isOpen() && d->db->isFresh())
        seed::load(*d->db, seed::seedDir());
    d->ops = builtInOperations();
    Impl* impl = d.get();
    d->http = std::make_unique<HttpFront>(
        [impl](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            impl->handle(request, std::move(responder), false);
        });
    d->objectHttp = std::make_unique<HttpFront>(
        [impl](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            impl->handle(request, std::move(responder), true);
        });
    QByteArray key(24, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), int(key.size())) != 1)
        qFatal("sandbox: no random bytes for the debug key");
    d->debugKey = QString::fromLatin1(key.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

Server::~Server() = default;

bool Server::listen(quint16 port) {
    auto tcp = std::make_unique<LimitedTcpServer>(d->http.get());
    auto objects = std::make_unique<LimitedTcpServer>(d->objectHttp.get());
    if (!tcp->listen(QHostAddress(QHostAddress::LocalHost), port) || !objects->listen(QHostAddress(QHostAddress::LocalHost), 0))
        return false;
    d->port = tcp->serverPort();
    d->objectPort = objects->serverPort();
    d->http->bind(tcp.release());   // the HTTP servers own them
    d->objectHttp->bind(objects.release());
    return true;
}

quint16 Server::port() const { return d->port; }
quint16 Server::objectPort() const { return d->objectPort; }
QString Server::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port); }
QString Server::ossBaseUrl() const { return QStringLiteral("http://127.0.0.1:%1/oss").arg(d->objectPort); }
QString Server::debugKey() const { return d->debugKey; }

bool Server::isDebugKeyed(const Request& request) const {
    if (request.method != QLatin1String("POST"))
        return false;
    const QByteArray given = request.header(QString::fromLatin1(kDebugKeyHeader)).trimmed().toUtf8();
    const QByteArray expected = d->debugKey.toUtf8();
    return given.size() == expected.size() && CRYPTO_memcmp(given.constData(), expected.constData(), size_t(given.size())) == 0;
}
QString Server::dataDir() const { return d->dataDir; }

void Server::script(const QString& operation, Handler handler) {
    d->scripts.emplace_back(parsePattern(operation), std::move(handler));
}

void Server::script(const QString& operation, const Reply& reply) {
    script(operation, [reply](const Request&, Context&) { return reply; });
}

void Server::clearScripts() { d->scripts.clear(); }

void Server::setReceivedLimit(std::size_t count) {
    d->receivedLimit = count;
    while (d->received.size() > count)
        d->received.pop_front();
}
std::size_t Server::receivedLimit() const { return d->receivedLimit; }
std::vector<Request> Server::received() const { return {d->received.begin(), d->received.end()}; }

std::vector<Request> Server::received(const QString& operation) const {
    const Pattern p = parsePattern(operation);
    std::vector<Request> out;
    std::copy_if(d->received.begin(), d->received.end(), std::back_inserter(out),
                 [&](const Request& r) { return patternMatches(p, r); });
    return out;
}

void Server::clearReceived() { d->received.clear(); }
QStringList Server::handedOutAddresses() const { return d->addresses; }
void Server::setCheckSignature(bool on) { d->checkSignature = on; }
void Server::setClock(std::function<QDateTime()> clock) { d->clock = std::move(clock); }
QDateTime Server::now() const { return d->now(); }
Db& Server::db() { return *d->db; }

QString Server::createUser(const QString& mobile, const QString& password, const QJsonObject& profile) {
    return d->db->createUser(mobile, password, profile);
}

QString Server::issueToken(const QString& userId, int lifetimeSeconds) {
    return d->db->issueTokens(userId, lifetimeSeconds).accessToken;
}

void Server::expireToken(const QString& token) { d->db->expireAccessToken(token); }

void Server::setRequestLog(std::function<void(const QString&)> log) { d->log = std::move(log); }

} // namespace sandbox
