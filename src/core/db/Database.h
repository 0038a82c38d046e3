#pragma once
// A thin wrapper over SQLite's C API: open a file, run updates and statement batches, query with
// bound arguments, walk result sets. One DatabaseQueue serialises all access to one file.
//
// A damaged file ("file is not a database", "database disk image is malformed") is never kept in
// use: it is found when the file is opened, or by the first statement that meets the damage, then
// moved aside as "<name>.corrupt-<ms>" (with its -wal, -shm and -journal files) and a fresh
// database takes its place. Before the file goes, the rows of the tables named by keepOnDamage()
// (the only copy of what the device has not sent yet) are read out of it as far as its pages can be
// read, and written into the fresh file.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Database;

// One prepared statement. Bind indexes are 1-based (as in SQLite); column indexes 0-based.
class Statement {
public:
    Statement() = default;
    // owner, when given, hears of errors that show the file is damaged.
    Statement(sqlite3* db, sqlite3_stmt* st, bool owned, Database* owner = nullptr);
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt* handle() const { return m_stmt; }

    void bindText(int index, const QString& text);
    void bindInt64(int index, qint64 v);
    void bindDouble(int index, double v);
    void bindBlob(int index, const QByteArray& data);
    void bindNull(int index);
    // QVariant: null -> NULL, bool/integers -> INTEGER, floating -> REAL, QByteArray -> BLOB, else TEXT.
    void bind(int index, const QVariant& v);
    bool bindAll(const QVariantList& args);   // false when the count does not match
    int parameterCount() const;

    // Steps once: true while a row is available. Errors end the walk (see lastError()).
    bool step();
    // Runs to completion (for updates): true on SQLITE_DONE.
    bool execute();
    void reset();     // also clears the bindings

    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString& name) const;   // -1 when absent
    bool columnIsNull(int column) const;
    QString columnText(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    QByteArray columnBlob(int column) const;
    QVariant columnValue(int column) const;
    int lastError() const { return m_lastRc; }
    // The last step or execute ended on an error rather than on a row or the end: the rows read
    // so far are not the whole answer.
    bool failed() const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_owned = true;
    int m_lastRc = 0;
    Database* m_owner = nullptr;
};

// Rows of a query, read by column name or index.
class ResultSet {
public:
    explicit ResultSet(Statement st) : m_st(std::move(st)) {}
    bool next() { return m_st.step(); }
    int columnCount() const { return m_st.columnCount(); }
    int columnIndex(const QString& name) const { return m_st.columnIndex(name); }
    QString stringForColumn(const QString& name) const;
    qint64 longLongForColumn(const QString& name) const;
    int intForColumn(const QString& name) const { return int(longLongForColumn(name)); }
    double doubleForColumn(const QString& name) const;
    bool boolForColumn(const QString& name) const { return longLongForColumn(name) != 0; }
    QByteArray dataForColumn(const QString& name) const;
    bool columnIsNull(const QString& name) const;
    QVariant valueForColumn(int column) const { return m_st.columnValue(column); }
    QVariantMap rowMap() const;
    const Statement& statement() const { return m_st; }

private:
    Statement m_st;
};

class Database {
public:
    explicit Database(const QString& path);   // ":memory:" for an in-memory database
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates the folder and the file when missing; a damaged file is set aside and replaced by
    // a fresh one.
    bool open();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // One statement with bound arguments (never formatted into the text).
    bool executeUpdate(const QString& sql, const QVariantList& args = {});
    // Several statements separated by ";", without arguments (schema set-up).
    bool executeStatements(const QString& sql);
    // A query; the result set is empty (next() false) on error.
    ResultSet executeQuery(const QString& sql, const QVariantList& args = {});
    // Cached prepared statement, reset and ready to bind. Valid until close().
    Statement& cachedStatement(const QString& sql);
    Statement prepare(const QString& sql);
    // The same, keyed by an owner object and a slot instead of the text (no hashing of the text).
    Statement& cachedStatement(const void* owner, int slot, const QString& sql);

    bool beginTransaction();
    bool commit();
    bool rollback();
    bool inTransaction() const;
    // Resets every statement of this connection still part-way through its rows: with the
    // write-ahead log an unfinished read keeps its snapshot, and the connection would not see what
    // others commit afterwards.
    void finishStatements();

    qint64 lastInsertRowId() const;
    int changes() const;
    QString lastErrorMessage() const;
    int lastErrorCode() const;

    bool tableExists(const QString& table);
    QStringList columnsOfTable(const QString& table);

    // True after an error that shows the file is damaged, until recoverIfDamaged() ran.
    bool isDamaged() const { return m_damaged; }
    // Records the result code of a call into SQLite; damage codes mark the database as damaged.
    void noteResult(int rc);
    // When damaged: closes, sets the file aside and opens a fresh one. Statements handed out
    // before become invalid, so callers run this only where none is in use (the queue does it
    // after each outermost block). True when a fresh database was opened.
    bool recoverIfDamaged();
    // Where the last damaged file was set aside (empty when none was).
    QString lastSetAsidePath() const { return m_setAside; }

    // Rows of `table` (those matching `condition`, an SQL expression of our own; empty: all) are
    // carried from a damaged file into its fresh replacement. For every database file of the
    // process; the queue of plan actions is always kept. Registered before the file is used.
    static void keepOnDamage(const QString& table, const QString& condition = {});
    // What the last set-aside carried over: rows kept per table, and whether a kept table had
    // pages that could not be read or rows that could not be written (so something may be lost).
    struct Salvage {
        QHash<QString, int> keptRows;
        bool incomplete = false;
    };
    Salvage lastSalvage() const { return m_salvage; }
    // What the user is told when a damaged file lost some of what was not sent yet.
    static QString salvageIncompleteText();

    // Remembers which model tables have been checked on this connection.
    bool isTableReady(const QString& table) const { return m_ready.contains(table); }
    void setTableReady(const QString& table) { m_ready.insert(table, true); }

private:
    bool openHandle();
    void setAside();
    struct SalvagedTable;
    QList<SalvagedTable> readKeptTables(bool& incomplete);
    void writeKeptTables(const QList<SalvagedTable>& tables);

    QString m_path;
    QString m_setAside;
    Salvage m_salvage;
    bool m_damaged = false;
    sqlite3* m_db = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_cache;
    QHash<QString, bool> m_ready;
    QHash<quintptr, std::shared_ptr<Statement>> m_keyed;
};

// Serialises all access to one database: blocks run one at a time, on the calling thread, in the
// order they acquire the queue. Re-entrant on the same thread.
class DatabaseQueue {
public:
    explicit DatabaseQueue(const QString& path);
    ~DatabaseQueue();
    QString path() const;
    void inDatabase(const std::function<void(Database&)>& block);
    // Commits unless the block sets rollback to true. True when the block's work was committed
    // (nested: when the block did not ask for a rollback).
    bool inTransaction(const std::function<void(Database&, bool& rollback)>& block);
    void close();

private:
    std::recursive_mutex m_mutex;
    void leave();   // after a block: recovers a damaged file once no block runs

    std::unique_ptr<Database> m_db;
    int m_depth = 0;
    int m_transactionDepth = 0;
};

// Quotes an identifier for SQL text ("name" with inner quotes doubled).
QString quoteIdentifier(const QString& name);

} // namespace db
