#pragma once
// Small values under string ids in "KQKeyValueStore.db" (Documents), table "KQKeyValueTable".
// Numbers and strings are stored as the JSON text of a one-element array, objects as their own
// JSON text. Never reports errors: a failed write keeps the previous row, a failed read is empty.
// Synchronous and serialised; callable from any thread.
#include <QJsonValue>
#include <QString>
#include <optional>

namespace db { class DatabaseQueue; }

class KQKeyValueStore {
public:
    static KQKeyValueStore& sharedInstance();   // follows the current home folder (tests)

    void putNumber(double number, const QString& objectId);
    void putString(const QString& string, const QString& objectId);   // a null string is ignored
    void putObject(const QJsonValue& object, const QString& objectId); // array or object only

    std::optional<double> getNumberById(const QString& objectId) const;
    std::optional<QString> getStringById(const QString& objectId) const;
    QJsonValue getObjectById(const QString& objectId) const;   // Undefined when absent or unreadable
    void deleteObjectById(const QString& objectId);

    QString tableName() const { return m_tableName; }
    void setTableName(const QString& name) { m_tableName = name; }
    db::DatabaseQueue& store() const;

private:
    KQKeyValueStore() = default;
    bool putText(const QString& json, const QString& objectId);
    QJsonValue readValue(const QString& objectId) const;
    void ensureTable() const;
    QString m_tableName = QStringLiteral("KQKeyValueTable");
};
