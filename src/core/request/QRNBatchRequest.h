/*
 * Declares the two ways to group requests, batch and chain, with their delegates and the agents
 * that own them while they run. Both groups implement QRNRequestDelegate to receive the results of
 * their members, and both are made through static functions because their constructors are
 * private. Delegates are held weakly, while members and accessories are owned.
 */
#pragma once
#include "core/request/QRNRequest.h"

#include <QList>
#include <memory>
#include <vector>

class QRNBatchRequest;
class QRNChainRequest;

// Both methods have empty bodies, so a delegate overrides just the results it needs.
class QRNBatchRequestDelegate {
public:
    virtual ~QRNBatchRequestDelegate() = default;
    virtual void batchRequestFinished(QRNBatchRequest&) {}
    virtual void batchRequestFailed(QRNBatchRequest&) {}
};

// Starts several requests at once and reports when all have succeeded or the first has failed.
// Held by the batch agent while it runs. Main thread only.
class QRNBatchRequest : public QRNRequestDelegate, public std::enable_shared_from_this<QRNBatchRequest> {
public:
    using Block = std::function<void(QRNBatchRequest&)>;
    // nullptr when an element is not a QRNRequest (reported to the debug log).
    static std::shared_ptr<QRNBatchRequest> initWithRequestArray(const std::vector<std::shared_ptr<QRNBaseRequest>>& requests);
    ~QRNBatchRequest() override;

    // A reference to the batch's own list, valid as long as the batch.
    const std::vector<std::shared_ptr<QRNRequest>>& requestArray() const { return m_requests; }
    void setDelegate(const std::shared_ptr<QRNBatchRequestDelegate>& d) { m_delegate = d; }
    qint64 tag() const { return m_tag; }
    void setTag(qint64 t) { m_tag = t; }
    // Counts successes only; a failure leaves it unchanged.
    qint64 finishedCount() const { return m_finishedCount; }

    void start();
    void stop();
    void startWithCompletionBlockWithSuccess(Block success, Block failure);
    void setCompletionBlockWithSuccess(Block success, Block failure);
    void clearCompletionBlock();
    void addAccessory(std::shared_ptr<QRNRequestAccessory> accessory);
    bool isDataFromCache() const;

    // These are the members' way back to the batch, which start() sets as their delegate.
    void requestFinished(QRNBaseRequest& request) override;
    void requestFailed(QRNBaseRequest& request) override;
    void clearRequest() override;

private:
    QRNBatchRequest() = default;
    void toggle(void (QRNRequestAccessory::*m)(void*));
    std::vector<std::shared_ptr<QRNRequest>> m_requests;
    // Weak, so a batch does not keep its delegate alive; once the delegate is gone, the call is
    // skipped.
    std::weak_ptr<QRNBatchRequestDelegate> m_delegate;
    // Both are emptied when the batch ends or is stopped, which frees whatever they captured.
    Block m_success, m_failure;
    qint64 m_tag = 0;
    std::vector<std::shared_ptr<QRNRequestAccessory>> m_accessories;
    qint64 m_finishedCount = 0;
};

class QRNChainRequestDelegate {
public:
    virtual ~QRNChainRequestDelegate() = default;
    virtual void chainRequestFinished(QRNChainRequest&) {}
    virtual void chainRequestFailed(QRNChainRequest&, QRNBaseRequest& failedBaseRequest) { (void)failedBaseRequest; }
};

// Runs requests one after the other; after each success the member's block runs and may add more.
class QRNChainRequest : public QRNRequestDelegate, public std::enable_shared_from_this<QRNChainRequest> {
public:
    using Callback = std::function<void(QRNChainRequest& chain, QRNBaseRequest& finished)>;
    // start() and stop() use shared_from_this(), which needs a shared_ptr owner, so this is the
    // way to make a chain.
    static std::shared_ptr<QRNChainRequest> create();

    void addRequest(std::shared_ptr<QRNBaseRequest> request, Callback callback = nullptr);
    void start();
    void stop();
    // Returns false when no request is left, which requestFinished() takes as the end of the
    // chain.
    bool startNextRequest();
    void addAccessory(std::shared_ptr<QRNRequestAccessory> accessory);
    void setDelegate(const std::shared_ptr<QRNChainRequestDelegate>& d) { m_delegate = d; }
    const std::vector<std::shared_ptr<QRNBaseRequest>>& requestArray() const { return m_requests; }
    // One past the request last started: 0 before start(), 1 while the first request runs.
    quint64 nextRequestIndex() const { return m_next; }

    void requestFinished(QRNBaseRequest& request) override;
    void requestFailed(QRNBaseRequest& request) override;
    void clearRequest() override;

private:
    QRNChainRequest() = default;
    void toggle(void (QRNRequestAccessory::*m)(void*));
    std::weak_ptr<QRNChainRequestDelegate> m_delegate;
    std::vector<std::shared_ptr<QRNRequestAccessory>> m_accessories;
    std::vector<std::shared_ptr<QRNBaseRequest>> m_requests;
    // Same length as m_requests, entry for entry.
    std::vector<Callback> m_callbacks;
    quint64 m_next = 0;
    Callback m_emptyCallback = [](QRNChainRequest&, QRNBaseRequest&) {};
};

// The agents hold the running compositions (which keeps them alive).
class QRNBatchRequestAgent {
public:
    static QRNBatchRequestAgent& sharedInstance();
    void addBatchRequest(const std::shared_ptr<QRNBatchRequest>& r);
    // Takes a raw pointer because it is used for comparison alone.
    void removeBatchRequest(const QRNBatchRequest* r);
    int count() const { return int(m_requests.size()); }
private:
    std::vector<std::shared_ptr<QRNBatchRequest>> m_requests;
};

class QRNChainRequestAgent {
public:
    static QRNChainRequestAgent& sharedInstance();
    void addChainRequest(const std::shared_ptr<QRNChainRequest>& r);
    void removeChainRequest(const QRNChainRequest* r);
    int count() const { return int(m_requests.size()); }
private:
    std::vector<std::shared_ptr<QRNChainRequest>> m_requests;
};
