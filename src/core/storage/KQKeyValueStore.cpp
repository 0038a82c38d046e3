/*
 * Keeps JSON texts in one SQLite table, one row per id. Each read or write goes through store(),
 * which opens the database on first use, reopens it when the home folder changes and makes sure
 * the table exists. The put methods turn their value into text for putText(), and the get methods
 * parse it back through readValue(). The open queue is shared state behind a function-local
 * static.
 */
#include "core/storage/KQKeyValueStore.h"

#include "core/db/Database.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <mutex>

namespace {
struct Shared {
    std::mutex lock;
    QString home;
    std::unique_ptr<db::DatabaseQueue> queue;
    // Queues of earlier home folders are closed but not destroyed, because store() hands out plain
    // references that a caller may still hold.
    std::vector<std::unique_ptr<db::DatabaseQueue>> retired;
};
Shared& storeState() {
    static Shared s;
    return s;
}
} // namespace

KQKeyValueStore& KQKeyValueStore::sharedInstance() {
    static KQKeyValueStore store;
    return store;
}

db::DatabaseQueue& KQKeyValueStore::store() const {
    Shared& s = storeState();
    std::lock_guard<std::mutex> g(s.lock);
    const QString home = platform::paths::home();
    if (!s.queue || s.home != home) {
        if (s.queue) {
            s.queue->close();
            s.retired.push_back(std::move(s.queue));
        }
        s.home = home;
        s.queue = std::make_unique<db::DatabaseQueue>(QDir(platform::paths::documents()).filePath(QStringLiteral("KQKeyValueStore.db")));
    }
    // Per connection: a damaged file replaced by a fresh one needs the table again.
    s.queue->inDatabase([&](db::Database& d) {
        // Readiness is asked for by table name, so after setTableName() the next call creates the
        // new table. It is recorded only once the statement has succeeded, so a failure is tried
        // again on the next access.
        if (d.isTableReady(m_tableName)) return;
        if (d.executeStatements(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id TEXT NOT NULL, json TEXT NOT NULL, "
                                               "createdTime TEXT NOT NULL, PRIMARY KEY(id))").arg(db::quoteIdentifier(m_tableName))))
            d.setTableReady(m_tableName);
    });
    return *s.queue;
}

bool KQKeyValueStore::putText(const QString& json, const QString& objectId) {
    // Only a null id is refused; an empty one is an ordinary key.
    if (objectId.isNull()) return false;
    bool ok = false;
    store().inDatabase([&](db::Database& d) {
        // REPLACE drops a row with the same id first, so an id never has two rows and createdTime
        // is that of the latest write. The table name is quoted into the text because SQL
        // parameters can stand only for values.
        ok = d.executeUpdate(QStringLiteral("REPLACE INTO %1 (id, json, createdTime) VALUES (?, ?, ?)").arg(db::quoteIdentifier(m_tableName)),
                             {objectId, json, platform::Clock::secondsSince1970()});
    });
    return ok;
}

void KQKeyValueStore::putNumber(double number, const QString& objectId) {
    // QJsonDocument takes only an array or object at the top, hence the wrapping: 5 is stored as
    // [5]. NaN and infinity become [null], which getNumberById() reports as absent.
    putText(QString::fromUtf8(QJsonDocument(QJsonArray{number}).toJson(QJsonDocument::Compact)), objectId);
}

void KQKeyValueStore::putString(const QString& string, const QString& objectId) {
    if (string.isNull()) return;
    putText(QString::fromUtf8(QJsonDocument(QJsonArray{string}).toJson(QJsonDocument::Compact)), objectId);
}

void KQKeyValueStore::putObject(const QJsonValue& object, const QString& objectId) {
    // Any other kind of value writes nothing and leaves an existing row as it was.
    if (object.isObject()) putText(QString::fromUtf8(QJsonDocument(object.toObject()).toJson(QJsonDocument::Compact)), objectId);
    else if (object.isArray()) putText(QString::fromUtf8(QJsonDocument(object.toArray()).toJson(QJsonDocument::Compact)), objectId);
}

QJsonValue KQKeyValueStore::readValue(const QString& objectId) const {
    QString text;
    bool found = false;
    store().inDatabase([&](db::Database& d) {
        db::ResultSet rs = d.executeQuery(QStringLiteral("SELECT json FROM %1 WHERE id = ? LIMIT 1").arg(db::quoteIdentifier(m_tableName)),
                                          {objectId});
        if (rs.next()) { text = rs.stringForColumn(QStringLiteral("json")); found = true; }
    });
    if (!found) return QJsonValue(QJsonValue::Undefined);
    // Any JSON value is accepted on reading: wrap it so that scalars parse too.
    QJsonParseError err{};
    // A stored [5] becomes [[5]], whose only element is [5]; a bare 5 becomes [5] and yields 5.
    // Empty text gives an array of size 0 and "1,2" one of size 2, and both count as unreadable.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &err);
    if (err.error != QJsonParseError::NoError || doc.array().size() != 1) return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

// Undoes the wrapping of putNumber(): [5] gives 5, while ["5"], [] and an object give nothing. No
// conversion between text and number takes place.
std::optional<double> KQKeyValueStore::getNumberById(const QString& objectId) const {
    const QJsonValue v = readValue(objectId);
    if (!v.isArray() || v.toArray().isEmpty()) return std::nullopt;
    const QJsonValue e = v.toArray().at(0);
    if (!e.isDouble()) return std::nullopt;
    return e.toDouble();
}

std::optional<QString> KQKeyValueStore::getStringById(const QString& objectId) const {
    const QJsonValue v = readValue(objectId);
    if (!v.isArray() || v.toArray().isEmpty()) return std::nullopt;
    const QJsonValue e = v.toArray().at(0);
    if (!e.isString()) return std::nullopt;
    return e.toString();
}

// The value comes back as stored, so an id written by putNumber() yields the one-element array,
// not the number.
QJsonValue KQKeyValueStore::getObjectById(const QString& objectId) const { return readValue(objectId); }

void KQKeyValueStore::deleteObjectById(const QString& objectId) {
    store().inDatabase([&](db::Database& d) {
        d.executeUpdate(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(db::quoteIdentifier(m_tableName)), {objectId});
    });
}
