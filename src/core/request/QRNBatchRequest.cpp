/*
 * Runs groups of requests, either all together or one after another, and reports the outcome to a
 * delegate and the phases to accessories. A group makes itself the delegate of the requests it
 * starts, so their results come back through requestFinished() and requestFailed(). A batch counts
 * successes until the last member is in, while a chain uses a success to start the next request.
 * The agents at the end own running groups, and a group takes itself out of its agent when it ends
 * or is stopped.
 */
#include "core/request/QRNBatchRequest.h"

#include <algorithm>

// ---- batch ----

std::shared_ptr<QRNBatchRequest> QRNBatchRequest::initWithRequestArray(const std::vector<std::shared_ptr<QRNBaseRequest>>& requests) {
    std::shared_ptr<QRNBatchRequest> batch(new QRNBatchRequest());
    for (const auto& r : requests) {
        // A null element also fails this cast, so one null or foreign element makes the whole call
        // return nullptr and drops the members already collected.
        auto member = std::dynamic_pointer_cast<QRNRequest>(r);
        if (!member) {
            qDebug("Error, request item must be QRNRequest instance.");
            return nullptr;
        }
        batch->m_requests.push_back(member);
    }
    return batch;
}

QRNBatchRequest::~QRNBatchRequest() {
    // Releasing a batch also stops its members.
    for (const auto& r : m_requests) {
        if (r->isExecuting()) r->stop();
    }
}

void QRNBatchRequest::toggle(void (QRNRequestAccessory::*m)(void*)) {
    for (const auto& a : m_accessories) (a.get()->*m)(this);
}

void QRNBatchRequest::start() {
    if (m_finishedCount > 0) {
        qDebug("Error! Batch request has already started.");
        return;
    }
    auto self = shared_from_this();
    // The agent takes its reference before any member starts, so the batch stays alive even if the
    // caller drops its own pointer.
    QRNBatchRequestAgent::sharedInstance().addBatchRequest(self);
    toggle(&QRNRequestAccessory::requestWillStart);
    for (const auto& r : m_requests) {
        r->setDelegate(self);
        r->start();
    }
}

void QRNBatchRequest::stop() {
    auto self = shared_from_this();
    toggle(&QRNRequestAccessory::requestWillStop);
    // The delegate is let go before the members are stopped, so a stopped batch reports neither
    // success nor failure to it.
    m_delegate.reset();
    clearRequest();
    toggle(&QRNRequestAccessory::requestDidStop);
    QRNBatchRequestAgent::sharedInstance().removeBatchRequest(this);
}

void QRNBatchRequest::startWithCompletionBlockWithSuccess(Block success, Block failure) {
    setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    start();
}

void QRNBatchRequest::setCompletionBlockWithSuccess(Block success, Block failure) {
    m_success = std::move(success);
    m_failure = std::move(failure);
}

void QRNBatchRequest::clearCompletionBlock() {
    m_success = nullptr;
    m_failure = nullptr;
}

void QRNBatchRequest::addAccessory(std::shared_ptr<QRNRequestAccessory> accessory) {
    if (accessory) m_accessories.push_back(std::move(accessory));
}

bool QRNBatchRequest::isDataFromCache() const {
    return std::all_of(m_requests.begin(), m_requests.end(), [](const auto& r) { return r->isDataFromCache(); });
}

// With three members the first two calls only raise the count to 1 and 2; the third makes it equal
// to the size and goes on to report.
void QRNBatchRequest::requestFinished(QRNBaseRequest&) {
    ++m_finishedCount;
    if (m_finishedCount != qint64(m_requests.size())) return;
    auto self = shared_from_this();
    toggle(&QRNRequestAccessory::requestWillStop);
    if (auto d = m_delegate.lock()) d->batchRequestFinished(*this);
    // Calling a copy lets the block replace or clear the stored one without destroying the
    // function that is running.
    if (auto b = m_success) b(*this);
    clearCompletionBlock();
    toggle(&QRNRequestAccessory::requestDidStop);
    QRNBatchRequestAgent::sharedInstance().removeBatchRequest(this);
}

void QRNBatchRequest::requestFailed(QRNBaseRequest&) {
    auto self = shared_from_this();
    toggle(&QRNRequestAccessory::requestWillStop);
    // One failure is enough to end the batch, so members still in flight are stopped before the
    // delegate and the block hear of it.
    for (const auto& r : m_requests) r->stop();
    if (auto d = m_delegate.lock()) d->batchRequestFailed(*this);
    if (auto b = m_failure) b(*this);
    clearCompletionBlock();
    toggle(&QRNRequestAccessory::requestDidStop);
    QRNBatchRequestAgent::sharedInstance().removeBatchRequest(this);
}

void QRNBatchRequest::clearRequest() {
    for (const auto& r : m_requests) r->stop();
    clearCompletionBlock();
}

// ---- chain ----

std::shared_ptr<QRNChainRequest> QRNChainRequest::create() {
    return std::shared_ptr<QRNChainRequest>(new QRNChainRequest());
}

void QRNChainRequest::toggle(void (QRNRequestAccessory::*m)(void*)) {
    for (const auto& a : m_accessories) (a.get()->*m)(this);
}

void QRNChainRequest::addRequest(std::shared_ptr<QRNBaseRequest> request, Callback callback) {
    if (!request) return;
    m_requests.push_back(std::move(request));
    // Both lists grow together, so a request and its callback share one index; the empty callback
    // fills the place when none is given.
    m_callbacks.push_back(callback ? std::move(callback) : m_emptyCallback);
}

void QRNChainRequest::addAccessory(std::shared_ptr<QRNRequestAccessory> accessory) {
    if (accessory) m_accessories.push_back(std::move(accessory));
}

void QRNChainRequest::start() {
    // m_next only grows and clearRequest() leaves it alone, so a chain that has once started
    // cannot be started again.
    if (m_next > 0) {
        qDebug("Error! Chain request has already started.");
        return;
    }
    if (m_requests.empty()) {
        qDebug("Error! Chain request array is empty.");
        return;
    }
    toggle(&QRNRequestAccessory::requestWillStart);
    startNextRequest();
    QRNChainRequestAgent::sharedInstance().addChainRequest(shared_from_this());
}

bool QRNChainRequest::startNextRequest() {
    if (m_next >= m_requests.size()) return false;
    auto request = m_requests[m_next];
    // The index moves on before start(), because requestFinished() takes m_next - 1 as the request
    // that has just ended.
    ++m_next;
    request->setDelegate(shared_from_this());
    request->start();
    return true;
}

void QRNChainRequest::requestFinished(QRNBaseRequest& request) {
    auto self = shared_from_this();
    const size_t index = m_next - 1;
    if (index < m_callbacks.size()) {
        // The callback may call addRequest(), which can move the contents of m_callbacks, so a
        // copy is run. With one request, m_next is 1 and the chain would end; if the callback adds
        // a second, startNextRequest() finds 1 < 2 and goes on.
        Callback callback = m_callbacks[index];
        callback(*this, request);
    }
    if (!startNextRequest()) {
        toggle(&QRNRequestAccessory::requestWillStop);
        if (auto d = m_delegate.lock()) d->chainRequestFinished(*this);
        QRNChainRequestAgent::sharedInstance().removeChainRequest(this);
        toggle(&QRNRequestAccessory::requestDidStop);
    }
}

void QRNChainRequest::requestFailed(QRNBaseRequest& request) {
    auto self = shared_from_this();
    toggle(&QRNRequestAccessory::requestWillStop);
    if (auto d = m_delegate.lock()) d->chainRequestFailed(*this, request);
    QRNChainRequestAgent::sharedInstance().removeChainRequest(this);
    toggle(&QRNRequestAccessory::requestDidStop);
}

void QRNChainRequest::clearRequest() {
    if (m_next > 0 && m_next - 1 < m_requests.size()) m_requests[m_next - 1]->stop();
    m_requests.clear();
    m_callbacks.clear();
}

void QRNChainRequest::stop() {
    auto self = shared_from_this();
    toggle(&QRNRequestAccessory::requestWillStop);
    clearRequest();
    QRNChainRequestAgent::sharedInstance().removeChainRequest(this);
    toggle(&QRNRequestAccessory::requestDidStop);
}

// ---- agents ----

QRNBatchRequestAgent& QRNBatchRequestAgent::sharedInstance() {
    static QRNBatchRequestAgent* agent = new QRNBatchRequestAgent();
    return *agent;
}
void QRNBatchRequestAgent::addBatchRequest(const std::shared_ptr<QRNBatchRequest>& r) { m_requests.push_back(r); }
void QRNBatchRequestAgent::removeBatchRequest(const QRNBatchRequest* r) {
    // Matching is by address, and a pointer that is not in the list changes nothing.
    std::erase_if(m_requests, [r](const auto& x) { return x.get() == r; });
}

QRNChainRequestAgent& QRNChainRequestAgent::sharedInstance() {
    static QRNChainRequestAgent* agent = new QRNChainRequestAgent();
    return *agent;
}
void QRNChainRequestAgent::addChainRequest(const std::shared_ptr<QRNChainRequest>& r) { m_requests.push_back(r); }
void QRNChainRequestAgent::removeChainRequest(const QRNChainRequest* r) {
    std::erase_if(m_requests, [r](const auto& x) { return x.get() == r; });
}
