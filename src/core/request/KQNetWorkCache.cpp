#include "core/request/KQNetWorkCache.h"

#include "platform/foundation/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// One lock per disk store name: every cache object of that name shares the files.
QMutex& diskLock(const QString& name) {
    static QMutex guard;
    static QHash<QString, QMutex*> locks;
    QMutexLocker l(&guard);
    auto it = locks.find(name);
    if (it == locks.end()) it = locks.insert(name, new QMutex());
    return **it;
}
} // namespace

KQNetWorkCache::KQNetWorkCache(const QString& name, int memoryCountLimit, int diskCountLimit)
    : m_name(name), m_memoryLimit(memoryCountLimit), m_diskLimit(diskCountLimit) {}

QString KQNetWorkCache::diskPath() const {
    return platform::paths::caches() + QLatin1Char('/') + m_name;
}

QString KQNetWorkCache::fileFor(const QString& key) const {
    const QByteArray hashed = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    return diskPath() + QLatin1Char('/') + QString::fromLatin1(hashed) + QStringLiteral(".json");
}

void KQNetWorkCache::touch(const QString& key, const QJsonValue& value) const {
    m_memoryOrder.removeOne(key);
    m_memoryOrder.append(key);
    m_memory.insert(key, value);
    while (m_memoryOrder.size() > m_memoryLimit) m_memory.remove(m_memoryOrder.takeFirst());
}

bool KQNetWorkCache::containsObjectForKey(const QString& key) const {
    {
        QMutexLocker l(&m_memoryLock);
        if (m_memory.contains(key)) return true;
    }
    QMutexLocker d(&diskLock(m_name));
    return QFileInfo::exists(fileFor(key));
}

QJsonValue KQNetWorkCache::objectForKey(const QString& key) const {
    {
        QMutexLocker l(&m_memoryLock);
        auto it = m_memory.constFind(key);
        if (it != m_memory.constEnd()) {
            const QJsonValue v = *it;
            touch(key, v);
            return v;
        }
    }
    QByteArray bytes;
    {
        QMutexLocker d(&diskLock(m_name));
        QFile f(fileFor(key));
        if (!f.open(QIODevice::ReadOnly)) return QJsonValue(QJsonValue::Undefined);
        bytes = f.readAll();
    }
    // Stored as {"k": key, "v": value} so that the value may be any JSON value.
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonObject wrapper = doc.object();
    if (!doc.isObject() || wrapper.value(QStringLiteral("k")).toString() != key || !wrapper.contains(QStringLiteral("v")))
        return QJsonValue(QJsonValue::Undefined);
    const QJsonValue v = wrapper.value(QStringLiteral("v"));
    QMutexLocker l(&m_memoryLock);
    touch(key, v);
    return v;
}

void KQNetWorkCache::setObject(const QJsonValue& object, const QString& key) {
    if (object.isUndefined()) { removeObjectForKey(key); return; }
    {
        QMutexLocker l(&m_memoryLock);
        touch(key, object);
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("k"), key}, {QStringLiteral("v"), object}})
                                 .toJson(QJsonDocument::Compact);
    QMutexLocker d(&diskLock(m_name));
    QDir().mkpath(diskPath());
    QSaveFile f(fileFor(key));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        f.commit();
    }
    // Count limit of the disk level: the least recently written entries leave first.
    QDir dir(diskPath());
    const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (qsizetype i = 0; i < files.size() - m_diskLimit; ++i) QFile::remove(files.at(i).absoluteFilePath());
}

void KQNetWorkCache::removeObjectForKey(const QString& key) {
    {
        QMutexLocker l(&m_memoryLock);
        m_memory.remove(key);
        m_memoryOrder.removeOne(key);
    }
    QMutexLocker d(&diskLock(m_name));
    QFile::remove(fileFor(key));
}

void KQNetWorkCache::removeAllObjects() {
    {
        QMutexLocker l(&m_memoryLock);
        m_memory.clear();
        m_memoryOrder.clear();
    }
    QMutexLocker d(&diskLock(m_name));
    QDir(diskPath()).removeRecursively();
}
