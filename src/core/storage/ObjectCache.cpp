/*
 * Stores QVariant values in memory and as one file per key, under a folder chosen by the cache's
 * name. Reads try memory first and copy a disk hit back into it; writes and removals go to both
 * levels. The public methods forward to Impl, either directly or, in the overloads with a block,
 * from a background task. Memory has a lock per cache, whereas the disk lock is shared by all
 * caches on the same folder, and no method holds both at once.
 */
#include "core/storage/ObjectCache.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"

#include <QCache>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <mutex>

namespace storage {

namespace {
// One lock per folder, so that instances sharing a disk level do not trip over each other.
std::shared_ptr<std::mutex> diskLockFor(const QString& dir) {
    static std::mutex guard;
    static QHash<QString, std::weak_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> g(guard);
    // The table holds weak pointers, so a lock lives just as long as some cache uses its folder;
    // an expired entry is replaced by a new lock.
    auto existing = locks.value(dir).lock();
    if (existing) return existing;
    auto m = std::make_shared<std::mutex>();
    locks.insert(dir, m);
    return m;
}
constexpr quint32 kMagic = 0x4b514f43;   // file header of a cache entry
}

// Held by shared pointer, so that background tasks can keep it alive by themselves. Methods ending
// in "Locked" expect the caller to hold diskLock already.
struct ObjectCache::Impl {
    QString name;
    QString dir;
    mutable std::mutex memLock;
    QCache<QString, QVariant> memory;
    int memoryLimit = 0;
    int diskLimit = 0;
    std::shared_ptr<std::mutex> diskLock;

    QString filePath(const QString& key) const { return dir + u'/' + fileNameForKey(key); }

    QVariant readDisk(const QString& key) const {
        std::lock_guard<std::mutex> g(*diskLock);
        QFile f(filePath(key));
        if (!f.open(QIODevice::ReadOnly)) return QVariant();
        QDataStream in(&f);
        // Fixes the stream format, so files stay readable when the program is built with a later
        // Qt. It must match the version set in writeDisk().
        in.setVersion(QDataStream::Qt_6_0);
        quint32 magic = 0;
        QString storedKey;
        QVariant value;
        in >> magic >> storedKey >> value;
        // A truncated file, one with another header or one written for a different key counts as a
        // miss, not as an error.
        if (in.status() != QDataStream::Ok || magic != kMagic || storedKey != key) return QVariant();
        return value;
    }
    bool writeDisk(const QString& key, const QVariant& value) {
        std::lock_guard<std::mutex> g(*diskLock);
        QDir().mkpath(dir);
        QSaveFile f(filePath(key));
        if (!f.open(QIODevice::WriteOnly)) return false;
        QDataStream out(&f);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << key << value;
        // Without a commit QSaveFile discards what was written, so a failure here leaves the
        // previous file of this key intact.
        if (out.status() != QDataStream::Ok || !f.commit()) return false;
        // Done after the commit so that the new file is counted, and under the lock already held.
        trimDiskLocked();
        return true;
    }
    void trimDiskLocked() {
        // Zero or a negative limit means that files are not counted at all.
        if (diskLimit <= 0) return;
        QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
        if (files.size() <= diskLimit) return;
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return a.lastModified() < b.lastModified();
        });
        // Sorted oldest first, so with 5 files and a limit of 3 the ones at 0 and 1 go. Age is the
        // time of writing: reading an entry does not protect it.
        for (qsizetype i = 0; i < files.size() - diskLimit; ++i) QFile::remove(files[i].absoluteFilePath());
    }
    void removeDisk(const QString& key) {
        std::lock_guard<std::mutex> g(*diskLock);
        QFile::remove(filePath(key));
    }
    void memoryInsert(const QString& key, const QVariant& value) {
        std::lock_guard<std::mutex> g(memLock);
        // Every entry costs 1, which makes the maximum cost of the QCache a limit on the number of
        // entries. The cache owns the new object.
        memory.insert(key, new QVariant(value), 1);
    }
    bool memoryHas(const QString& key) {
        std::lock_guard<std::mutex> g(memLock);
        return memory.contains(key);
    }
    bool diskHas(const QString& key) {
        std::lock_guard<std::mutex> g(*diskLock);
        return QFileInfo::exists(filePath(key));
    }
    bool contains(const QString& key) { return memoryHas(key) || diskHas(key); }
    QVariant object(const QString& key) {
        {
            std::lock_guard<std::mutex> g(memLock);
            // The look-up also marks the entry as recently used. The value is copied under the
            // lock because the cache may delete its object afterwards.
            if (const QVariant* v = memory.object(key)) return *v;
        }
        const QVariant v = readDisk(key);
        // An invalid value stands for a miss, so it is not put into memory.
        if (v.isValid()) memoryInsert(key, v);
        return v;
    }
    void remove(const QString& key) {
        {
            std::lock_guard<std::mutex> g(memLock);
            memory.remove(key);
        }
        removeDisk(key);
    }
    void set(const QVariant& object, const QString& key) {
        // Storing an invalid value means removal, since readers could not tell it from a missing
        // entry.
        if (!object.isValid()) { remove(key); return; }
        // Memory comes first, so other threads can already read the new value while the file is
        // being written.
        memoryInsert(key, object);
        writeDisk(key, object);
    }
    void clearMemory() {
        std::lock_guard<std::mutex> g(memLock);
        memory.clear();
    }
    void removeAll() {
        clearMemory();
        std::lock_guard<std::mutex> g(*diskLock);
        QDir(dir).removeRecursively();
    }
};

QString ObjectCache::fileNameForKey(const QString& key) {
    // 64 hex digits whatever the key, so long keys or keys with slashes still give a valid file
    // name. KQImageCache names its files with it too: a change here would lose sight of the
    // existing files of both.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

ObjectCache::ObjectCache(const QString& name)
    : ObjectCache(name, QDir(platform::paths::caches()).filePath(platform::bundle::identifier() + u'/' + name)) {}

ObjectCache::ObjectCache(const QString& name, const QString& directory) : d(std::make_shared<Impl>()) {
    d->name = name;
    // Different spellings of a folder must end up as one text, because the lock is looked up by
    // it: "a/b/" and "a/./b" both become "a/b".
    d->dir = QDir::cleanPath(directory);
    // QCache starts with a maximum cost of 100, which would act as a limit of 100 entries.
    d->memory.setMaxCost(std::numeric_limits<int>::max());
    d->diskLock = diskLockFor(d->dir);
}
ObjectCache::~ObjectCache() = default;

std::shared_ptr<ObjectCache> ObjectCache::shared(const QString& name) {
    static std::mutex m;
    static QHash<QString, std::shared_ptr<ObjectCache>> caches;
    std::lock_guard<std::mutex> g(m);
    // The home folder is part of the id, so the same name gives a different cache after the home
    // changes. Entries are not removed from the table, so each shared cache lives until the
    // program ends.
    const QString id = platform::paths::home() + u'\n' + name;
    auto c = caches.value(id);
    if (!c) {
        c = std::make_shared<ObjectCache>(name);
        caches.insert(id, c);
    }
    return c;
}

QString ObjectCache::name() const { return d->name; }
QString ObjectCache::directory() const { return d->dir; }
void ObjectCache::setMemoryCountLimit(int count) {
    std::lock_guard<std::mutex> g(d->memLock);
    d->memoryLimit = count;
    // Zero or less lifts the limit. Lowering it drops surplus entries at once, the least recently
    // used first.
    d->memory.setMaxCost(count > 0 ? count : std::numeric_limits<int>::max());
}
void ObjectCache::setDiskCountLimit(int count) {
    d->diskLimit = count;
    // trimDiskLocked() needs the folder's lock; the new limit is applied to the existing files
    // right away, not at the next write.
    std::lock_guard<std::mutex> g(*d->diskLock);
    d->trimDiskLocked();
}
int ObjectCache::memoryCountLimit() const { return d->memoryLimit; }
int ObjectCache::diskCountLimit() const { return d->diskLimit; }

bool ObjectCache::memoryContains(const QString& key) const { return d->memoryHas(key); }
bool ObjectCache::diskContains(const QString& key) const { return d->diskHas(key); }
int ObjectCache::diskCount() const {
    std::lock_guard<std::mutex> g(*d->diskLock);
    return int(QDir(d->dir).entryList(QDir::Files | QDir::NoDotAndDotDot).size());
}
bool ObjectCache::containsObjectForKey(const QString& key) const { return d->contains(key); }
QVariant ObjectCache::objectForKey(const QString& key) const { return d->object(key); }
void ObjectCache::setObject(const QVariant& object, const QString& key) { d->set(object, key); }
void ObjectCache::removeObjectForKey(const QString& key) { d->remove(key); }
void ObjectCache::clearMemory() { d->clearMemory(); }
void ObjectCache::removeAllObjects() { d->removeAll(); }

// The blocks hold the cache's state, not the front object, so they may outlive it.
void ObjectCache::containsObjectForKey(const QString& key, std::function<void(const QString&, bool)> block) const {
    // The block receives the key along with the result, so one function can serve several
    // requests.
    platform::dispatch::async_background([impl = d, key, block = std::move(block)]() {
        const bool has = impl->contains(key);
        if (block) block(key, has);
    });
}
void ObjectCache::objectForKey(const QString& key, std::function<void(const QString&, const QVariant&)> block) const {
    platform::dispatch::async_background([impl = d, key, block = std::move(block)]() {
        const QVariant v = impl->object(key);
        if (block) block(key, v);
    });
}
void ObjectCache::setObject(const QVariant& object, const QString& key, std::function<void()> block) {
    platform::dispatch::async_background([impl = d, object, key, block = std::move(block)]() {
        impl->set(object, key);
        if (block) block();
    });
}
void ObjectCache::removeObjectForKey(const QString& key, std::function<void(const QString&)> block) {
    platform::dispatch::async_background([impl = d, key, block = std::move(block)]() {
        impl->remove(key);
        if (block) block(key);
    });
}
void ObjectCache::removeAllObjectsWithBlock(std::function<void()> block) {
    platform::dispatch::async_background([impl = d, block = std::move(block)]() {
        impl->removeAll();
        if (block) block();
    });
}
// Deletes file by file so that progress can be reported, and leaves the folder itself, unlike
// removeAll(). Both blocks run while the folder's lock is held, so neither may wait for a disk
// operation on the same folder.
void ObjectCache::removeAllObjectsWithProgressBlock(std::function<void(int, int)> progress, std::function<void(bool)> end) {
    auto impl = d;
    platform::dispatch::async_background([impl, progress = std::move(progress), end = std::move(end)]() {
        {
            std::lock_guard<std::mutex> g(impl->memLock);
            impl->memory.clear();
        }
        std::lock_guard<std::mutex> g(*impl->diskLock);
        const QFileInfoList files = QDir(impl->dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
        // Counted once before deleting. With 3 files of which the second cannot be removed,
        // progress gets (1, 3), (1, 3), (2, 3) and end gets true; with no files, only end is
        // called, with false.
        const int total = int(files.size());
        bool error = false;
        int removed = 0;
        for (const QFileInfo& f : files) {
            if (QFile::remove(f.absoluteFilePath())) ++removed; else error = true;
            if (progress) progress(removed, total);
        }
        if (end) end(error);
    });
}

} // namespace storage
