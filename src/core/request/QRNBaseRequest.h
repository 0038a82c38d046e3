#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QHttpMultiPart;
class QNetworkReply;
class QRNBaseRequest;

// Method codes.
enum QRNRequestMethod : qint64 {
    QRNRequestMethodGet = 0,
    QRNRequestMethodPost = 1,
    QRNRequestMethodHead = 2,
    QRNRequestMethodPut = 3,
    QRNRequestMethodDelete = 4,
    QRNRequestMethodPatch = 5,
};

// Request serialiser types.
enum QRNRequestSerializerType : int {
    QRNRequestSerializerTypeHTTP = 0,   // form-encoded body
    QRNRequestSerializerTypeJSON = 1,   // JSON body
};

// Told of a request's completion. Held weakly by the request.
class QRNRequestDelegate {
public:
    virtual ~QRNRequestDelegate() = default;
    virtual void requestFinished(QRNBaseRequest& request) = 0;
    virtual void requestFailed(QRNBaseRequest& request) = 0;
    virtual void clearRequest() {}
};

// Told of start and stop; every method is optional.
class QRNRequestAccessory {
public:
    virtual ~QRNRequestAccessory() = default;
    virtual void requestWillStart(void* request) { (void)request; }
    virtual void requestWillStop(void* request) { (void)request; }
    virtual void requestDidStop(void* request) { (void)request; }
};

// A complete request that replaces the URL, method, argument and header hooks.
struct QRNCustomUrlRequest {
    QNetworkRequest request;
    QByteArray verb = "GET";
    QByteArray body;
};

struct QRNOperation;

// The base request: subclasses answer the hooks; the agent turns it into an HTTP exchange.
// Requests live in shared pointers: the agent keeps a running request alive until its completion
// has been dispatched, then clears its blocks.
class QRNBaseRequest : public std::enable_shared_from_this<QRNBaseRequest> {
public:
    using CompletionBlock = std::function<void(QRNBaseRequest& request)>;

    QRNBaseRequest();
    virtual ~QRNBaseRequest();
    QRNBaseRequest(const QRNBaseRequest&) = delete;
    QRNBaseRequest& operator=(const QRNBaseRequest&) = delete;

    // ---- fields
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    QVariantMap userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }
    std::shared_ptr<QRNRequestDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<QRNRequestDelegate>& delegate) { m_delegate = delegate; }
    CompletionBlock successCompletionBlock() const { return m_success; }
    CompletionBlock failureCompletionBlock() const { return m_failure; }
    void setSuccessCompletionBlock(CompletionBlock b) { m_success = std::move(b); }
    void setFailureCompletionBlock(CompletionBlock b) { m_failure = std::move(b); }
    const std::vector<std::shared_ptr<QRNRequestAccessory>>& requestAccessories() const { return m_accessories; }

    // ---- actions
    virtual void start();
    void startWithCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure);
    virtual void stop();
    bool isExecuting() const;
    void setCompletionBlockWithSuccess(CompletionBlock success, CompletionBlock failure);
    void clearCompletionBlock();
    void addAccessory(std::shared_ptr<QRNRequestAccessory> accessory);
    void toggleAccessoriesWillStartCallBack();
    void toggleAccessoriesWillStopCallBack();
    void toggleAccessoriesDidStopCallBack();

    // ---- the reply
    virtual QJsonValue responseJSONObject() const;   // undefined when the body is not JSON
    QString responseString() const;                  // the body in the declared character set (UTF-8 by default)
    QByteArray responseData() const { return m_responseData; }
    int responseStatusCode() const { return m_statusCode; }   // 0 without a response
    // Why the exchange failed below the HTTP status (refused reply, network error); empty otherwise.
    QString errorDescription() const { return m_errorDescription; }
    // The transport's error code (QNetworkReply::NetworkError); 0 when the exchange completed.
    int networkError() const { return m_networkError; }
    QMap<QString, QString> responseHeaders() const { return m_responseHeaders; }
    QRNOperation* requestOperation() const { return m_operation.get(); }

    // ---- hooks
    virtual void requestCompleteFilter() {}
    virtual void requestFailedFilter() {}
    virtual QString requestUrl() const { return QString(); }
    virtual QString cdnUrl() const { return QString(); }
    virtual QString baseUrl() const { return QString(); }
    virtual bool useCDN() const { return false; }
    virtual double requestTimeoutInterval() const { return 60; }
    virtual QJsonValue requestArgument() const { return QJsonValue(QJsonValue::Undefined); }
    virtual QJsonValue cacheFileNameFilterForRequestArgument(const QJsonValue& argument) const { return argument; }
    virtual qint64 requestMethod() const { return QRNRequestMethodGet; }
    virtual int requestSerializerType() const { return QRNRequestSerializerTypeHTTP; }
    virtual QStringList requestAuthorizationHeaderFieldArray() const { return {}; }
    virtual QVariantMap requestHeaderFieldValueDictionary() const { return {}; }
    virtual std::optional<QRNCustomUrlRequest> buildCustomUrlRequest() const { return std::nullopt; }
    virtual QJsonValue jsonValidator() const { return QJsonValue(QJsonValue::Undefined); }
    virtual bool statusCodeValidator() const;
    virtual std::function<void(QHttpMultiPart&)> constructingBodyBlock() const { return {}; }
    virtual QString resumableDownloadPath() const { return QString(); }
    virtual std::function<void(qint64 received, qint64 total)> resumableDownloadProgressBlock() const { return {}; }

    // An integer that identifies the object while it lives.
    qint64 hashValue() const { return static_cast<qint64>(reinterpret_cast<quintptr>(this)); }

private:
    friend class QRNNetworkAgent;
    qint64 m_tag = 0;
    QVariantMap m_userInfo;
    std::weak_ptr<QRNRequestDelegate> m_delegate;
    CompletionBlock m_success;
    CompletionBlock m_failure;
    std::vector<std::shared_ptr<QRNRequestAccessory>> m_accessories;
    std::shared_ptr<QRNOperation> m_operation;
    QByteArray m_responseData;
    QByteArray m_responseCharset;
    int m_statusCode = 0;
    QString m_errorDescription;
    int m_networkError = 0;
    QMap<QString, QString> m_responseHeaders;
};
