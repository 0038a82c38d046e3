/*
 * Chooses the cache behind the helper's calls: the one given to setGlobalCache while it is
 * non-null, otherwise the shared ObjectCache, looked up anew each time so a changed home folder
 * takes effect.
 */
#include "core/storage/KQCacheHelper.h"

#include <mutex>

namespace { std::mutex g_lock; }

KQCacheHelper& KQCacheHelper::sharedInstance() {
    static KQCacheHelper helper;
    return helper;
}

std::shared_ptr<storage::ObjectCache> KQCacheHelper::globalCache() const {
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (m_override) return m_override;
    }
    return storage::ObjectCache::shared(QStringLiteral("KQCacheHelper"));
}

void KQCacheHelper::setGlobalCache(std::shared_ptr<storage::ObjectCache> cache) {
    std::lock_guard<std::mutex> g(g_lock);
    m_override = std::move(cache);
}
