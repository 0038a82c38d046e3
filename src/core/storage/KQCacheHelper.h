#pragma once
// The app's general object cache (voice recordings of the chat and follow-up screens), memory and
// disk, at <caches>/<bundle identifier>/KQCacheHelper. No count, size or age limit.
// Other named caches (e.g. the response cache "NetWorkCache") are storage::ObjectCache instances:
//   auto cache = storage::ObjectCache::shared("NetWorkCache");   // or an own instance per request
#include "core/storage/ObjectCache.h"

class KQCacheHelper {
public:
    static KQCacheHelper& sharedInstance();   // follows the current home folder (tests)

    bool containsObjectForKey(const QString& key) const { return globalCache()->containsObjectForKey(key); }
    QVariant objectForKey(const QString& key) const { return globalCache()->objectForKey(key); }
    void setObject(const QVariant& object, const QString& key) { globalCache()->setObject(object, key); }
    void removeObjectForKey(const QString& key) { globalCache()->removeObjectForKey(key); }
    void removeAllObjects() { globalCache()->removeAllObjects(); }

    void containsObjectForKey(const QString& key, std::function<void(const QString&, bool)> block) const {
        globalCache()->containsObjectForKey(key, std::move(block));
    }
    void objectForKey(const QString& key, std::function<void(const QString&, const QVariant&)> block) const {
        globalCache()->objectForKey(key, std::move(block));
    }
    void setObject(const QVariant& object, const QString& key, std::function<void()> block) {
        globalCache()->setObject(object, key, std::move(block));
    }
    void removeObjectForKey(const QString& key, std::function<void(const QString&)> block) {
        globalCache()->removeObjectForKey(key, std::move(block));
    }
    void removeAllObjectsWithBlock(std::function<void()> block) { globalCache()->removeAllObjectsWithBlock(std::move(block)); }
    void removeAllObjectsWithProgressBlock(std::function<void(int, int)> progress, std::function<void(bool)> end) {
        globalCache()->removeAllObjectsWithProgressBlock(std::move(progress), std::move(end));
    }

    std::shared_ptr<storage::ObjectCache> globalCache() const;
    void setGlobalCache(std::shared_ptr<storage::ObjectCache> cache);

private:
    KQCacheHelper() = default;
    mutable std::shared_ptr<storage::ObjectCache> m_override;
};
