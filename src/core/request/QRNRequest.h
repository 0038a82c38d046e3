/*
 * Extends the base request with a reply cache that subclasses configure by overriding three
 * virtual methods. start() decides between file and network, and the response accessor follows
 * that choice.
 */
#pragma once
#include "core/request/QRNBaseRequest.h"

// A base request with an optional reply file cache ("LazyRequestCache" in the Library folder).
// cacheTimeInSeconds -1 (the default) never stores or uses a cached reply.
class QRNRequest : public QRNBaseRequest {
public:
    void start() override;
    void startWithoutCache();

    bool ignoreCache() const { return m_ignoreCache; }
    void setIgnoreCache(bool ignore) { m_ignoreCache = ignore; }
    bool isDataFromCache() const { return m_dataFromCache; }
    bool isCacheVersionExpired() const;
    QJsonValue cacheJson() const;
    QJsonValue responseJSONObject() const override;
    void requestCompleteFilter() override;
    void saveJsonResponseToCacheFile(const QString& responseText);

    // Also gates storing: a reply is written only when this is above 0.
    virtual qint64 cacheTimeInSeconds() const { return -1; }
    // Returning a different number makes files stored under the earlier one count as expired.
    virtual qint64 cacheVersion() const { return 0; }
    // Becomes part of the file name's digest, so replies for different values are kept apart.
    virtual QString cacheSensitiveData() const { return QString(); }

    QString cacheBasePath() const;
    QString cacheFileName() const;
    QString cacheFilePath() const;
    QString cacheVersionFilePath() const;
    qint64 cacheVersionFileContent() const;
    static qint64 cacheFileDuration(const QString& path);

private:
    bool m_ignoreCache = false;
    bool m_dataFromCache = false;
    // Tells "not read yet" from "read without a usable result", as m_cacheJson is Undefined in
    // both cases.
    mutable bool m_cacheLoaded = false;
    mutable QJsonValue m_cacheJson = QJsonValue(QJsonValue::Undefined);
};
