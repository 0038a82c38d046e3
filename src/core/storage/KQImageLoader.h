#pragma once
// Loads images by address for the screens: memory cache, then disk cache, then the network.
// Installed into the platform's image views (platform::ImageLoading) by install().
// Promotion pictures (plain HTTP under "<image host>/promotiondata") are also kept under the MD5
// of their address, so that others can find them by address without a second download.
#include "platform/ui/views/ImageView.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <functional>

class KQImageLoader : public QObject, public platform::ImageLoading {
    Q_OBJECT
public:
    static KQImageLoader& shared();
    // Makes the shared loader the one of every image view.
    static void install();

    // True for an address the loader fetches from the network (http or https), false for a key of
    // the local image cache.
    static bool isRemoteAddress(const QString& address);

    void load(const QUrl& url, std::function<void(QPixmap)> done) override;
    // The same with the decoded image; the block runs on the main thread (null image on failure).
    void loadImage(const QUrl& url, std::function<void(const QImage&)> done);

private:
    explicit KQImageLoader(QObject* parent = nullptr);
    QHash<QUrl, QList<std::function<void(const QImage&)>>> m_waiting;
};

// The promotion-picture hook: which requests it claims and the cache key of a claimed picture.
class KQCustomUrlProtocol {
public:
    static constexpr const char* kMarkerProperty = "KQActivityPictureKey";
    static QString promotionPrefix();   // "http://" + image host + "/promotiondata"
    static void setImageHost(const QString& hostAndPort);   // a build setting; tests set it
    // Claimed: scheme exactly "http", under the prefix, and not yet marked.
    static bool canInitWithRequest(const QUrl& url, bool marked = false);
    static QString cacheKeyForUrl(const QUrl& url);   // MD5 of the absolute address
    // Keeps the body of a finished claimed request in the image cache (not when empty or not an image).
    static bool storeFinishedBody(const QUrl& url, const QByteArray& body);
};
