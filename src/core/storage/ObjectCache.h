#pragma once
// A memory-and-disk cache of archivable objects (anything a QVariant streams: bytes, maps, JSON)
// under string keys. Disk files are named by a hash of the key, never by the key itself.
// Safe for use from any thread; the block variants call back on a background thread.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace storage {

class ObjectCache {
public:
    // A cache at <caches>/<bundle identifier>/<name>. Instances with the same name share the disk
    // level (and see each other's entries); each instance has its own memory level.
    explicit ObjectCache(const QString& name);
    // A cache in the given folder.
    ObjectCache(const QString& name, const QString& directory);
    ~ObjectCache();
    ObjectCache(const ObjectCache&) = delete;
    ObjectCache& operator=(const ObjectCache&) = delete;

    // One process-wide instance per name (created on first use, for the current home folder).
    static std::shared_ptr<ObjectCache> shared(const QString& name);

    QString name() const;
    QString directory() const;
    // Limits: 0 means none. The disk limit drops the least recently written files.
    void setMemoryCountLimit(int count);
    void setDiskCountLimit(int count);
    int memoryCountLimit() const;
    int diskCountLimit() const;

    bool containsObjectForKey(const QString& key) const;
    QVariant objectForKey(const QString& key) const;   // invalid QVariant when absent or unreadable
    void setObject(const QVariant& object, const QString& key);   // an invalid object removes the key
    void removeObjectForKey(const QString& key);
    void removeAllObjects();
    bool memoryContains(const QString& key) const;
    bool diskContains(const QString& key) const;
    int diskCount() const;
    void clearMemory();

    // Asynchronous variants: return at once; the block runs later on a background thread.
    void containsObjectForKey(const QString& key, std::function<void(const QString&, bool)> block) const;
    void objectForKey(const QString& key, std::function<void(const QString&, const QVariant&)> block) const;
    void setObject(const QVariant& object, const QString& key, std::function<void()> block);
    void removeObjectForKey(const QString& key, std::function<void(const QString&)> block);
    void removeAllObjectsWithBlock(std::function<void()> block);
    void removeAllObjectsWithProgressBlock(std::function<void(int removed, int total)> progress,
                                           std::function<void(bool error)> end);

    // The file name for a key (hex SHA-256 of its UTF-8 bytes).
    static QString fileNameForKey(const QString& key);

private:
    struct Impl;
    std::shared_ptr<Impl> d;
};

} // namespace storage
