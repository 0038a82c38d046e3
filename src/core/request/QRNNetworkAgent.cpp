/*
 * Turns request objects into HTTP exchanges and feeds the replies back into them. addRequest()
 * builds an operation from the request and queues it, pump() sends queued operations while slots
 * are free, and the finished handler in send() passes the reply to handleRequestResult(), which
 * fills in the request and calls its delegate and blocks. Two tables under one key, m_records and
 * m_operations, hold an exchange from the moment it is added until it ends or is cancelled. The
 * tables are used without locks, which is why addRequest() moves calls from other threads to the
 * main one.
 */
#include "core/request/QRNNetworkAgent.h"

#include "core/request/KQJsonWriter.h"
#include "core/request/QRNNetworkPrivate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QUrl>

namespace {
bool onMainThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString appendQuery(const QString& url, const QString& query) {
    if (query.isEmpty()) return url;
    return url + (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}
} // namespace

QRNNetworkAgent& QRNNetworkAgent::sharedInstance() {
    // Never deleted, so no static destructor can find it gone. The first call may come from
    // another thread, and the move gives the agent the main thread, where its queued calls then
    // run.
    static QRNNetworkAgent* agent = [] {
        auto* a = new QRNNetworkAgent();
        if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
            a->moveToThread(QCoreApplication::instance()->thread());
        return a;
    }();
    return *agent;
}

QRNNetworkAgent::QRNNetworkAgent() = default;

QNetworkAccessManager& QRNNetworkAgent::manager() {
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        // Requests carry the session's token and signature: never let a redirect take them elsewhere.
        m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return *m_manager;
}

QString QRNNetworkAgent::buildRequestUrl(const QRNBaseRequest& request) const {
    QString detail = request.requestUrl();
    // An address that is already complete skips both the filters and the base.
    if (detail.startsWith(QLatin1String("http"))) return detail;
    auto& config = QRNNetworkConfig::sharedInstance();
    for (const auto& f : config.urlFilters()) detail = f->filterUrl(detail, request);
    QString base = request.useCDN() ? request.cdnUrl() : request.baseUrl();
    if (base.isEmpty()) base = request.useCDN() ? config.cdnUrl() : config.baseUrl();
    // The two parts are joined as they are: no slash is added or removed, so one of them has to
    // bring it.
    return base + detail;
}

bool QRNNetworkAgent::checkResult(const QRNBaseRequest& request) const {
    if (!request.statusCodeValidator()) return false;
    const QJsonValue validator = request.jsonValidator();
    if (validator.isUndefined() || validator.isNull()) return true;
    return QRNNetworkPrivate::checkJson(request.responseJSONObject(), validator);
}

void QRNNetworkAgent::addRequest(const std::shared_ptr<QRNBaseRequest>& request) {
    if (!request) return;
    if (!onMainThread()) {
        // Requests reach the agent from the main thread only.
        QMetaObject::invokeMethod(this, [this, request] { addRequest(request); }, Qt::QueuedConnection);
        return;
    }
    auto op = std::make_shared<QRNOperation>();
    op->key = m_nextKey++;

    // A custom request is sent with its own url, verb, body and headers; the url filters, timeout,
    // arguments and authorization below do not apply to it.
    if (auto custom = request->buildCustomUrlRequest()) {
        op->request = custom->request;
        op->verb = custom->verb;
        op->body = custom->body;
    } else {
        const qint64 method = request->requestMethod();
        QString url = buildRequestUrl(*request);
        const QJsonValue argument = request->requestArgument();
        const int serializer = request->requestSerializerType();
        QByteArray contentType;
        // Indexed by requestMethod(), so the order must match the method constants; the range test
        // has to come before the lookup.
        static const QByteArray verbs[] = {"GET", "POST", "HEAD", "PUT", "DELETE", "PATCH"};
        if (method < 0 || method > 5) {
            qWarning("request method %lld is not supported; nothing is sent", static_cast<long long>(method));
            return;
        }
        op->verb = verbs[method];
        const bool inUri = method == QRNRequestMethodGet || method == QRNRequestMethodHead || method == QRNRequestMethodDelete;
        if (inUri) {
            if (argument.isObject())
                url = appendQuery(url, QRNNetworkPrivate::queryStringFromParameters(argument.toObject()));
        } else if (serializer == QRNRequestSerializerTypeJSON) {
            if (argument.isObject() || argument.isArray()) {
                op->body = kqjson::compact(argument);
                contentType = "application/json";
            } else if (argument.isString()) {
                // A string counts as JSON already written out, so it is sent unchanged.
                op->body = argument.toString().toUtf8();
                contentType = "application/json";
            }
        } else {
            if (argument.isObject()) {
                op->body = QRNNetworkPrivate::queryStringFromParameters(argument.toObject()).toUtf8();
                contentType = "application/x-www-form-urlencoded";
            } else if (argument.isString()) {
                op->body = argument.toString().toUtf8();
                contentType = "application/x-www-form-urlencoded";
            }
        }
        if (method == QRNRequestMethodGet && !request->resumableDownloadPath().isEmpty())
            op->downloadPath = request->resumableDownloadPath();

        op->request = QNetworkRequest(QUrl(url));
        // The interval is given in seconds and Qt wants milliseconds: 0.5 becomes 500.
        op->request.setTransferTimeout(static_cast<int>(request->requestTimeoutInterval() * 1000));
        if (!contentType.isEmpty()) op->request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        const QStringList auth = request->requestAuthorizationHeaderFieldArray();
        if (!auth.isEmpty()) {
            const QByteArray pair = (auth.first() + QLatin1Char(':') + auth.last()).toUtf8();
            op->request.setRawHeader("Authorization", "Basic " + pair.toBase64());
        }
        const QVariantMap headers = request->requestHeaderFieldValueDictionary();
        // These come after the content type and authorization, so a header of the same name here
        // replaces the earlier value.
        for (auto it = headers.constBegin(); it != headers.constEnd(); ++it) {
            if (it.value().typeId() != QMetaType::QString) continue;
            op->request.setRawHeader(it.key().toUtf8(), it.value().toString().toUtf8());
        }
        if (method == QRNRequestMethodPost) {
            if (auto build = request->constructingBodyBlock()) {
                // The agent is the parent of the parts until send() hands them to the reply. The
                // content type is removed so that Qt can write its own with the boundary that
                // separates the parts.
                op->multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType, this);
                build(*op->multiPart);
                op->request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
            }
        }
        if (!op->downloadPath.isEmpty()) {
            // A missing file has size 0 and gets no header. With 1000 bytes on disk the header is
            // "bytes=1000-", which asks for the rest.
            const qint64 have = QFileInfo(op->downloadPath).size();
            if (have > 0) op->request.setRawHeader("Range", "bytes=" + QByteArray::number(have) + "-");
        }
    }

    // All this is in place before pump(), since send() looks up the progress block in m_records
    // and cancelRequest() finds the exchange through m_operation.
    request->m_operation = op;
    m_records.insert(op->key, request);
    m_operations.insert(op->key, op);
    m_waiting.push_back(op);
    pump();
}

void QRNNetworkAgent::pump() {
    while (m_running < kMaxConcurrentOperations && !m_waiting.empty()) {
        auto op = m_waiting.front();
        m_waiting.pop_front();
        if (op->cancelled) continue;
        send(op);
    }
}

namespace {
// A plain download (a voice file) carries nothing of the session: no header but its range.
bool isPlainDownload(const QRNOperation& op) {
    if (op.downloadPath.isEmpty() || op.verb != "GET") return false;
    // One header besides the range, such as Authorization, is enough to put the exchange under the
    // same-origin rule.
    for (const QByteArray& name : op.request.rawHeaderList())
        if (name.toLower() != "range") return false;
    return true;
}
} // namespace

void QRNNetworkAgent::send(const std::shared_ptr<QRNOperation>& op) {
    // Each redirect is checked against the origin the request was addressed to (custom requests too).
    // A plain download has nothing to carry elsewhere: it follows a redirect to another origin (stored
    // objects live on their own), never to a less safe scheme.
    const bool plainDownload = isPlainDownload(*op);
    // With the user-verified policy Qt holds a redirect until redirectAllowed() is emitted, which
    // followSameOriginRedirectsOnly() does below for targets it accepts.
    op->request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, plainDownload ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                                     : QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = nullptr;
    if (op->multiPart) {
        reply = manager().post(op->request, op->multiPart);
        // Qt does not take over the parts, and they must live as long as the upload, so the reply
        // becomes their owner.
        op->multiPart->setParent(reply);
    } else if (op->verb == "GET") {
        reply = manager().get(op->request);
    } else if (op->verb == "HEAD") {
        reply = manager().head(op->request);
    } else if (op->verb == "DELETE" && op->body.isEmpty()) {
        reply = manager().deleteResource(op->request);
    } else {
        reply = manager().sendCustomRequest(op->request, op->verb, op->body);
    }
    op->reply = reply;
    if (!plainDownload) QRNNetworkPrivate::followSameOriginRedirectsOnly(reply, op->request.url());
    QRNNetworkPrivate::limitReplySize(reply, op->downloadPath.isEmpty() ? QRNNetworkPrivate::maxReplyBytes()
                                                                        : QRNNetworkPrivate::maxDownloadBytes());
    ++m_running;
    const quint64 key = op->key;
    if (!op->downloadPath.isEmpty()) {
        auto req = m_records.value(key);
        if (req) {
            if (auto progress = req->resumableDownloadProgressBlock())
                connect(reply, &QNetworkReply::downloadProgress, this, [progress](qint64 r, qint64 t) { progress(r, t); });
        }
    }
    // The lambda holds op, so the exchange outlives its removal from the tables. The slot is freed
    // before the callbacks run, which lets a request they add use it, and the reply goes through
    // deleteLater() because this code runs inside its own signal.
    connect(reply, &QNetworkReply::finished, this, [this, key, op] {
        --m_running;
        op->finished = true;
        if (op->reply) op->reply->deleteLater();
        if (!op->cancelled) handleRequestResult(key);
        pump();
    });
}

void QRNNetworkAgent::handleRequestResult(quint64 key) {
    // Shared pointers taken here keep the request alive if a callback cancels it and so removes it
    // from the tables.
    auto op = m_operations.value(key);
    auto request = m_records.value(key);
    if (request && op && op->reply) {
        QNetworkReply* reply = op->reply;
        // A refused reply (too large, redirected away or in circles) fails whatever its status.
        bool refused = false;
        request->m_errorDescription.clear();
        request->m_networkError = int(reply->error());
        // These two tests come first: a refusal aborts the reply, and the general branch would
        // report it as a plain cancellation.
        if (QRNNetworkPrivate::replyTooLarge(reply)) {
            refused = true;
            request->m_errorDescription = QStringLiteral("reply refused: larger than %1 bytes")
                .arg(op->downloadPath.isEmpty() ? QRNNetworkPrivate::maxReplyBytes() : QRNNetworkPrivate::maxDownloadBytes());
        } else if (QRNNetworkPrivate::redirectRefused(reply)) {
            refused = true;
            request->m_errorDescription = QStringLiteral("redirect to another origin refused");
        } else if (reply->error() != QNetworkReply::NoError) {
            // Other errors keep their body. A 404 also counts as a network error here, yet its
            // status and data still reach checkResult(), which decides.
            refused = reply->error() == QNetworkReply::InsecureRedirectError || reply->error() == QNetworkReply::TooManyRedirectsError;
            request->m_errorDescription = reply->errorString();
        }
        if (refused) qWarning("request to %s failed: %s", qPrintable(reply->url().host()), qPrintable(request->m_errorDescription));
        request->m_statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        request->m_responseData = refused ? QByteArray() : QRNNetworkPrivate::replyBody(reply);
        request->m_responseHeaders.clear();
        for (const auto& pair : reply->rawHeaderPairs())
            request->m_responseHeaders.insert(QString::fromLatin1(pair.first), QString::fromUtf8(pair.second));
        const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        request->m_responseCharset.clear();
        // The search runs on a lower-case copy but the value is cut from the original: text/html;
        // charset="UTF-8"; x=1 gives UTF-8.
        const int at = type.toLower().indexOf("charset=");
        if (at >= 0) request->m_responseCharset = type.mid(at + 8).split(';').first().trimmed().replace("\"", "");
        if (!refused && !op->downloadPath.isEmpty() && request->m_statusCode >= 200 && request->m_statusCode < 300) {
            QDir().mkpath(QFileInfo(op->downloadPath).absolutePath());
            QFile f(op->downloadPath);
            // A 206 answers the Range header with the missing tail, which goes after the bytes on
            // disk; another success code such as 200 brings the whole file and replaces them.
            if (f.open(request->m_statusCode == 206 ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(request->m_responseData);
        }

        const bool succeed = !refused && checkResult(*request);
        request->toggleAccessoriesWillStopCallBack();
        if (succeed) {
            request->requestCompleteFilter();
            if (auto d = request->delegate()) d->requestFinished(*request);
            if (auto block = request->successCompletionBlock()) block(*request);
        } else {
            request->requestFailedFilter();
            if (auto d = request->delegate()) d->requestFailed(*request);
            if (auto block = request->failureCompletionBlock()) block(*request);
        }
        request->toggleAccessoriesDidStopCallBack();
    }
    removeOperation(key);
    // Dropping the blocks frees what they captured, which may include the request itself.
    if (request) request->clearCompletionBlock();
}

void QRNNetworkAgent::removeOperation(quint64 key) {
    m_records.remove(key);
    m_operations.remove(key);
}

void QRNNetworkAgent::cancelRequest(const std::shared_ptr<QRNBaseRequest>& request) {
    if (!request) return;
    auto op = request->m_operation;
    if (op) {
        // Set before abort(), which emits finished() at once; the handler then frees the slot but
        // delivers no result.
        op->cancelled = true;
        if (op->reply && !op->finished) op->reply->abort();
        removeOperation(op->key);
    }
    request->clearCompletionBlock();
}

void QRNNetworkAgent::cancelAllRequests() {
    // Stopping a request can remove it from m_records, so the loop needs its own copy. Waiting
    // requests are in the table too and are stopped with the rest.
    const auto copy = m_records.values();
    for (const auto& r : copy) r->stop();
}

QRNNetworkConfig& QRNNetworkConfig::sharedInstance() {
    static QRNNetworkConfig* config = new QRNNetworkConfig();
    return *config;
}
