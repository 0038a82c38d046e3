#pragma once
// Persisted models: one table per model class, driven by the model's field table.
//
//   model::Store::save(m);
//   auto rows = model::Store::search<HealthPEFModel>("currentUserId = ?", {uid}, "date DESC", 0, 20);
//
// Where clauses and orders are written by our code; every value in them is a "?" bound from the
// argument list, never formatted into the text. Tables are created (and missing columns added)
// on first use on each connection.
#include "core/db/Database.h"
#include "core/model/Model.h"

#include <QList>
#include <QVariantList>
#include <optional>

namespace model {

// A stored model with the row id that identifies it (also in tables without a primary key).
template <typename T> struct Row {
    qint64 rowId = 0;
    T value;
};

namespace detail {
// SQL texts of one model, built once.
struct TableSql {
    QString create;
    QStringList indexes;
    QString insert;            // INSERT (OR REPLACE with a primary key)
    QString updateByKey;       // ... WHERE pk = ?
    QString updateByRowId;     // ... WHERE rowid = ?
    QString selectColumns;     // SELECT rowid, "c1", ... FROM "T"
    QString quotedTable;
    QStringList columnDefs;    // for adding missing columns
    QStringList columns;
};
QString columnTypeName(ColumnType t);
TableSql buildTableSql(const QString& table, const QString& primaryKey, const QStringList& columns,
                       const QList<ColumnType>& types, const QStringList& indexed);
bool prepareTable(db::Database& d, const TableSql& sql, const QString& table);

template <typename T> const TableSql& tableSql() {
    static const TableSql sql = [] {
        const ModelTable<T>& t = T::table();
        QStringList cols;
        QList<ColumnType> types;
        for (int i = 0; i < t.columnCount(); ++i) {
            cols << t.columnField(i).column;
            types << t.columnField(i).ops->columnType();
        }
        return buildTableSql(t.tableName(), t.primaryKey(), cols, types, t.indexedColumns());
    }();
    return sql;
}
} // namespace detail

// The persisted-model layer over one database queue.
class TableStore {
public:
    explicit TableStore(db::DatabaseQueue& queue) : m_queue(queue) {}
    db::DatabaseQueue& queue() const { return m_queue; }

    // Creates the model's table when absent (and adds columns the model gained).
    template <typename T> bool ensureTable() const {
        bool ok = false;
        m_queue.inDatabase([&](db::Database& d) { ok = ready<T>(d); });
        return ok;
    }

    // Inserts the model; with a primary key, a row with the same key is replaced.
    template <typename T> bool save(const T& m) const {
        bool ok = false;
        m_queue.inDatabase([&](db::Database& d) { ok = insertRow(d, m, nullptr); });
        return ok;
    }
    // Inserts and answers the new row id (0 on failure).
    template <typename T> qint64 insert(const T& m) const {
        qint64 id = 0;
        m_queue.inDatabase([&](db::Database& d) { insertRow(d, m, &id); });
        return id;
    }
    // All in one transaction; nothing is kept when one fails.
    template <typename T> bool saveAll(const QList<T>& list) const {
        bool ok = true;
        m_queue.inTransaction([&](db::Database& d, bool& rollback) {
            for (const T& m : list) if (!insertRow(d, m, nullptr)) { ok = false; break; }
            rollback = !ok;
        });
        return ok;
    }
    // Updates the row with the model's primary key; false without a primary key or a row.
    template <typename T> bool update(const T& m) const {
        const ModelTable<T>& t = T::table();
        const int pk = t.primaryKey().isEmpty() ? -1 : t.columnIndex(t.primaryKey());
        if (pk < 0) return false;
        bool ok = false;
        m_queue.inDatabase([&](db::Database& d) {
            if (!ready<T>(d)) return;
            db::Statement& st = d.cachedStatement(&t, 1, detail::tableSql<T>().updateByKey);
            const int n = bindColumns(st, m);
            t.columnField(pk).ops->bind(m, st, n + 1);
            ok = st.execute() && d.changes() > 0;
            st.reset();
        });
        return ok;
    }
    template <typename T> bool updateRow(qint64 rowId, const T& m) const {
        const ModelTable<T>& t = T::table();
        bool ok = false;
        m_queue.inDatabase([&](db::Database& d) {
            if (!ready<T>(d)) return;
            db::Statement& st = d.cachedStatement(&t, 2, detail::tableSql<T>().updateByRowId);
            const int n = bindColumns(st, m);
            st.bindInt64(n + 1, rowId);
            ok = st.execute() && d.changes() > 0;
            st.reset();
        });
        return ok;
    }
    // Sets the given columns of the matching rows: set = {"col": value, ...}. Answers rows changed.
    template <typename T> int updateWhere(const QVariantMap& set, const QString& where, const QVariantList& args) const {
        const ModelTable<T>& t = T::table();
        QStringList parts;
        QVariantList all;
        for (auto it = set.begin(); it != set.end(); ++it) {
            if (t.columnIndex(it.key()) < 0) return 0;   // only the model's own columns
            parts << db::quoteIdentifier(it.key()) + QStringLiteral("=?");
            all << it.value();
        }
        if (parts.isEmpty()) return 0;
        all += args;
        QString sql = QStringLiteral("UPDATE ") + detail::tableSql<T>().quotedTable + QStringLiteral(" SET ") + parts.join(u',');
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        int changed = 0;
        m_queue.inDatabase([&](db::Database& d) {
            if (ready<T>(d) && d.executeUpdate(sql, all)) changed = d.changes();
        });
        return changed;
    }
    // Deletes the row with the model's primary key.
    template <typename T> bool remove(const T& m) const {
        const ModelTable<T>& t = T::table();
        const int pk = t.primaryKey().isEmpty() ? -1 : t.columnIndex(t.primaryKey());
        if (pk < 0) return false;
        bool ok = false;
        m_queue.inDatabase([&](db::Database& d) {
            if (!ready<T>(d)) return;
            db::Statement& st = d.cachedStatement(&t, 3, QStringLiteral("DELETE FROM ") + detail::tableSql<T>().quotedTable
                                                  + QStringLiteral(" WHERE ") + db::quoteIdentifier(t.primaryKey()) + QStringLiteral("=?"));
            t.columnField(pk).ops->bind(m, st, 1);
            ok = st.execute() && d.changes() > 0;
            st.reset();
        });
        return ok;
    }
    template <typename T> bool removeRow(qint64 rowId) const {
        return removeWhere<T>(QStringLiteral("rowid = ?"), {rowId}) > 0;
    }
    // Deletes the matching rows (all rows for an empty clause); answers the number deleted, -1 on error.
    template <typename T> int removeWhere(const QString& where = {}, const QVariantList& args = {}) const {
        QString sql = QStringLiteral("DELETE FROM ") + detail::tableSql<T>().quotedTable;
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        int n = -1;
        m_queue.inDatabase([&](db::Database& d) {
            if (ready<T>(d) && d.executeUpdate(sql, args)) n = d.changes();
        });
        return n;
    }

    // Rows matching the clause, in the given order, from offset, at most count (count <= 0: all).
    // A read that fails part-way (a damaged page) answers no rows, never a short list taken for
    // the whole; *complete (when given) tells a failed read from an empty answer.
    template <typename T> QList<Row<T>> searchRows(const QString& where = {}, const QVariantList& args = {},
                                                   const QString& orderBy = {}, int offset = 0, int count = 0,
                                                   bool* complete = nullptr) const {
        QList<Row<T>> out;
        bool whole = false;
        const ModelTable<T>& t = T::table();
        QString sql = detail::tableSql<T>().selectColumns;
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        QVariantList all = args;
        all << qint64(count > 0 ? count : -1) << qint64(offset > 0 ? offset : 0);
        m_queue.inDatabase([&](db::Database& d) {
            if (!ready<T>(d)) return;
            db::Statement& st = d.cachedStatement(sql);
            if (!st.isValid() || !st.bindAll(all)) { st.reset(); return; }
            const int n = t.columnCount();
            while (st.step()) {
                Row<T> r;
                r.rowId = st.columnInt64(0);
                for (int i = 0; i < n; ++i) t.columnField(i).ops->read(r.value, st, i + 1);
                out.push_back(std::move(r));
            }
            whole = !st.failed();
            if (!whole) {
                qWarning("sqlite: reading %s failed after %lld rows (%s); none are answered",
                         qPrintable(t.tableName()), qlonglong(out.size()), qPrintable(d.lastErrorMessage()));
                out.clear();
            }
            st.reset();
        });
        if (complete) *complete = whole;
        return out;
    }
    template <typename T> QList<T> search(const QString& where = {}, const QVariantList& args = {},
                                          const QString& orderBy = {}, int offset = 0, int count = 0,
                                          bool* complete = nullptr) const {
        QList<T> out;
        const auto rows = searchRows<T>(where, args, orderBy, offset, count, complete);
        out.reserve(rows.size());
        for (const Row<T>& r : rows) out.push_back(r.value);
        return out;
    }
    template <typename T> std::optional<Row<T>> first(const QString& where = {}, const QVariantList& args = {},
                                                      const QString& orderBy = {}) const {
        auto rows = searchRows<T>(where, args, orderBy, 0, 1);
        if (rows.isEmpty()) return std::nullopt;
        return rows.front();
    }
    template <typename T> qint64 rowCount(const QString& where = {}, const QVariantList& args = {}) const {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + detail::tableSql<T>().quotedTable;
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        qint64 n = 0;
        m_queue.inDatabase([&](db::Database& d) {
            if (!ready<T>(d)) return;
            db::ResultSet rs = d.executeQuery(sql, args);
            if (rs.next()) n = rs.statement().columnInt64(0);
        });
        return n;
    }
    // Runs the block in one transaction holding the queue (other threads wait).
    void inTransaction(const std::function<void()>& block) const {
        m_queue.inTransaction([&](db::Database&, bool&) { block(); });
    }

private:
    template <typename T> static bool ready(db::Database& d) {
        const ModelTable<T>& t = T::table();
        if (d.isTableReady(t.tableName())) return true;
        if (!detail::prepareTable(d, detail::tableSql<T>(), t.tableName())) return false;
        d.setTableReady(t.tableName());
        return true;
    }
    template <typename T> static int bindColumns(db::Statement& st, const T& m) {
        const ModelTable<T>& t = T::table();
        const int n = t.columnCount();
        for (int i = 0; i < n; ++i) t.columnField(i).ops->bind(m, st, i + 1);
        return n;
    }
    template <typename T> static bool insertRow(db::Database& d, const T& m, qint64* rowId) {
        if (!ready<T>(d)) return false;
        db::Statement& st = d.cachedStatement(&T::table(), 0, detail::tableSql<T>().insert);
        if (!st.isValid()) return false;
        bindColumns(st, m);
        const bool ok = st.execute();
        st.reset();
        if (ok && rowId) *rowId = d.lastInsertRowId();
        return ok;
    }

    db::DatabaseQueue& m_queue;
};

// The application's shared database, "database/kestova.db" under the caches folder.
class Store {
public:
    static db::DatabaseQueue& queue();   // reopened when the home folder changed (tests)
    static TableStore& shared();
    static void closeShared();

    template <typename T> static bool ensureTable() { return shared().ensureTable<T>(); }
    template <typename T> static bool save(const T& m) { return shared().save(m); }
    template <typename T> static qint64 insert(const T& m) { return shared().insert(m); }
    template <typename T> static bool saveAll(const QList<T>& l) { return shared().saveAll(l); }
    template <typename T> static bool update(const T& m) { return shared().update(m); }
    template <typename T> static bool updateRow(qint64 rowId, const T& m) { return shared().updateRow(rowId, m); }
    template <typename T> static int updateWhere(const QVariantMap& set, const QString& where, const QVariantList& args) {
        return shared().updateWhere<T>(set, where, args);
    }
    template <typename T> static bool remove(const T& m) { return shared().remove(m); }
    template <typename T> static bool removeRow(qint64 rowId) { return shared().removeRow<T>(rowId); }
    template <typename T> static int removeWhere(const QString& where = {}, const QVariantList& args = {}) {
        return shared().removeWhere<T>(where, args);
    }
    template <typename T> static QList<T> search(const QString& where = {}, const QVariantList& args = {},
                                                 const QString& orderBy = {}, int offset = 0, int count = 0,
                                                 bool* complete = nullptr) {
        return shared().search<T>(where, args, orderBy, offset, count, complete);
    }
    template <typename T> static QList<Row<T>> searchRows(const QString& where = {}, const QVariantList& args = {},
                                                          const QString& orderBy = {}, int offset = 0, int count = 0,
                                                          bool* complete = nullptr) {
        return shared().searchRows<T>(where, args, orderBy, offset, count, complete);
    }
    template <typename T> static std::optional<Row<T>> first(const QString& where = {}, const QVariantList& args = {},
                                                             const QString& orderBy = {}) {
        return shared().first<T>(where, args, orderBy);
    }
    template <typename T> static qint64 rowCount(const QString& where = {}, const QVariantList& args = {}) {
        return shared().rowCount<T>(where, args);
    }
    static void inTransaction(const std::function<void()>& block) { shared().inTransaction(block); }
};

} // namespace model
