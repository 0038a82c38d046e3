#pragma once
// The image cache: decoded images in memory, the original bytes on disk (files named by a hash of
// the key). Keys are image addresses (or their MD5 for promotion pictures). Thread-safe.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

class KQImageCache {
public:
    static KQImageCache& sharedImageCache();   // <caches>/<bundle id>/ImageCache, follows the home folder

    // Stores the image; with bytes, those are what the disk keeps (else the image as PNG).
    void storeImage(const QImage& image, const QByteArray& bytes, const QString& key, bool toDisk = true);
    QImage imageFromMemoryCache(const QString& key) const;
    QImage imageFromDiskCache(const QString& key) const;         // also fills the memory level
    QImage imageFromCache(const QString& key) const;             // memory, then disk
    bool diskImageExistsWithKey(const QString& key) const;
    QByteArray diskDataForKey(const QString& key) const;
    // Asynchronous disk look-up; the block runs on a background thread.
    void queryDiskCacheForKey(const QString& key, std::function<void(const QImage&)> block) const;
    void removeImageForKey(const QString& key);
    void clearMemory();
    void clearDisk();
    QString defaultCachePathForKey(const QString& key) const;
    QString directory() const;

private:
    KQImageCache() = default;
    struct Impl;
    std::shared_ptr<Impl> impl() const;
};
