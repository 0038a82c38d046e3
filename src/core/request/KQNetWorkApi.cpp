/*
 * Sends one API request and brings its outcome to a success or a failure block on the main queue.
 * A request is first classed as a read or a write; a write gets its entry's identifier and one
 * deadline for all its sends. When a write's answer is lost or unreadable, it is sent again under
 * the same identifier until repeats or time run out, and the failure block then gets a reply
 * marked as answer lost. The cached variant sits on top: it hands out a stored answer first, then
 * sends the request anyway.
 */
#include "core/request/KQNetWorkApi.h"

#include "core/files/KQFileHelper.h"
#include "core/request/KQJsonWriter.h"
#include "core/request/KQNetWorkManager.h"
#include "core/request/QRNNetworkPrivate.h"
#include "core/session/KQUtilsUser.h"
#include "core/tracking/KQNetWorkTracking.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/Clock.h"

#include <QHash>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <atomic>
#include <mutex>

namespace {
std::atomic<double> g_timeout{KQNetWorkApi::kTimeoutSeconds};

// Guards the log writer, which can be replaced while requests are logging.
std::mutex g_logLock;
KQNetWorkApi::LogWriter& logWriter() {
    static KQNetWorkApi::LogWriter writer;
    return writer;
}

std::shared_ptr<KQNetWorkCache> sharedResponseCacheFor() {
    // Every request object opens the cache: its own memory level, the shared disk level.
    return std::make_shared<KQNetWorkCache>(QStringLiteral("NetWorkCache"), 50, 100);
}
// The network's own time, whatever the app's clock says (tests fix that one).
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Carries a message and a result that is not "1", as a refusal would; the answerLost flag is what
// isAnswerLost() tells it by.
QJsonObject answerLostReply() {
    return QJsonObject{{QStringLiteral("result"), QString()},
                       {QStringLiteral("answerLost"), true},
                       {QStringLiteral("message"), KQNetWorkApi::kAnswerLostMessage}};
}
} // namespace

const QString KQNetWorkApi::kAnswerLostMessage = QStringLiteral("网络不稳定，未能确认是否已保存，请稍后查看记录；再次提交不会重复保存");

bool KQNetWorkApi::isAnswerLost(const QJsonValue& reply) {
    return reply.isObject() && reply.toObject().value(QStringLiteral("answerLost")).toBool();
}

QString KQNetWorkApi::failureText(const QJsonValue& reply, const QString& failed) {
    return isAnswerLost(reply) ? kAnswerLostMessage : failed;
}

// Changes more than the wait of a read: a write's deadline and the least time worth a repeat are
// taken from the same value.
void KQNetWorkApi::setTimeoutIntervalForTesting(double seconds) { g_timeout = seconds; }

void KQNetWorkApi::setLogWriter(LogWriter writer) {
    std::lock_guard<std::mutex> l(g_logLock);
    logWriter() = std::move(writer);
}

void KQNetWorkApi::writeLog(const QString& name, const QString& detail) {
    LogWriter writer;
    {
        // The writer is copied under the lock and called outside it, because a writer that logs or
        // replaces itself would otherwise block on the mutex its own thread holds.
        std::lock_guard<std::mutex> l(g_logLock);
        writer = logWriter();
    }
    if (writer) {
        writer(KQFileHelper::redact(name), KQFileHelper::redact(detail));
        return;
    }
    KQFileHelper::saveLogWithName(name, detail);
}

// Parameters are filtered once, here, so the body, the GET query and the cache key all see the
// same set. Arrays and strings are taken as they are.
KQNetWorkApi::KQNetWorkApi(const QJsonValue& params, const QString& requestUrl, const QString& actionName)
    : m_params(params.isObject() ? QJsonValue(filterDictionary(params.toObject())) : params),
      m_requestUrl(requestUrl),
      m_actionName(actionName),
      m_netWorkCache(sharedResponseCacheFor()) {}

std::shared_ptr<KQNetWorkApi> KQNetWorkApi::create(const QJsonValue& params, const QString& requestUrl,
                                                   const QString& actionName) {
    return std::make_shared<KQNetWorkApi>(params, requestUrl, actionName);
}

// Looks at the top level only: {"a": null, "b": {"c": null}} becomes {"b": {"c": null}}.
QJsonObject KQNetWorkApi::filterDictionary(const QJsonObject& dictionary) {
    QJsonObject out;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (it.value().isNull() || it.value().isUndefined()) continue;
        if (it.key() == QLatin1String("dictionaryValue")) continue;
        out.insert(it.key(), it.value());
    }
    return out;
}

// The cache key is a digest of address, parameters and user. The user is part of it so that two
// accounts on one device do not read each other's answers; an absent part is written "(null)".
QString KQNetWorkApi::requestKey() const {
    QString paramsText = QStringLiteral("(null)");
    if (m_params.isObject()) paramsText = KQUtils::covertDictionaryToString(m_params.toObject());
    else if (m_params.isArray()) paramsText = KQUtils::covertArrayToString(m_params.toArray());
    else if (m_params.isString()) paramsText = m_params.toString();
    const QString userId = KQUtils::currentUserId();
    const QString url = m_requestUrl.isNull() ? QStringLiteral("(null)") : m_requestUrl;
    return QRNNetworkPrivate::md5StringFromString(url + paramsText + (userId.isNull() ? QStringLiteral("(null)") : userId));
}

// A GET carries its parameters in the address, and requestArgument() is then undefined, so they
// are not sent a second time as a body. Other methods keep the address bare.
QString KQNetWorkApi::requestUrl() const {
    if (m_requestMethod == QRNRequestMethodGet)
        return QRNNetworkPrivate::urlStringWithOriginUrlString(m_requestUrl, m_params.toObject());
    return m_requestUrl;
}

QJsonValue KQNetWorkApi::requestArgument() const {
    if (m_requestMethod == QRNRequestMethodGet) return QJsonValue(QJsonValue::Undefined);
    return m_params;
}

// A negative value means that no method was set, which counts as POST.
qint64 KQNetWorkApi::requestMethod() const {
    return m_requestMethod < 0 ? QRNRequestMethodPost : m_requestMethod;
}

double KQNetWorkApi::requestTimeoutInterval() const {
    // A write's sends share its time: each but the last leaves room for a repeat, the last waits
    // for all that is left.
    if (m_isWrite) return std::max(0.05, m_repeats < kMaxRepeats ? 0.6 * secondsLeft() : secondsLeft());
    return g_timeout.load();
}

QVariantMap KQNetWorkApi::requestHeaderFieldValueDictionary() const {
    QVariantMap headers = KQNetWorkManager::sharedInstance().packageHttpHeaderWithParams(requestArgument(), m_actionName);
    // Reads have no identifier and go out without this header.
    if (!m_createIdentifier.isEmpty()) headers.insert(QLatin1String(kCreateIdentifierHeader), m_createIdentifier);
    return headers;
}

// Classes the request before sending it, because the timeout, the identifier header and the
// handling of a lost answer all depend on m_isWrite.
void KQNetWorkApi::requestWithSuccessBlock(SuccessBlock success, FaliureBlock faliure) {
    KQNetWorkTracking::requestDidStartWithUrl(m_requestUrl, m_actionName, hashValue());
    static const char* const verbs[] = {"GET", "POST", "HEAD", "PUT", "DELETE", "PATCH"};
    const qint64 method = requestMethod();
    // The method number is the index into the table, so the verbs must stay in the order of the
    // method constants; a number outside 0 to 5 becomes "?".
    const QString verb = QLatin1String(method >= 0 && method <= 5 ? verbs[method] : "?");
    const kqoperations::Operation* operation = kqoperations::find(verb, m_requestUrl, m_actionName);
    if (operation) {
        m_isWrite = kqoperations::isWrite(operation->kind);
    } else {
        // Not declared: sent as a write, so that a resend cannot act twice; tests fail on it.
        const bool action = kqoperations::isActionUrl(m_requestUrl);
        kqoperations::noteUndeclared(action ? QStringLiteral("ACTION ") + m_actionName
                                            : verb + QLatin1Char(' ') + QUrl(m_requestUrl).path());
        m_isWrite = method != QRNRequestMethodGet && method != QRNRequestMethodHead;
    }
    if (m_isWrite) {
        // An entry whose last send was not answered gives its old identifier again, so a second
        // tap by the user names the same act.
        m_createIdentifier = m_entry.identifierForSend();
        m_repeats = 0;
        // One deadline covers the first send, the pauses and the repeats, so the user waits about
        // one timeout in all and not one for each send.
        m_deadline = steadySeconds() + g_timeout.load();
    }
    send(std::move(success), std::move(faliure));
}

double KQNetWorkApi::secondsLeft() const { return m_deadline - steadySeconds(); }

void KQNetWorkApi::send(SuccessBlock success, FaliureBlock faliure) {
    // The blocks hold this pointer, which keeps the request alive until its outcome has been
    // handled, even if the caller let go of it.
    auto me = self();
    startWithCompletionBlockWithSuccess(
        [me, success, faliure](QRNBaseRequest&) {
            KQNetWorkTracking::requestDidReciveResponseWithUrl(me->m_requestUrl, me->m_actionName, me->hashValue());
            const QString text = me->responseString();
            KQUtils::executeMainQueue([me, text, success, faliure] { me->handleSuccessText(text, success, faliure); });
        },
        [me, success, faliure](QRNBaseRequest&) {
            // A write whose answer was lost, or that a gateway answered with a 5xx, may have been done.
            const bool unknown = me->m_isWrite && (me->answerWasLost() || me->responseStatusCode() >= 500);
            KQUtils::executeMainQueue([me, unknown, success, faliure] {
                if (unknown) {
                    me->repeatOrGiveUp(success, faliure);
                    return;
                }
                // Reached by a read that failed, or by a write whose failure is not taken for a
                // lost answer. The entry is not told, so its identifier stays for the next send.
                if (faliure) faliure(QJsonValue(QJsonValue::Null));
            });
        });
}

// The request went out and no whole answer came back: the server may have acted on it.
bool KQNetWorkApi::answerWasLost() const {
    // Errors such as a refused connection or an unknown host fall to the default: no connection
    // was made, so the server cannot have acted. OperationCanceledError is in the list because Qt
    // reports a transfer timeout that way.
    switch (networkError()) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

void KQNetWorkApi::answerArrived() {
    // Clears the identifier unless the entry was named, so the next send of the entry is a new
    // act. A read leaves the entry alone.
    if (m_isWrite) m_entry.answered(m_createIdentifier);
}

void KQNetWorkApi::repeatOrGiveUp(const SuccessBlock& success, const FaliureBlock& faliure) {
    // The pause grows by 0.1 seconds with each repeat, and the time left after it must exceed a
    // tenth of the timeout. With a timeout of 30 the first repeat goes out when 3.2 seconds are
    // left (3.1 after the pause) but not when 3.05 are left.
    const double delay = 0.1 * (m_repeats + 1);
    // A repeat is worth sending while it has time left for its answer.
    if (m_repeats < kMaxRepeats && secondsLeft() - delay > 0.1 * g_timeout.load()) {
        // Counted before the send, since requestTimeoutInterval() uses the number to decide
        // whether this send is the last.
        ++m_repeats;
        auto me = self();
        // Asking again is safe: the same identifier names the same act.
        KQUtils::executeMainQueue([me, success, faliure] { me->send(success, faliure); }, delay);
        return;
    }
    // The entry stays open: its next send (a second 确认) names the same act.
    m_entry.answerLost(m_createIdentifier);
    if (faliure) faliure(answerLostReply());
}

// Sorts a received text into three outcomes: not an API answer (repeated for a write, null failure
// for a read), success, or a refusal that is handed on whole.
void KQNetWorkApi::handleSuccessText(const QString& text, const SuccessBlock& success, const FaliureBlock& faliure) {
    // An answer that is not the API's (unreadable, not its JSON) is, for a write, an answer lost: a
    // gateway may have sent it after the server acted.
    auto fail = [this, &success, &faliure] {
        if (m_isWrite) {
            repeatOrGiveUp(success, faliure);
            return;
        }
        if (faliure) faliure(QJsonValue(QJsonValue::Null));
    };
    if (text.isNull()) { fail(); return; }
    const QByteArray bytes = text.toUtf8();
    // Checked before parsing, so that an oversized reply is not built into a document in memory.
    // The log gets its size, not its content.
    if (!QRNNetworkPrivate::replyWithinBounds(bytes)) {
        const QString label = m_actionName.isNull() ? m_requestUrl : m_actionName;
        writeLog(QStringLiteral("接口：") + label + QStringLiteral(" 返回的条目过多"),
                 QStringLiteral("返回值：%1 字节，超过 %2 条").arg(bytes.size()).arg(QRNNetworkPrivate::kMaxReplyRows));
        fail();
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        const QString label = m_actionName.isNull() ? m_requestUrl : m_actionName;
        writeLog(QStringLiteral("接口：") + label + QStringLiteral(" 返回值解析失败"),
                 QStringLiteral("返回值：") + KQFileHelper::replyShape(text) + QStringLiteral("\n错误：") + error.errorString()
                     + QStringLiteral("（第 %1 个字符）").arg(error.offset));
        fail();
        return;
    }
    // A write's reply must also have a "result", or it counts as lost. A read's object without one
    // goes on and ends as a refusal below.
    if (!doc.isObject() || (m_isWrite && !doc.object().contains(QStringLiteral("result")))) { fail(); return; }
    const QJsonObject reply = doc.object();
    // Must come before the blocks: a block that sends the same entry again at once would otherwise
    // reuse the answered identifier. A refusal closes the entry as well as a success does.
    answerArrived();
    const QJsonValue result = reply.value(QStringLiteral("result"));
    // Only the text "1" is success; a number 1 is treated as a refusal.
    if (result.isString() && result.toString() == QLatin1String("1")) {
        if (success) success(reply.value(QStringLiteral("data")));
        return;
    }
    // The caller's block runs first, then the shared error handling if this request shows its
    // failures.
    if (faliure) faliure(reply);
    if (m_showsFailure) KQUtils::handleErrorResultCode(reply);
}

// Hands the request object itself to the blocks and goes round the write handling: no identifier
// is taken, nothing is repeated and the reply is not parsed here.
void KQNetWorkApi::baseRequestWithSuccessBlock(BaseBlock success, BaseBlock faliure) {
    auto me = self();
    startWithCompletionBlockWithSuccess(
        [me, success](QRNBaseRequest&) { if (success) success(*me); },
        [me, faliure](QRNBaseRequest&) { if (faliure) faliure(*me); });
}

// The success block may run twice: with true for a stored answer, then with false for the
// server's. An expiry of 0 turns the cache off, a positive one is an age in seconds, and a
// negative one accepts a stored answer of any age.
std::shared_ptr<KQNetWorkApi> KQNetWorkApi::startRequestWithParams(const QJsonValue& params, const QString& requestUrl,
                                                                   const QString& actionName, qint64 requestMethod,
                                                                   double cacheExpirationTime,
                                                                   CachedSuccessBlock success, FaliureBlock faliure) {
    auto request = create(params, requestUrl, actionName);
    request->setRequestMethod(requestMethod);
    const double expiry = cacheExpirationTime;
    // Made now and kept, so the answer is stored under the user who asked even if the account
    // changes before it arrives.
    const QString key = expiry == 0 ? QString() : request->requestKey();
    auto cache = request->m_netWorkCache;

    // Requests reach the agent from the main thread: the lookup runs off it, the start on it.
    auto start = [request, expiry, key, cache, success, faliure] {
        request->requestWithSuccessBlock(
            [expiry, key, cache, success](const QJsonValue& data) {
                // Only data of a successful reply is stored; a reply without "data" is undefined
                // here and is not cached.
                if (!data.isUndefined() && expiry != 0 && QRNNetworkPrivate::fitsCache(data)) {
                    const QJsonObject entry{{QStringLiteral("value"), data},
                                            {QStringLiteral("date"), platform::Clock::secondsSince1970()}};
                    // Storing happens off the main queue, and the success block does not wait for
                    // it.
                    KQUtils::executeGlobalQueue([cache, entry, key] { cache->setObject(entry, key); });
                }
                if (success) success(data, false);
            },
            [faliure](const QJsonValue& reply) {
                if (faliure) faliure(reply);
            });
    };
    if (expiry == 0) {
        KQUtils::executeMainQueue(start);
        return request;
    }
    KQUtils::executeGlobalQueue([cache, key, expiry, start, success] {
        QJsonValue cached(QJsonValue::Undefined);
        // A missing entry, or one that is not an object, becomes an empty object and counts as a
        // miss.
        const QJsonObject entry = cache->objectForKey(key).toObject();
        if (entry.contains(QStringLiteral("date")) && entry.contains(QStringLiteral("value"))) {
            const double age = platform::Clock::secondsSince1970() - entry.value(QStringLiteral("date")).toDouble();
            // With an expiry of 60, an entry aged 59 seconds is used and one aged 60 is removed.
            if (age < expiry || expiry < 0) cached = entry.value(QStringLiteral("value"));
            else cache->removeObjectForKey(key);
        }
        KQUtils::executeMainQueue([cached, start, success] {
            // Cached answer and start share one task, in this order, so the stored data cannot
            // arrive after the server's newer data and replace it.
            if (!cached.isUndefined() && success) success(cached, true);
            start();
        });
    });
    return request;
}
