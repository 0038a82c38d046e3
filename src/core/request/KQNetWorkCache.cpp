/*
 * Stores JSON values in an object cache that holds plain bytes, by wrapping each value in a
 * one-key JSON object on the way in and unwrapping it on the way out. Undefined stands for "no
 * entry" in both directions: storing it removes the key, and reading gives it for bytes that do
 * not parse.
 */
#include "core/request/KQNetWorkCache.h"

#include "core/request/QRNNetworkPrivate.h"
#include "core/storage/ObjectCache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

KQNetWorkCache::KQNetWorkCache(const QString& name, int memoryCountLimit, int diskCountLimit)
    : m_cache(std::make_unique<storage::ObjectCache>(name)) {
    m_cache->setMemoryCountLimit(memoryCountLimit);
    m_cache->setDiskCountLimit(diskCountLimit);
}

// Defined here, where ObjectCache is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
KQNetWorkCache::~KQNetWorkCache() = default;

bool KQNetWorkCache::containsObjectForKey(const QString& key) const { return m_cache->containsObjectForKey(key); }

QJsonValue KQNetWorkCache::objectForKey(const QString& key) const {
    // Stored as the compact JSON of {"v": value}, so that any JSON value round-trips.
    const QVariant stored = m_cache->objectForKey(key);
    if (stored.typeId() != QMetaType::QByteArray) return QJsonValue(QJsonValue::Undefined);
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toByteArray());
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("v"))) return QJsonValue(QJsonValue::Undefined);
    return doc.object().value(QStringLiteral("v"));
}

void KQNetWorkCache::setObject(const QJsonValue& object, const QString& key) {
    // JSON has no undefined, so nothing could be stored for it. Null is different: it is kept as
    // {"v":null} and reads back as null.
    if (object.isUndefined()) {
        m_cache->removeObjectForKey(key);
        return;
    }
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("v"), object}}).toJson(QJsonDocument::Compact);
    if (text.size() > QRNNetworkPrivate::kMaxCachedRecordBytes) return;   // an oversized record is never cached
    m_cache->setObject(text, key);
}

void KQNetWorkCache::removeObjectForKey(const QString& key) { m_cache->removeObjectForKey(key); }
void KQNetWorkCache::removeAllObjects() { m_cache->removeAllObjects(); }
