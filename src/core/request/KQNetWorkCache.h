#pragma once
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <QHash>
#include <QStringList>

// The response cache of requests: a memory level per cache object and a disk level shared by every
// object of the same name (it survives relaunches). Safe for use from several threads.
// Keys are hashed before they name a file, so any key is safe.
class KQNetWorkCache {
public:
    explicit KQNetWorkCache(const QString& name = QStringLiteral("NetWorkCache"), int memoryCountLimit = 50,
                            int diskCountLimit = 100);

    bool containsObjectForKey(const QString& key) const;
    QJsonValue objectForKey(const QString& key) const;   // undefined when absent or unreadable
    void setObject(const QJsonValue& object, const QString& key);
    void removeObjectForKey(const QString& key);
    void removeAllObjects();

    QString name() const { return m_name; }
    QString diskPath() const;   // <caches>/<name>
    int memoryCountLimit() const { return m_memoryLimit; }
    int diskCountLimit() const { return m_diskLimit; }

private:
    QString fileFor(const QString& key) const;
    QString m_name;
    int m_memoryLimit;
    int m_diskLimit;
    mutable QMutex m_memoryLock;
    mutable QHash<QString, QJsonValue> m_memory;
    mutable QStringList m_memoryOrder;   // least recently used first
    void touch(const QString& key, const QJsonValue& value) const;
};
