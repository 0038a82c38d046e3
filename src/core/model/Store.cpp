/*
 * Writes the SQL texts for a model's table and readies that table on a connection. tableSql<T>()
 * in Store.h calls buildTableSql once per model and keeps the result; TableStore::ready passes it
 * to prepareTable before the table is used. The column order fixed here is the one Store.h binds
 * and reads by.
 */
#include "core/model/Store.h"

#include <QDir>
#include <mutex>

namespace model {
namespace detail {

QString columnTypeName(ColumnType t) {
    switch (t) {
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::Real: return QStringLiteral("REAL");
    case ColumnType::Text: break;
    }
    return QStringLiteral("TEXT");
}

TableSql buildTableSql(const QString& table, const QString& primaryKey, const QStringList& columns,
                       const QList<ColumnType>& types, const QStringList& indexed) {
    TableSql s;
    s.quotedTable = db::quoteIdentifier(table);
    s.columns = columns;
    QStringList quoted, marks, sets;
    for (int i = 0; i < columns.size(); ++i) {
        const QString q = db::quoteIdentifier(columns[i]);
        quoted << q;
        marks << QStringLiteral("?");
        sets << q + QStringLiteral("=?");
        QString def = q + u' ' + columnTypeName(types[i]);
        s.columnDefs << def;
    }
    // PRIMARY KEY goes on this copy only. prepareTable uses columnDefs in ALTER TABLE ADD COLUMN,
    // where SQLite refuses a primary key.
    QStringList defs = s.columnDefs;
    const int pk = primaryKey.isEmpty() ? -1 : columns.indexOf(primaryKey);
    if (pk >= 0) defs[pk] += QStringLiteral(" PRIMARY KEY");
    s.create = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(s.quotedTable, defs.join(u','));
    for (const QString& c : indexed) {
        if (!columns.contains(c)) continue;
        s.indexes << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                         .arg(db::quoteIdentifier(table + u'_' + c + QStringLiteral("_index")), s.quotedTable,
                              db::quoteIdentifier(c));
    }
    // On a key conflict, OR REPLACE deletes the old row and inserts a new one, so a column is not
    // kept from the old row.
    s.insert = QStringLiteral("%1 INTO %2 (%3) VALUES (%4)")
                   .arg(pk >= 0 ? QStringLiteral("INSERT OR REPLACE") : QStringLiteral("INSERT"), s.quotedTable,
                        quoted.join(u','), marks.join(u','));
    const QString update = QStringLiteral("UPDATE %1 SET %2").arg(s.quotedTable, sets.join(u','));
    // The key is the last mark: with two columns, SET takes positions 1 and 2 and the key 3, the n
    // + 1 that Store.h binds.
    if (pk >= 0) s.updateByKey = update + QStringLiteral(" WHERE ") + db::quoteIdentifier(primaryKey) + QStringLiteral("=?");
    s.updateByRowId = update + QStringLiteral(" WHERE rowid=?");
    // rowid comes first, so searchRows reads it at 0 and field i at i + 1.
    s.selectColumns = QStringLiteral("SELECT rowid,%1 FROM %2").arg(quoted.join(u','), s.quotedTable);
    return s;
}

bool prepareTable(db::Database& d, const TableSql& sql, const QString& table) {
    if (!d.executeStatements(sql.create)) return false;
    // Columns the model gained since the table was made.
    const QStringList existing = d.columnsOfTable(table);
    for (int i = 0; i < sql.columns.size(); ++i) {
        bool found = false;
        // SQLite column names ignore case, so "Date" and "date" must count as the same column.
        for (const QString& e : existing) found = found || e.compare(sql.columns[i], Qt::CaseInsensitive) == 0;
        if (!found) d.executeStatements(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(sql.quotedTable, sql.columnDefs[i]));
    }
    // Runs after the columns are added, since an index may name one of them.
    for (const QString& idx : sql.indexes) d.executeStatements(idx);
    return true;
}

} // namespace detail

} // namespace model
