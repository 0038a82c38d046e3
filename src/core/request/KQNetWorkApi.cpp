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
#include <QUuid>
#include <atomic>
#include <mutex>

namespace {
std::atomic<double> g_timeout{KQNetWorkApi::kTimeoutSeconds};

std::mutex g_logLock;
KQNetWorkApi::LogWriter& logWriter() {
    static KQNetWorkApi::LogWriter writer;
    return writer;
}

std::shared_ptr<KQNetWorkCache> sharedResponseCacheFor() {
    // Every request object opens the cache: its own memory level, the shared disk level.
    return std::make_shared<KQNetWorkCache>(QStringLiteral("NetWorkCache"), 50, 100);
}
// Entries whose create went out and has had no answer yet: the identifier each one carries.
std::mutex g_createLock;
QHash<QString, QString>& openCreates() {
    static QHash<QString, QString> open;
    return open;
}

QString openIdentifierFor(const QString& entry) {
    std::lock_guard<std::mutex> l(g_createLock);
    auto it = openCreates().constFind(entry);
    if (it != openCreates().constEnd()) return it.value();
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    openCreates().insert(entry, id);
    return id;
}

void closeIdentifier(const QString& entry, const QString& id) {
    std::lock_guard<std::mutex> l(g_createLock);
    auto it = openCreates().find(entry);
    if (it != openCreates().end() && it.value() == id) openCreates().erase(it);
}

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

void KQNetWorkApi::forgetOpenCreates() {
    std::lock_guard<std::mutex> l(g_createLock);
    openCreates().clear();
}

void KQNetWorkApi::setTimeoutIntervalForTesting(double seconds) { g_timeout = seconds; }

void KQNetWorkApi::setLogWriter(LogWriter writer) {
    std::lock_guard<std::mutex> l(g_logLock);
    logWriter() = std::move(writer);
}

void KQNetWorkApi::writeLog(const QString& name, const QString& detail) {
    LogWriter writer;
    {
        std::lock_guard<std::mutex> l(g_logLock);
        writer = logWriter();
    }
    if (writer) {
        writer(KQFileHelper::redact(name), KQFileHelper::redact(detail));
        return;
    }
    KQFileHelper::saveLogWithName(name, detail);
}

KQNetWorkApi::KQNetWorkApi(const QJsonValue& params, const QString& requestUrl, const QString& actionName)
    : m_params(params.isObject() ? QJsonValue(filterDictionary(params.toObject())) : params),
      m_requestUrl(requestUrl),
      m_actionName(actionName),
      m_netWorkCache(sharedResponseCacheFor()) {}

std::shared_ptr<KQNetWorkApi> KQNetWorkApi::create(const QJsonValue& params, const QString& requestUrl,
                                                   const QString& actionName) {
    return std::make_shared<KQNetWorkApi>(params, requestUrl, actionName);
}

QJsonObject KQNetWorkApi::filterDictionary(const QJsonObject& dictionary) {
    QJsonObject out;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (it.value().isNull() || it.value().isUndefined()) continue;
        if (it.key() == QLatin1String("dictionaryValue")) continue;
        out.insert(it.key(), it.value());
    }
    return out;
}

QString KQNetWorkApi::requestKey() const {
    QString paramsText = QStringLiteral("(null)");
    if (m_params.isObject()) paramsText = KQUtils::covertDictionaryToString(m_params.toObject());
    else if (m_params.isArray()) paramsText = KQUtils::covertArrayToString(m_params.toArray());
    else if (m_params.isString()) paramsText = m_params.toString();
    const QString userId = KQUtils::currentUserId();
    const QString url = m_requestUrl.isNull() ? QStringLiteral("(null)") : m_requestUrl;
    return QRNNetworkPrivate::md5StringFromString(url + paramsText + (userId.isNull() ? QStringLiteral("(null)") : userId));
}

QString KQNetWorkApi::requestUrl() const {
    if (m_requestMethod == QRNRequestMethodGet)
        return QRNNetworkPrivate::urlStringWithOriginUrlString(m_requestUrl, m_params.toObject());
    return m_requestUrl;
}

QJsonValue KQNetWorkApi::requestArgument() const {
    if (m_requestMethod == QRNRequestMethodGet) return QJsonValue(QJsonValue::Undefined);
    return m_params;
}

qint64 KQNetWorkApi::requestMethod() const {
    return m_requestMethod < 0 ? QRNRequestMethodPost : m_requestMethod;
}

double KQNetWorkApi::requestTimeoutInterval() const { return g_timeout.load(); }

QVariantMap KQNetWorkApi::requestHeaderFieldValueDictionary() const {
    QVariantMap headers = KQNetWorkManager::sharedInstance().packageHttpHeaderWithParams(requestArgument(), m_actionName);
    if (!m_createIdentifier.isEmpty()) headers.insert(QLatin1String(kCreateIdentifierHeader), m_createIdentifier);
    return headers;
}

void KQNetWorkApi::requestWithSuccessBlock(SuccessBlock success, FaliureBlock faliure) {
    KQNetWorkTracking::requestDidStartWithUrl(m_requestUrl, m_actionName, hashValue());
    if (m_isCreate) {
        const QString userId = KQUtils::currentUserId();
        m_createKey = QRNNetworkPrivate::md5StringFromString(
            QString::number(requestMethod()) + QLatin1Char('\n') + m_requestUrl + QLatin1Char('\n') + m_actionName
            + QLatin1Char('\n') + userId + QLatin1Char('\n') + QString::fromUtf8(kqjson::compact(m_params)));
        m_createIdentifier = openIdentifierFor(m_createKey);
        m_repeats = 0;
    }
    send(std::move(success), std::move(faliure));
}

void KQNetWorkApi::send(SuccessBlock success, FaliureBlock faliure) {
    auto me = self();
    startWithCompletionBlockWithSuccess(
        [me, success, faliure](QRNBaseRequest&) {
            KQNetWorkTracking::requestDidReciveResponseWithUrl(me->m_requestUrl, me->m_actionName, me->hashValue());
            const QString text = me->responseString();
            KQUtils::executeMainQueue([me, text, success, faliure] { me->handleSuccessText(text, success, faliure); });
        },
        [me, success, faliure](QRNBaseRequest&) {
            const bool lost = me->m_isCreate && me->answerWasLost();
            const bool answered = !lost && me->responseStatusCode() > 0;
            KQUtils::executeMainQueue([me, lost, answered, success, faliure] {
                if (lost) {
                    me->repeatOrGiveUp(success, faliure);
                    return;
                }
                if (answered) me->answerArrived();
                if (faliure) faliure(QJsonValue(QJsonValue::Null));
            });
        });
}

// The request went out and no whole answer came back: the server may have acted on it.
bool KQNetWorkApi::answerWasLost() const {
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
    if (m_isCreate && !m_createIdentifier.isEmpty()) closeIdentifier(m_createKey, m_createIdentifier);
}

void KQNetWorkApi::repeatOrGiveUp(const SuccessBlock& success, const FaliureBlock& faliure) {
    if (m_repeats < kCreateRepeats) {
        ++m_repeats;
        auto me = self();
        // Asking again is safe: the same identifier names the same record.
        KQUtils::executeMainQueue([me, success, faliure] { me->send(success, faliure); }, 0.3 * m_repeats);
        return;
    }
    // The identifier stays open: the next send of this entry (a second 确认) names the same record.
    if (faliure) faliure(answerLostReply());
}

void KQNetWorkApi::handleSuccessText(const QString& text, const SuccessBlock& success, const FaliureBlock& faliure) {
    // An answer that cannot be read is, for a create, an answer lost: the server may have stored it.
    auto fail = [this, &success, &faliure] {
        if (m_isCreate) {
            repeatOrGiveUp(success, faliure);
            return;
        }
        if (faliure) faliure(QJsonValue(QJsonValue::Null));
    };
    if (text.isNull()) { fail(); return; }
    const QByteArray bytes = text.toUtf8();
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
    if (!doc.isObject()) { fail(); return; }
    const QJsonObject reply = doc.object();
    answerArrived();
    const QJsonValue result = reply.value(QStringLiteral("result"));
    if (result.isString() && result.toString() == QLatin1String("1")) {
        if (success) success(reply.value(QStringLiteral("data")));
        return;
    }
    if (faliure) faliure(reply);
    if (m_showsFailure) KQUtils::handleErrorResultCode(reply);
}

void KQNetWorkApi::baseRequestWithSuccessBlock(BaseBlock success, BaseBlock faliure) {
    auto me = self();
    startWithCompletionBlockWithSuccess(
        [me, success](QRNBaseRequest&) { if (success) success(*me); },
        [me, faliure](QRNBaseRequest&) { if (faliure) faliure(*me); });
}

std::shared_ptr<KQNetWorkApi> KQNetWorkApi::startRequestWithParams(const QJsonValue& params, const QString& requestUrl,
                                                                   const QString& actionName, qint64 requestMethod,
                                                                   double cacheExpirationTime,
                                                                   CachedSuccessBlock success, FaliureBlock faliure) {
    auto request = create(params, requestUrl, actionName);
    request->setRequestMethod(requestMethod);
    const double expiry = cacheExpirationTime;
    const QString key = expiry == 0 ? QString() : request->requestKey();
    auto cache = request->m_netWorkCache;

    // Requests reach the agent from the main thread: the lookup runs off it, the start on it.
    auto start = [request, expiry, key, cache, success, faliure] {
        request->requestWithSuccessBlock(
            [expiry, key, cache, success](const QJsonValue& data) {
                if (!data.isUndefined() && expiry != 0 && QRNNetworkPrivate::fitsCache(data)) {
                    const QJsonObject entry{{QStringLiteral("value"), data},
                                            {QStringLiteral("date"), platform::Clock::secondsSince1970()}};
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
        const QJsonObject entry = cache->objectForKey(key).toObject();
        if (entry.contains(QStringLiteral("date")) && entry.contains(QStringLiteral("value"))) {
            const double age = platform::Clock::secondsSince1970() - entry.value(QStringLiteral("date")).toDouble();
            if (age < expiry || expiry < 0) cached = entry.value(QStringLiteral("value"));
            else cache->removeObjectForKey(key);
        }
        KQUtils::executeMainQueue([cached, start, success] {
            if (!cached.isUndefined() && success) success(cached, true);
            start();
        });
    });
    return request;
}
