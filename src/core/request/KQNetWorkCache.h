#pragma once
#include <QJsonValue>
#include <QString>
#include <memory>

namespace storage { class ObjectCache; }

// The response cache of requests: the object cache named "NetWorkCache" with JSON values. Each
// instance has its own memory level (at most 50 entries); all share the disk level (at most 100
// entries), which survives relaunches. Safe for use from several threads.
class KQNetWorkCache {
public:
    explicit KQNetWorkCache(const QString& name = QStringLiteral("NetWorkCache"), int memoryCountLimit = 50,
                            int diskCountLimit = 100);
    ~KQNetWorkCache();

    bool containsObjectForKey(const QString& key) const;
    QJsonValue objectForKey(const QString& key) const;   // undefined when absent or unreadable
    void setObject(const QJsonValue& object, const QString& key);
    void removeObjectForKey(const QString& key);
    void removeAllObjects();
    storage::ObjectCache& objectCache() { return *m_cache; }

private:
    std::unique_ptr<storage::ObjectCache> m_cache;
};
