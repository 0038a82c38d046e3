/*
 * Supplies the text and checks that requests and replies need: hashing and encoding of parameters,
 * validation of JSON against a pattern, and limits on size and redirects. The guards on a reply,
 * limitReplySize() and followSameOriginRedirectsOnly(), must be attached right after sending; they
 * connect to its signals and leave their verdict as properties on the reply itself. Once it has
 * finished, replyTooLarge(), redirectRefused() and replyBody() read that back. The body has to be
 * fetched through replyBody(), because a guarded reply has already been drained into a child
 * object.
 */
#include "core/request/QRNNetworkPrivate.h"

#include "platform/foundation/Bundle.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <QNetworkReply>
#include <cmath>
#include <utility>
#include <vector>

#include <kestova/BuildConfig.h>

QString QRNNetworkPrivate::md5StringFromString(const QString& string) {
    if (string.isEmpty()) return QString();
    return QString::fromLatin1(QCryptographicHash::hash(string.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString QRNNetworkPrivate::valueText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers below 2^53 are exact in a double and are written as integers, 3.0 as "3";
        // others, such as 0.5, take the shortest form that reads back the same. The finite test
        // keeps the cast defined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.007199254740992e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Null: return QStringLiteral("<null>");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined: break;
    }
    return QString();
}

QString QRNNetworkPrivate::urlEncode(const QString& string) {
    // Unreserved characters stay; everything else (the reserved set included) is escaped.
    return QString::fromLatin1(QUrl::toPercentEncoding(string, QByteArray(), QByteArray()));
}

QString QRNNetworkPrivate::urlParametersStringFromParameters(const QJsonObject& parameters) {
    QString out;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        // A pair starts with '&', so {"a":1,"b":"x y"} gives "&a=1&b=x%20y"; the caller below
        // removes or uses the first one.
        out += QLatin1Char('&') + it.key() + QLatin1Char('=') + urlEncode(valueText(it.value()));
    }
    return out;
}

QString QRNNetworkPrivate::urlStringWithOriginUrlString(const QString& originUrlString, const QJsonObject& parameters) {
    const QString params = urlParametersStringFromParameters(parameters);
    if (params.isEmpty()) return originUrlString;
    // mid(1) drops the leading '&' because '?' takes its place: "/p" becomes "/p?a=1", while
    // "/p?z=0" becomes "/p?z=0&a=1".
    if (!originUrlString.contains(QLatin1Char('?'))) return originUrlString + QLatin1Char('?') + params.mid(1);
    return originUrlString + params;
}

namespace {
// Nesting is spelled out in the key: {"a":{"b":[1,2]}} reaches the last line twice with the key
// a[b][], once for 1 and once for 2. An empty object or array adds no pair.
void appendPairs(QStringList& pairs, const QString& key, const QJsonValue& value) {
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            appendPairs(pairs, key + QLatin1Char('[') + it.key() + QLatin1Char(']'), it.value());
        return;
    }
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) appendPairs(pairs, key + QStringLiteral("[]"), v);
        return;
    }
    if (value.isNull() || value.isUndefined()) {
        pairs << QRNNetworkPrivate::urlEncode(key);
        return;
    }
    // The key is escaped once, when complete, so its brackets become %5B and %5D.
    pairs << QRNNetworkPrivate::urlEncode(key) + QLatin1Char('=') + QRNNetworkPrivate::urlEncode(QRNNetworkPrivate::valueText(value));
}
} // namespace

QString QRNNetworkPrivate::queryStringFromParameters(const QJsonObject& parameters) {
    QStringList pairs;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)   // QJsonObject keeps keys sorted
        appendPairs(pairs, it.key(), it.value());
    return pairs.join(QLatin1Char('&'));
}

namespace {
bool isKind(const QJsonValue& v, const QString& kind) {
    if (kind == QLatin1String("string")) return v.isString();
    if (kind == QLatin1String("number")) return v.isDouble();
    if (kind == QLatin1String("bool")) return v.isBool();
    if (kind == QLatin1String("object")) return v.isObject();
    if (kind == QLatin1String("array")) return v.isArray();
    return false;
}
} // namespace

bool QRNNetworkPrivate::checkJson(const QJsonValue& json, const QJsonValue& validator) {
    if (json.isObject() && validator.isObject()) {
        const QJsonObject dict = json.toObject();
        const QJsonObject v = validator.toObject();
        for (auto it = v.constBegin(); it != v.constEnd(); ++it) {
            const QJsonValue value = dict.value(it.key());
            if (value.isObject() || value.isArray()) return checkJson(value, it.value());
            // An explicit null fits any kind. A missing key comes back as undefined, not null, so
            // it falls through to the next test and fails.
            if (value.isNull()) continue;
            if (!it.value().isString() || !isKind(value, it.value().toString())) return false;
        }
        return true;
    }
    if (json.isArray() && validator.isArray()) {
        const QJsonArray v = validator.toArray();
        // The first element is the pattern for the whole list: with ["number"], [1,2] passes and
        // [1,"x"] fails. An empty pattern accepts any array.
        if (v.isEmpty()) return true;
        for (const QJsonValue& e : json.toArray())
            if (!checkJson(e, v.first())) return false;
        return true;
    }
    if (validator.isString()) return isKind(json, validator.toString());
    return false;
}

bool QRNNetworkPrivate::addDoNotBackupAttribute(const QString&) {
    // Nothing is backed up on this platform.
    return true;
}

QString QRNNetworkPrivate::appVersionString() {
    return platform::bundle::shortVersion();
}

// ---- Guards on replies -------------------------------------------------------------------------
namespace {
constexpr const char* kTooLargeProperty = "kqReplyTooLarge";
constexpr const char* kRedirectRefusedProperty = "kqRedirectRefused";
}

qint64 QRNNetworkPrivate::maxReplyBytes() { return buildconfig::kMaxReplyBytes; }
qint64 QRNNetworkPrivate::maxDownloadBytes() { return buildconfig::kMaxDownloadBytes; }

namespace {
// The body read out of a guarded reply as it arrives; a child of the reply.
struct BodyHolder : QObject {
    explicit BodyHolder(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kName)); }
    static constexpr const char* kName = "kqReplyBody";
    QByteArray body;
};
BodyHolder* bodyHolder(const QNetworkReply* reply) {
    // Only limitReplySize() makes a child of this name, always a BodyHolder.
    QObject* o = reply ? reply->findChild<QObject*>(QLatin1String(BodyHolder::kName), Qt::FindDirectChildrenOnly) : nullptr;
    // BodyHolder has no Q_OBJECT macro, so it cannot be told apart by type; the cast relies on the
    // name alone.
    return static_cast<BodyHolder*>(o);
}
} // namespace

void QRNNetworkPrivate::limitReplySize(QNetworkReply* reply, qint64 maxBytes) {
    // A limit of zero or less means no limit, and then no holder is made.
    if (!reply || maxBytes <= 0) return;
    // The body is moved out of the reply as it arrives, so the network layer never holds more than
    // this much for it; the limit is checked against what has been moved out.
    reply->setReadBufferSize(256 * 1024);
    auto* holder = new BodyHolder(reply);
    auto refuse = [reply, holder] {
        // Three handlers can end up here for one reply; the test lets the first one act.
        if (reply->property(kTooLargeProperty).toBool() || reply->isFinished()) return;
        // The mark is set before abort(), because abort() emits finished() at once and the handler
        // for that reads the mark.
        reply->setProperty(kTooLargeProperty, true);
        holder->body = QByteArray();
        reply->abort();
    };
    // The declared length, as soon as the headers are in (each hop of a redirect has its own).
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, refuse] {
        bool ok = false;
        // Without a usable length header ok is false, and the handlers below do the counting.
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && declared > maxBytes) refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, holder, maxBytes, refuse] {
        if (reply->property(kTooLargeProperty).toBool()) return;
        // Counted before reading: with a limit of 100, 90 bytes held and 20 waiting make 110, and
        // the reply is refused.
        if (holder->body.size() + reply->bytesAvailable() > maxBytes) { refuse(); return; }
        holder->body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [maxBytes, refuse](qint64 received, qint64 total) {
        if (received > maxBytes || total > maxBytes) refuse();
    });
}

QByteArray QRNNetworkPrivate::replyBody(QNetworkReply* reply) {
    if (!reply) return QByteArray();
    QByteArray body;
    // The collected part is moved out, so a second call does not return it again. The read after
    // it picks up bytes still in the reply, or the whole body when no holder exists.
    if (BodyHolder* holder = bodyHolder(reply)) body = std::exchange(holder->body, QByteArray());
    if (reply->isOpen()) body += reply->readAll();
    return body;
}

bool QRNNetworkPrivate::replyTooLarge(const QNetworkReply* reply) {
    return reply && reply->property(kTooLargeProperty).toBool();
}

bool QRNNetworkPrivate::sameOrigin(const QUrl& a, const QUrl& b) {
    if (!a.isValid() || !b.isValid()) return false;
    const QString scheme = a.scheme().toLower();
    if (scheme != b.scheme().toLower() || scheme.isEmpty()) return false;
    if (a.host().isEmpty() || a.host().compare(b.host(), Qt::CaseInsensitive) != 0) return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    // A missing port counts as the scheme's default, so https with no port equals https with port
    // 443.
    return a.port(defaultPort) == b.port(defaultPort);
}

void QRNNetworkPrivate::followSameOriginRedirectsOnly(QNetworkReply* reply, const QUrl& origin) {
    if (!reply) return;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, origin](const QUrl& target) {
        // A relative target is resolved against the reply's current address, but the comparison is
        // with the origin given at the start, however many hops came before.
        if (sameOrigin(origin, reply->url().resolved(target))) {
            emit reply->redirectAllowed();
            return;
        }
        qWarning("redirect from %s to another origin (%s) refused", qPrintable(origin.host()),
                 qPrintable(reply->url().resolved(target).host()));
        reply->setProperty(kRedirectRefusedProperty, true);
        reply->abort();
    });
}

bool QRNNetworkPrivate::redirectRefused(const QNetworkReply* reply) {
    return reply && reply->property(kRedirectRefusedProperty).toBool();
}

// ---- Bounds on what a reply brings -------------------------------------------------------------
bool QRNNetworkPrivate::replyWithinBounds(const QByteArray& json) {
    // Values are counted by the characters that start or separate them outside strings: an opening
    // bracket or brace starts a container, a comma one more entry, and the first entry of a
    // non-empty container is counted where its first character follows the opening.
    qint64 rows = 0, values = 0;
    bool inString = false, escaped = false;
    std::vector<char> open;   // the containers around the current position ('[' or '{')
    bool afterOpen = false;
    open.reserve(64);
    for (const char c : json) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        // Skipped before the first-entry test, so "[ ]" counts as empty.
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const bool inArray = !open.empty() && open.back() == '[';
        // [1,2,3] gives three values and three rows, one from here and two from the commas;
        // {"a":1,"b":2} gives two values and no row. Rows of all arrays add up.
        if (afterOpen && c != ']' && c != '}') {   // the first entry of a container
            ++values;
            if (inArray) ++rows;
        }
        afterOpen = false;
        switch (c) {
        case '"': inString = true; break;
        case '[': case '{':
            open.push_back(c);
            afterOpen = true;
            break;
        case ']': case '}':
            if (!open.empty()) open.pop_back();
            break;
        case ',':
            ++values;
            if (inArray) ++rows;
            break;
        default: break;
        }
        // Tested as the scan goes, so a reply over the limit is left early. A total equal to the
        // limit still passes.
        if (rows > kMaxReplyRows || values > kMaxReplyValues) return false;
    }
    return true;
}

bool QRNNetworkPrivate::fitsCache(const QJsonValue& value) {
    if (value.isUndefined()) return true;
    // Numbers, booleans and null keep size 0 and fit. The rest is measured in bytes of UTF-8, as
    // compact JSON or, for a string, as plain text.
    qint64 size = 0;
    if (value.isObject()) size = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).size();
    else if (value.isArray()) size = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).size();
    else if (value.isString()) size = value.toString().toUtf8().size();
    return size <= kMaxCachedRecordBytes;
}
