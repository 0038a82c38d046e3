/*
 * Keeps images at two levels behind one state object, which impl() hands out and replaces when the
 * home folder changes. A store fills memory first and then, if asked, the disk; a look-up that
 * misses memory reads the file, decodes it and puts the image back into memory. The state's lock
 * guards the memory level and the reading and writing of files. It is not recursive, so a method
 * that calls another one does so before taking it.
 */
#include "core/storage/KQImageCache.h"

#include "core/storage/ObjectCache.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"

#include <QBuffer>
#include <QCache>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <mutex>

struct KQImageCache::Impl {
    QString dir;
    std::mutex lock;
    // A 1000 x 1000 image at 4 bytes a pixel costs 4,000,000, so 16 of them fit into the
    // 67,108,864 allowed.
    QCache<QString, QImage> memory{64 * 1024 * 1024};   // cost: bytes of the decoded image
    QString path(const QString& key) const { return dir + u'/' + storage::ObjectCache::fileNameForKey(key); }
};

// Callers hold a shared pointer, so a state replaced after a change of home folder lives on until
// its last user is done.
std::shared_ptr<KQImageCache::Impl> KQImageCache::impl() const {
    static std::mutex m;
    static QString home;
    static std::shared_ptr<Impl> current;
    std::lock_guard<std::mutex> g(m);
    const QString h = platform::paths::home();
    if (!current || h != home) {
        home = h;
        current = std::make_shared<Impl>();
        current->dir = QDir(platform::paths::caches()).filePath(platform::bundle::identifier() + QStringLiteral("/ImageCache"));
    }
    return current;
}

KQImageCache& KQImageCache::sharedImageCache() {
    static KQImageCache cache;
    return cache;
}

QString KQImageCache::directory() const { return impl()->dir; }
QString KQImageCache::defaultCachePathForKey(const QString& key) const { return impl()->path(key); }

void KQImageCache::storeImage(const QImage& image, const QByteArray& bytes, const QString& key, bool toDisk) {
    if (key.isEmpty() || (image.isNull() && bytes.isEmpty())) return;
    auto d = impl();
    // With bytes only, the image is decoded from them; bytes that do not decode are kept at
    // neither level.
    QImage img = image.isNull() ? QImage::fromData(bytes) : image;
    if (img.isNull()) return;
    {
        std::lock_guard<std::mutex> g(d->lock);
        // QCache takes ownership, and would delete at once an object costing more than the whole
        // budget. Capping the cost lets such an image in, at the price of all the others.
        d->memory.insert(key, new QImage(img), int(qMin<qsizetype>(img.sizeInBytes(), 64 * 1024 * 1024)));
    }
    if (!toDisk) return;
    QByteArray data = bytes;
    if (data.isEmpty()) {
        QBuffer buf(&data);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
    }
    std::lock_guard<std::mutex> g(d->lock);
    QDir().mkpath(d->dir);
    // QSaveFile replaces the old file only on commit, so a short write leaves the previous picture
    // in place.
    QSaveFile f(d->path(key));
    if (f.open(QIODevice::WriteOnly) && f.write(data) == data.size()) f.commit();
}

QImage KQImageCache::imageFromMemoryCache(const QString& key) const {
    auto d = impl();
    std::lock_guard<std::mutex> g(d->lock);
    const QImage* i = d->memory.object(key);
    // Copied while the lock is held: the cache owns the pointer, and a later insert may delete it.
    return i ? *i : QImage();
}

QByteArray KQImageCache::diskDataForKey(const QString& key) const {
    auto d = impl();
    std::lock_guard<std::mutex> g(d->lock);
    QFile f(d->path(key));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QImage KQImageCache::imageFromDiskCache(const QString& key) const {
    const QByteArray data = diskDataForKey(key);
    if (data.isEmpty()) return QImage();
    QImage img = QImage::fromData(data);
    if (img.isNull()) return img;
    auto d = impl();
    std::lock_guard<std::mutex> g(d->lock);
    d->memory.insert(key, new QImage(img), int(qMin<qsizetype>(img.sizeInBytes(), 64 * 1024 * 1024)));
    return img;
}

QImage KQImageCache::imageFromCache(const QString& key) const {
    QImage i = imageFromMemoryCache(key);
    return i.isNull() ? imageFromDiskCache(key) : i;
}

bool KQImageCache::diskImageExistsWithKey(const QString& key) const {
    if (key.isEmpty()) return false;
    auto d = impl();
    return QFileInfo::exists(d->path(key));
}

void KQImageCache::queryDiskCacheForKey(const QString& key, std::function<void(const QImage&)> block) const {
    platform::dispatch::async_background([this, key, block = std::move(block)]() {
        const QImage i = imageFromDiskCache(key);
        // The block is also called on a miss, with a null image.
        if (block) block(i);
    });
}

void KQImageCache::removeImageForKey(const QString& key) {
    auto d = impl();
    std::lock_guard<std::mutex> g(d->lock);
    d->memory.remove(key);
    QFile::remove(d->path(key));
}

void KQImageCache::clearMemory() {
    auto d = impl();
    std::lock_guard<std::mutex> g(d->lock);
    d->memory.clear();
}

void KQImageCache::clearDisk() {
    auto d = impl();
    std::lock_guard<std::mutex> g(d->lock);
    QDir(d->dir).removeRecursively();
}
