/*
 * Answers picture requests from the image cache or over the network, and keeps what it downloads.
 * load() only converts to a pixmap what loadImage() delivers. Requests for an address already
 * being fetched wait in m_waiting and share one reply, whose handler stores the body and then
 * calls each waiting block. For promotion addresses the handler also passes the body to
 * KQCustomUrlProtocol, which stores it a second time under its own key.
 */
#include "core/storage/KQImageLoader.h"

#include "core/request/QRNNetworkAgent.h"
#include "core/request/QRNNetworkPrivate.h"
#include "core/storage/KQImageCache.h"
#include "core/upload/KQOssHelper.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <mutex>

namespace {
std::mutex g_hostLock;
QString g_imageHost;
}

bool KQImageLoader::isRemoteAddress(const QString& address) {
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

KQImageLoader::KQImageLoader(QObject* parent) : QObject(parent) {}

KQImageLoader& KQImageLoader::shared() {
    // Allocated once and never deleted, so no destructor runs for it at exit.
    static KQImageLoader* loader = new KQImageLoader();
    return *loader;
}

void KQImageLoader::install() { platform::ImageLoading::setShared(&shared()); }

void KQImageLoader::load(const QUrl& url, std::function<void(QPixmap)> done) {
    loadImage(url, [done = std::move(done)](const QImage& img) {
        if (done) done(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    });
}

void KQImageLoader::loadImage(const QUrl& url, std::function<void(const QImage&)> done) {
    const QString key = url.toString();
    KQImageCache& cache = KQImageCache::sharedImageCache();
    const QImage mem = cache.imageFromMemoryCache(key);
    // A memory hit and an unusable address end the same way, the latter with a null image. The
    // call is queued, as in the other early exits, so a block never runs before loadImage() has
    // returned.
    if (!mem.isNull() || !url.isValid() || url.isEmpty()) {
        QMetaObject::invokeMethod(this, [done, mem] { if (done) done(mem); }, Qt::QueuedConnection);
        return;
    }
    const QImage disk = cache.imageFromDiskCache(key);
    if (!disk.isNull()) {
        QMetaObject::invokeMethod(this, [done, disk] { if (done) done(disk); }, Qt::QueuedConnection);
        return;
    }
    // Only pictures on the network are fetched: an address from the server with another scheme
    // ("file:", "qrc:", "data:", ...) would have the network manager read it from this machine.
    if (!isRemoteAddress(key) || url.host().isEmpty()) {
        QMetaObject::invokeMethod(this, [done] { if (done) done(QImage()); }, Qt::QueuedConnection);
        return;
    }
    // One list per address: three calls made before the reply arrives give one download and three
    // blocks to call.
    auto& waiting = m_waiting[url];
    waiting.push_back(std::move(done));
    if (waiting.size() > 1) return;   // already on its way
    QNetworkRequest req(url);
    // Keeps the body out of the network manager's own cache, since the image cache stores it.
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // In milliseconds: a transfer that stalls for 30 seconds is aborted, and the waiting blocks
    // then get a null image.
    req.setTransferTimeout(30000);
    // Picture requests carry no credentials: redirects to other hosts (CDNs) are followed, never to a
    // less safe scheme. They go through the request agent's network manager (one connection pool
    // and one network thread for the whole app), with their own redirect rule.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = QRNNetworkAgent::sharedInstance().manager().get(req);
    QRNNetworkPrivate::limitReplySize(reply, QRNNetworkPrivate::maxDownloadBytes());
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, key] {
        reply->deleteLater();
        QImage img;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Tested before the reply's error, so that a refusal for size gets its own warning; the
        // image stays null.
        if (QRNNetworkPrivate::replyTooLarge(reply)) {
            qWarning("picture from %s refused: larger than %lld bytes", qPrintable(url.host()),
                     static_cast<long long>(QRNNetworkPrivate::maxDownloadBytes()));
        } else if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            const QByteArray body = QRNNetworkPrivate::replyBody(reply);
            img = QImage::fromData(body);
            // Only a body that decodes is stored, so an error page sent with status 200 is not
            // kept as a picture.
            if (!img.isNull()) KQImageCache::sharedImageCache().storeImage(img, body, key);
            if (KQCustomUrlProtocol::canInitWithRequest(url)) KQCustomUrlProtocol::storeFinishedBody(url, body);
        }
        // The list is taken out before the blocks run, so a block that asks for the same address
        // again starts a new request instead of changing the list being walked.
        const auto blocks = m_waiting.take(url);
        for (const auto& b : blocks) if (b) b(img);
    });
}

// ---- Promotion pictures ------------------------------------------------------------------------
void KQCustomUrlProtocol::setImageHost(const QString& hostAndPort) {
    std::lock_guard<std::mutex> g(g_hostLock);
    g_imageHost = hostAndPort;
}

QString KQCustomUrlProtocol::promotionPrefix() {
    QString host;
    {
        std::lock_guard<std::mutex> g(g_hostLock);
        host = g_imageHost;
    }
    if (host.isEmpty()) {
        const QUrl base(KQOssHelper::imageBaseUrl());
        // QUrl gives port -1 when the address names none, and then nothing is appended; port 8080
        // appends ":8080".
        host = base.host() + (base.port() > 0 ? QStringLiteral(":%1").arg(base.port()) : QString());
    }
    return QStringLiteral("http://") + host + QStringLiteral("/promotiondata");
}

bool KQCustomUrlProtocol::canInitWithRequest(const QUrl& url, bool marked) {
    if (marked) return false;
    // QUrl lower-cases the scheme when parsing, so "HTTP" passes too, while "https" is not
    // claimed.
    if (url.scheme() != QLatin1String("http")) return false;
    return url.toString().startsWith(promotionPrefix());
}

QString KQCustomUrlProtocol::cacheKeyForUrl(const QUrl& url) {
    const QString s = url.toString();
    // An empty address gives a null key, which storeImage() ignores; any other gives 32 hex
    // digits.
    if (s.isEmpty()) return QString();
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex());
}

bool KQCustomUrlProtocol::storeFinishedBody(const QUrl& url, const QByteArray& body) {
    if (body.isEmpty() || !url.toString().startsWith(promotionPrefix())) return false;
    // Decoded here so that the result tells whether the body was a picture.
    const QImage img = QImage::fromData(body);
    if (img.isNull()) return false;
    KQImageCache::sharedImageCache().storeImage(img, body, cacheKeyForUrl(url));
    return true;
}
