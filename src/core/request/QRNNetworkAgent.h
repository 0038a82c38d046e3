#pragma once
#include "core/request/QRNBaseRequest.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <deque>

class QNetworkAccessManager;
class QNetworkReply;
class QRNNetworkConfig;

// One HTTP exchange of the agent: prepared when the request is added, sent when a slot is free.
struct QRNOperation {
    quint64 key = 0;
    QNetworkRequest request;
    QByteArray verb;
    QByteArray body;
    QHttpMultiPart* multiPart = nullptr;
    QString downloadPath;
    QPointer<QNetworkReply> reply;
    bool cancelled = false;
    bool finished = false;
};

// The process-wide agent: runs at most 4 requests at once (the others wait in the order added),
// keeps each running request in its table, and reports completions on the main thread.
// It is used from the main thread only; requests added from another thread are handed over.
class QRNNetworkAgent : public QObject {
    Q_OBJECT
public:
    static QRNNetworkAgent& sharedInstance();
    static constexpr int kMaxConcurrentOperations = 4;

    void addRequest(const std::shared_ptr<QRNBaseRequest>& request);
    void cancelRequest(const std::shared_ptr<QRNBaseRequest>& request);
    void cancelAllRequests();
    QString buildRequestUrl(const QRNBaseRequest& request) const;
    bool checkResult(const QRNBaseRequest& request) const;
    static QString requestHashKey(quint64 key) { return QString::number(key); }

    // Introspection (tests, diagnostics).
    int runningCount() const { return m_running; }
    int recordCount() const { return m_records.size(); }
    QNetworkAccessManager& manager();

private:
    QRNNetworkAgent();
    void pump();
    void send(const std::shared_ptr<QRNOperation>& op);
    void handleRequestResult(quint64 key);
    void removeOperation(quint64 key);

    QNetworkAccessManager* m_manager = nullptr;
    QHash<quint64, std::shared_ptr<QRNBaseRequest>> m_records;   // requestsRecord
    QHash<quint64, std::shared_ptr<QRNOperation>> m_operations;
    std::deque<std::shared_ptr<QRNOperation>> m_waiting;
    int m_running = 0;
    quint64 m_nextKey = 1;
};

// Shared configuration: URL filters, cache-folder filters and the base URLs for relative paths.
class QRNUrlFilter {
public:
    virtual ~QRNUrlFilter() = default;
    virtual QString filterUrl(const QString& url, const QRNBaseRequest& request) = 0;
};
class QRNCacheDirPathFilter {
public:
    virtual ~QRNCacheDirPathFilter() = default;
    virtual QString filterCacheDirPath(const QString& path, const QRNBaseRequest& request) = 0;
};

class QRNNetworkConfig {
public:
    static QRNNetworkConfig& sharedInstance();
    void addUrlFilter(std::shared_ptr<QRNUrlFilter> filter) { m_urlFilters.push_back(std::move(filter)); }
    void addCacheDirPathFilter(std::shared_ptr<QRNCacheDirPathFilter> f) { m_cacheDirPathFilters.push_back(std::move(f)); }
    std::vector<std::shared_ptr<QRNUrlFilter>> urlFilters() const { return m_urlFilters; }
    std::vector<std::shared_ptr<QRNCacheDirPathFilter>> cacheDirPathFilters() const { return m_cacheDirPathFilters; }
    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString& url) { m_baseUrl = url; }
    QString cdnUrl() const { return m_cdnUrl; }
    void setCdnUrl(const QString& url) { m_cdnUrl = url; }
private:
    QRNNetworkConfig() = default;
    std::vector<std::shared_ptr<QRNUrlFilter>> m_urlFilters;
    std::vector<std::shared_ptr<QRNCacheDirPathFilter>> m_cacheDirPathFilters;
    QString m_baseUrl;
    QString m_cdnUrl;
};
