/*
 * Serves a request from a reply file when one is fresh enough, and otherwise hands it to the base
 * request. The path to the file is derived anew on each use from the configured directory and a
 * digest of what identifies the request. A version file next to it must match the version the
 * request reports. A network reply passes through requestCompleteFilter(), which writes both files
 * for a later start().
 */
#include "core/request/QRNRequest.h"

#include "core/request/QRNNetworkAgent.h"
#include "core/request/QRNNetworkPrivate.h"
#include "platform/foundation/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

void QRNRequest::start() {
    // The cached path runs the callbacks before start() returns; each failed check falls back to
    // the base request instead.
    if (m_ignoreCache) { startWithoutCache(); return; }
    if (isCacheVersionExpired() || cacheTimeInSeconds() < 0 || !QFileInfo::exists(cacheFilePath())) {
        startWithoutCache();
        return;
    }
    const qint64 age = cacheFileDuration(cacheFilePath());
    // The limit is inclusive: with a cache time of 60, a file aged 60 seconds is used and one aged
    // 61 is not. A negative age means a missing file or one dated ahead of the clock.
    if (age < 0 || age > cacheTimeInSeconds()) { startWithoutCache(); return; }
    const QJsonValue cached = cacheJson();
    if (cached.isUndefined()) { startWithoutCache(); return; }
    // Holds the request alive while the delegate and the block run, since either may release its
    // last other owner.
    auto keep = shared_from_this();
    // Must be set before the filter runs: it makes responseJSONObject() answer from the file and
    // stops the save, which would otherwise renew the file's age.
    m_dataFromCache = true;
    requestCompleteFilter();
    if (auto d = delegate()) d->requestFinished(*this);
    if (auto block = successCompletionBlock()) block(*this);
    clearCompletionBlock();
}

void QRNRequest::startWithoutCache() {
    QRNBaseRequest::start();
}

bool QRNRequest::isCacheVersionExpired() const {
    return cacheVersionFileContent() != cacheVersion();
}

QJsonValue QRNRequest::cacheJson() const {
    if (!m_cacheLoaded) {
        // Set before reading, so a failed read is remembered too and later calls stay Undefined
        // without touching the disk again.
        m_cacheLoaded = true;
        QFile f(cacheFilePath());
        if (f.open(QIODevice::ReadOnly)) {
            const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
            if (doc.isObject()) m_cacheJson = doc.object();
            else if (doc.isArray()) m_cacheJson = doc.array();
        }
    }
    return m_cacheJson;
}

QJsonValue QRNRequest::responseJSONObject() const {
    if (m_dataFromCache) return cacheJson();
    return QRNBaseRequest::responseJSONObject();
}

void QRNRequest::requestCompleteFilter() {
    QRNBaseRequest::requestCompleteFilter();
    saveJsonResponseToCacheFile(responseString());
}

void QRNRequest::saveJsonResponseToCacheFile(const QString& responseText) {
    if (cacheTimeInSeconds() <= 0 || m_dataFromCache || responseText.isNull()) return;
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file
    // whole.
    QSaveFile content(cacheFilePath());
    if (content.open(QIODevice::WriteOnly)) {
        content.write(responseText.toUtf8());
        content.commit();
    }
    QSaveFile version(cacheVersionFilePath());
    if (version.open(QIODevice::WriteOnly)) {
        version.write(QByteArray::number(cacheVersion()));
        version.commit();
    }
}

QString QRNRequest::cacheBasePath() const {
    QString path = platform::paths::library() + QStringLiteral("/LazyRequestCache");
    // Filters are chained: each receives the path the previous one returned.
    for (const auto& f : QRNNetworkConfig::sharedInstance().cacheDirPathFilters()) path = f->filterCacheDirPath(path, *this);
    QFileInfo info(path);
    // A plain file at this path would keep mkpath from creating the directory.
    if (info.exists() && !info.isDir()) QFile::remove(path);
    if (!QFileInfo(path).isDir()) {
        if (!QDir().mkpath(path)) qDebug("create cache directory failed, error = %s", qPrintable(path));
        else QRNNetworkPrivate::addDoNotBackupAttribute(path);
    }
    return path;
}

QString QRNRequest::cacheFileName() const {
    // Any part that differs gives another file name. Object keys are serialised in sorted order,
    // so the order of insertion doesn't matter.
    const QJsonValue arg = cacheFileNameFilterForRequestArgument(requestArgument());
    QString argText = QStringLiteral("(null)");
    if (arg.isObject()) argText = QString::fromUtf8(QJsonDocument(arg.toObject()).toJson(QJsonDocument::Compact));
    else if (arg.isArray()) argText = QString::fromUtf8(QJsonDocument(arg.toArray()).toJson(QJsonDocument::Compact));
    else if (!arg.isUndefined() && !arg.isNull()) argText = QRNNetworkPrivate::valueText(arg);
    const QString sensitive = cacheSensitiveData().isNull() ? QStringLiteral("(null)") : cacheSensitiveData();
    const QString text = QStringLiteral("Method:%1 Host:%2 Url:%3 Argument:%4 AppVersion:%5 Sensitive:%6")
                             .arg(requestMethod())
                             .arg(QRNNetworkConfig::sharedInstance().baseUrl(), requestUrl(), argText,
                                  QRNNetworkPrivate::appVersionString(), sensitive);
    return QRNNetworkPrivate::md5StringFromString(text);
}

QString QRNRequest::cacheFilePath() const { return cacheBasePath() + QLatin1Char('/') + cacheFileName(); }
QString QRNRequest::cacheVersionFilePath() const { return cacheFilePath() + QStringLiteral(".version"); }

qint64 QRNRequest::cacheVersionFileContent() const {
    QFile f(cacheVersionFilePath());
    // A missing or non-numeric version file counts as 0, which matches the default cacheVersion().
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().trimmed().toLongLong();
}

qint64 QRNRequest::cacheFileDuration(const QString& path) {
    QFileInfo info(path);
    if (!info.exists()) {
        qDebug("Error get attributes for file at %s", qPrintable(path));
        return -1;
    }
    return info.lastModified().secsTo(QDateTime::currentDateTime());
}
