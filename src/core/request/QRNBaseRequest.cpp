/*
 * Carries a request through start, completion blocks and stop, and turns the received bytes into
 * JSON or text. Starting hands the object to the network agent, which is a friend of the class and
 * has access to its reply fields. The two readers work from the raw body on each call and keep no
 * parsed copy.
 */
#include "core/request/QRNBaseRequest.h"

#include "core/request/QRNNetworkPrivate.h"

#include "core/request/QRNNetworkAgent.h"
#include "platform/services/Reachability.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QStringDecoder>

QRNBaseRequest::QRNBaseRequest() = default;
QRNBaseRequest::~QRNBaseRequest() = default;

bool QRNBaseRequest::statusCodeValidator() const {
    // A status of 0, meaning no response, fails here, and so does a redirect such as 304.
    return m_statusCode >= 200 && m_statusCode <= 299;
}

void QRNBaseRequest::start() {
    toggleAccessoriesWillStartCallBack();
    // The object must already be owned by a shared pointer; otherwise shared_from_this() throws.
    QRNNetworkAgent::sharedInstance().addRequest(shared_from_this());
}

void QRNBaseRequest::startWithCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure) {
    setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    // Without a network the failure block runs before this call returns, and neither the
    // accessories nor the agent hear of the request.
    if (platform::Reachability::shared().status() == platform::Reachability::NotReachable) {
        auto keep = shared_from_this();
        // Runs a copy, so the block can clear or replace the stored one without destroying the
        // function being executed.
        if (auto block = m_failure) block(*this);
        clearCompletionBlock();   // the blocks may hold the request: let it go
        return;
    }
    start();
}

void QRNBaseRequest::stop() {
    // Holds the object until the last callback, since cancelling may release other references to
    // it.
    auto keep = shared_from_this();
    toggleAccessoriesWillStopCallBack();
    // Dropped before the cancel, so that the delegate is not told of a request that was stopped on
    // purpose.
    m_delegate.reset();
    QRNNetworkAgent::sharedInstance().cancelRequest(keep);
    toggleAccessoriesDidStopCallBack();
}

bool QRNBaseRequest::isExecuting() const {
    return m_operation && m_operation->reply && !m_operation->finished && !m_operation->cancelled;
}

void QRNBaseRequest::setCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure) {
    m_success = std::move(success);
    m_failure = std::move(failure);
}

void QRNBaseRequest::clearCompletionBlock() {
    m_success = nullptr;
    m_failure = nullptr;
}

void QRNBaseRequest::addAccessory(std::shared_ptr<QRNRequestAccessory> accessory) {
    if (accessory) m_accessories.push_back(std::move(accessory));
}

void QRNBaseRequest::toggleAccessoriesWillStartCallBack() {
    // The accessory gets a QRNBaseRequest pointer as void*, so it must cast back to exactly that
    // type, not to a subclass. It must not add accessories to this request from the callback, as
    // that could invalidate the loop.
    for (const auto& a : m_accessories) a->requestWillStart(this);
}
void QRNBaseRequest::toggleAccessoriesWillStopCallBack() {
    for (const auto& a : m_accessories) a->requestWillStop(this);
}
void QRNBaseRequest::toggleAccessoriesDidStopCallBack() {
    for (const auto& a : m_accessories) a->requestDidStop(this);
}

QJsonValue QRNBaseRequest::responseJSONObject() const {
    // The bounds are checked before parsing, so a body outside them is never parsed. A bare value
    // such as 5 also ends as undefined: only an object or an array counts as a reply.
    if (m_responseData.isEmpty() || !QRNNetworkPrivate::replyWithinBounds(m_responseData)) return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(m_responseData, &error);
    if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject()) return doc.object();
    if (doc.isArray()) return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

QString QRNBaseRequest::responseString() const {
    if (m_responseData.isNull()) return QString();
    if (!m_responseCharset.isEmpty()) {
        QStringDecoder decoder(m_responseCharset.constData());
        if (decoder.isValid()) {
            QString text = decoder.decode(m_responseData);
            // Text decoded with errors is discarded and the same bytes are read as UTF-8 instead,
            // as they are when Qt does not know the declared character set.
            if (!decoder.hasError()) return text;
        }
    }
    return QString::fromUtf8(m_responseData);
}
