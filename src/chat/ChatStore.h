#pragma once
// Storage of the message-centre records: rows are unique per owner and id. The tables have no
// primary key of their own (a message id alone would let one user's copy replace another's on a
// shared device); a unique index on (id column, "currentUserId") carries the rule and every save is
// an insert-or-replace against it.
#include "core/db/Database.h"
#include "core/model/Model.h"
#include "core/model/Store.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace chatstore {

namespace detail {
QString uniqueIndexSql(const QString& table, const QString& idColumn);
QString replaceSql(const QString& table, const QStringList& columns);

template <typename T> bool ready(db::Database& d, const QString& idColumn) {
    const QString key = T::table().tableName() + QStringLiteral("#unique");
    if (d.isTableReady(key)) return true;
    bool ok = false;
    // Creates the table through the model layer (same connection; the queue is re-entrant).
    ok = model::Store::ensureTable<T>();
    if (!ok) return false;
    d.executeStatements(uniqueIndexSql(T::table().tableName(), idColumn));
    d.setTableReady(key);
    return true;
}

template <typename T> bool insertReplacing(db::Database& d, const T& m) {
    const model::ModelTable<T>& t = T::table();
    static const QString sql = [&t] {
        QStringList cols;
        for (int i = 0; i < t.columnCount(); ++i) cols << t.columnField(i).column;
        return replaceSql(t.tableName(), cols);
    }();
    db::Statement& st = d.cachedStatement(&t, 40, sql);
    if (!st.isValid()) return false;
    const int n = t.columnCount();
    for (int i = 0; i < n; ++i) t.columnField(i).ops->bind(m, st, i + 1);
    const bool ok = st.execute();
    st.reset();
    return ok;
}
} // namespace detail

// Ensures the table and its unique (id, owner) index.
template <typename T> bool ensure(const QString& idColumn) {
    bool ok = false;
    model::Store::queue().inDatabase([&](db::Database& d) { ok = detail::ready<T>(d, idColumn); });
    return ok;
}

// Insert-or-replace on (id, owner).
template <typename T> bool save(const T& m, const QString& idColumn) {
    bool ok = false;
    model::Store::queue().inDatabase([&](db::Database& d) {
        if (detail::ready<T>(d, idColumn)) ok = detail::insertReplacing(d, m);
    });
    return ok;
}

// All in one transaction; nothing is kept when one fails.
template <typename T> bool saveAll(const QList<T>& list, const QString& idColumn) {
    bool ok = true;
    model::Store::queue().inTransaction([&](db::Database& d, bool& rollback) {
        if (!detail::ready<T>(d, idColumn)) { ok = false; rollback = true; return; }
        for (const T& m : list) if (!detail::insertReplacing(d, m)) { ok = false; break; }
        rollback = !ok;
    });
    return ok;
}

// The signed-in user's id from any thread, right from the moment the user changes: the session on
// the main thread, the session's stored user id elsewhere (the session object is main-thread only).
QString currentUser();

// Maps the objects of a JSON array with a model's server mapping (T::fromServerJson(value, &ok));
// anything that is not an array gives an empty list, elements that are not objects are skipped.
template <typename T> QList<T> mapServerArray(const QJsonValue& value) {
    QList<T> out;
    if (!value.isArray()) return out;
    for (const QJsonValue& v : value.toArray()) {
        bool ok = false;
        T m = T::fromServerJson(v, &ok);
        if (ok) out << m;
    }
    return out;
}

// Runs raw statements (index creation) on the shared database; failures are not reported.
void executeStatements(const QString& sql);

// Runs `sql` (an index creation) once per open database under the name `key`; again after a
// failure (the table not made yet).
void ensureOnce(const QString& key, const QString& sql);

} // namespace chatstore
