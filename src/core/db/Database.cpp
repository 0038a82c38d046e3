/*
 * Runs SQLite for the app and replaces a damaged database file with a fresh one, carrying over the
 * rows of chosen tables. DatabaseQueue lets one thread at a time run a block; the block works
 * through Database, which prepares, caches and runs Statements. A damage code met on the way only
 * raises a flag in noteResult(). When the outermost block ends, leave() resets statements still
 * running and lets recoverIfDamaged() swap the file; open() does the same at once for a file found
 * damaged. The swap closes the connection, so a reference to a cached statement must not be kept
 * beyond its block.
 */
#include "core/db/Database.h"
#include "core/model/Model.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>
#include <sqlite3.h>

namespace db {

namespace {
// The low byte is the primary code, so extended codes count as well: 779 (SQLITE_CORRUPT_INDEX) &
// 0xff = 11 = SQLITE_CORRUPT.
bool isDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The tables whose rows outlive a damaged file, with the condition that picks the rows.
struct KeptTable {
    QString table;
    // Put into the WHERE clause as SQL text; empty keeps every row.
    QString condition;
};
// A static inside a function is built at its first use, so keepOnDamage() also works from the
// initialiser of another static object.
std::mutex& keptLock() {
    static std::mutex m;
    return m;
}
QList<KeptTable>& keptTables() {
    // The queue of plan actions holds nothing but actions the server has not confirmed.
    static QList<KeptTable> kept{{QStringLiteral("CachedActionModelTable"), QString()}};
    return kept;
}

// Goes by the storage class of this one value, not by the column's declared type, so that
// Statement::bind() later writes it back in the same class.
QVariant readValue(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, column));
    case SQLITE_NULL: return QVariant();
    case SQLITE_BLOB: {
        const int n = sqlite3_column_bytes(st, column);
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)), n));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(st, column)));
    }
    }
}
} // namespace

// Rows read out of a damaged file, to be written into its replacement.
struct Database::SalvagedTable {
    QString name;
    QString createSql;
    QStringList columns;
    QList<QVariantList> rows;   // rowid first, then the columns
};

// Must have run before the damage is dealt with, since the list is read at that moment. Repeating
// a table with the same condition adds nothing; table names compare without case, as in SQLite.
void Database::keepOnDamage(const QString& table, const QString& condition) {
    std::lock_guard<std::mutex> lock(keptLock());
    for (const KeptTable& k : keptTables())
        if (k.table.compare(table, Qt::CaseInsensitive) == 0 && k.condition == condition) return;
    keptTables().append({table, condition});
}

QString Database::salvageIncompleteText() {
    return QStringLiteral("本机数据已损坏，部分尚未发送的消息或任务记录可能未能恢复");
}

// Doubling the inner quotes keeps a name in one piece: a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ---- Statement ---------------------------------------------------------------------------------
Statement::Statement(sqlite3* db, sqlite3_stmt* st, bool owned, Database* owner)
    : m_db(db), m_stmt(st), m_owned(owned), m_owner(owner) {}
Statement::~Statement() { if (m_stmt && m_owned) sqlite3_finalize(m_stmt); }
// The source loses its handle, so that just one of the two objects finalises the statement.
Statement::Statement(Statement&& o) noexcept
    : m_db(o.m_db), m_stmt(o.m_stmt), m_owned(o.m_owned), m_lastRc(o.m_lastRc), m_owner(o.m_owner) {
    o.m_stmt = nullptr;
}
Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        // The statement held so far is finalised first; the self-assignment check above keeps that
        // from destroying the very handle about to be taken over.
        if (m_stmt && m_owned) sqlite3_finalize(m_stmt);
        m_db = o.m_db; m_stmt = o.m_stmt; m_owned = o.m_owned; m_lastRc = o.m_lastRc; m_owner = o.m_owner;
        o.m_stmt = nullptr;
    }
    return *this;
}

// A null string is stored as empty text, not as NULL: a null pointer would make SQLite bind NULL,
// hence the u"" in its place. SQLITE_TRANSIENT makes SQLite copy the characters, so the string may
// go away right after the call. The length is in bytes, two for each UTF-16 unit.
void Statement::bindText(int index, const QString& text) {
    if (!m_stmt) return;
    sqlite3_bind_text16(m_stmt, index, text.isNull() ? u"" : reinterpret_cast<const void*>(text.utf16()),
                        int(text.size() * 2), SQLITE_TRANSIENT);
}
void Statement::bindInt64(int index, qint64 v) { if (m_stmt) sqlite3_bind_int64(m_stmt, index, v); }
void Statement::bindDouble(int index, double v) { if (m_stmt) sqlite3_bind_double(m_stmt, index, v); }
void Statement::bindBlob(int index, const QByteArray& data) {
    if (m_stmt) sqlite3_bind_blob(m_stmt, index, data.constData(), int(data.size()), SQLITE_TRANSIENT);
}
void Statement::bindNull(int index) { if (m_stmt) sqlite3_bind_null(m_stmt, index); }

// Picks the storage class from the variant's type. Bools become 1 or 0 and a date its milliseconds
// since 1970, so one second past the epoch is stored as 1000 and reads back as an integer, not as
// a date. A type not listed goes in as its text.
void Statement::bind(int index, const QVariant& v) {
    if (!v.isValid() || v.isNull()) { bindNull(index); return; }
    switch (v.typeId()) {
    case QMetaType::Bool: bindInt64(index, v.toBool() ? 1 : 0); break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::UChar: case QMetaType::SChar:
        bindInt64(index, v.toLongLong()); break;
    case QMetaType::Double: case QMetaType::Float: bindDouble(index, v.toDouble()); break;
    case QMetaType::QByteArray: bindBlob(index, v.toByteArray()); break;
    case QMetaType::QDateTime: bindInt64(index, v.toDateTime().toMSecsSinceEpoch()); break;
    default: bindText(index, v.toString()); break;
    }
}

bool Statement::bindAll(const QVariantList& args) {
    if (!m_stmt) return false;
    // A wrong number of arguments is refused before anything is bound; otherwise the parameters
    // left over would silently be NULL.
    if (args.size() != parameterCount()) return false;
    // SQLite counts parameters from 1, the list from 0.
    for (int i = 0; i < args.size(); ++i) bind(i + 1, args.at(i));
    return true;
}
int Statement::parameterCount() const { return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0; }

// False means either the end of the rows or an error; failed() tells the two apart by the code
// kept here. An error is also passed to the owning Database, so the statement must not be stepped
// after that object is gone.
bool Statement::step() {
    if (!m_stmt) return false;
    m_lastRc = sqlite3_step(m_stmt);
    if (m_owner && m_lastRc != SQLITE_ROW && m_lastRc != SQLITE_DONE) m_owner->noteResult(m_lastRc);
    return m_lastRc == SQLITE_ROW;
}
// 0 is the state before the first step and no failure.
bool Statement::failed() const { return m_lastRc != 0 && m_lastRc != SQLITE_ROW && m_lastRc != SQLITE_DONE; }
// Runs to the end and drops any rows, so a statement that returns some still completes. It does
// not reset: the caller has to do so before binding again.
bool Statement::execute() {
    if (!m_stmt) return false;
    do { m_lastRc = sqlite3_step(m_stmt); } while (m_lastRc == SQLITE_ROW);
    if (m_owner && m_lastRc != SQLITE_DONE) m_owner->noteResult(m_lastRc);
    return m_lastRc == SQLITE_DONE;
}
// Clearing the bindings makes a parameter that is not bound again NULL instead of the previous
// run's value. m_lastRc stays, so failed() still answers for the last run.
void Statement::reset() {
    if (!m_stmt) return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}
int Statement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }
QString Statement::columnName(int column) const {
    return m_stmt ? QString::fromUtf8(sqlite3_column_name(m_stmt, column)) : QString();
}
// The first match wins when a join yields the same name twice. An unknown name gives -1, which the
// column readers below take as a null column.
int Statement::columnIndex(const QString& name) const {
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (QString::compare(columnName(i), name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
bool Statement::columnIsNull(int column) const {
    return !m_stmt || column < 0 || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
QString Statement::columnText(int column) const {
    if (columnIsNull(column)) return QString();
    const auto* p = sqlite3_column_text16(m_stmt, column);
    // The size must be asked for after the text: the text16 call may convert the value, and only
    // then is the UTF-16 size settled. Five characters give 10 bytes, halved to 5 units. The
    // QString copies them, since SQLite's buffer lasts only until the next step, reset or
    // conversion.
    const int bytes = sqlite3_column_bytes16(m_stmt, column);
    return QString(reinterpret_cast<const QChar*>(p), bytes / 2);
}
qint64 Statement::columnInt64(int column) const {
    if (!m_stmt || column < 0) return 0;
    // SQLite converts on its own here: NULL reads as 0, so a caller to whom the difference matters
    // has to ask columnIsNull() first.
    return sqlite3_column_int64(m_stmt, column);
}
double Statement::columnDouble(int column) const {
    if (!m_stmt || column < 0) return 0;
    return sqlite3_column_double(m_stmt, column);
}
QByteArray Statement::columnBlob(int column) const {
    if (columnIsNull(column)) return QByteArray();
    const void* p = sqlite3_column_blob(m_stmt, column);
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    // A copy, because the pointer dies with the next step or reset.
    return QByteArray(static_cast<const char*>(p), bytes);
}
QVariant Statement::columnValue(int column) const {
    if (!m_stmt || column < 0) return QVariant();
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return QVariant(columnInt64(column));
    case SQLITE_FLOAT: return QVariant(columnDouble(column));
    case SQLITE_BLOB: return QVariant(columnBlob(column));
    case SQLITE_NULL: return QVariant();
    default: return QVariant(columnText(column));
    }
}

// ---- ResultSet ---------------------------------------------------------------------------------
QString ResultSet::stringForColumn(const QString& name) const { return m_st.columnText(m_st.columnIndex(name)); }
// A name that is not in the result reaches the statement as -1 and reads as 0, an empty value or
// null, with no warning; a misspelt column therefore looks like an empty one.
qint64 ResultSet::longLongForColumn(const QString& name) const { return m_st.columnInt64(m_st.columnIndex(name)); }
double ResultSet::doubleForColumn(const QString& name) const { return m_st.columnDouble(m_st.columnIndex(name)); }
QByteArray ResultSet::dataForColumn(const QString& name) const { return m_st.columnBlob(m_st.columnIndex(name)); }
bool ResultSet::columnIsNull(const QString& name) const { return m_st.columnIsNull(m_st.columnIndex(name)); }
QVariantMap ResultSet::rowMap() const {
    QVariantMap m;
    // With duplicate names the last column wins here, while the access by name above takes the
    // first. The keys keep the spelling SQLite reports, and looking them up in the map is
    // case-sensitive.
    for (int i = 0; i < m_st.columnCount(); ++i) m.insert(m_st.columnName(i), m_st.columnValue(i));
    return m;
}

// ---- Database ----------------------------------------------------------------------------------
Database::Database(const QString& path) : m_path(path) {}
Database::~Database() { close(); }

// True means only that there is a handle. Damage found on the way is left in m_damaged, which the
// callers check next.
bool Database::openHandle() {
    if (m_path != QLatin1String(":memory:")) {
        const QFileInfo fi(m_path);
        QDir().mkpath(fi.absolutePath());
    }
    sqlite3* h = nullptr;
    const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &h,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        qWarning("sqlite: cannot open %s: %s", qPrintable(m_path), h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
        // Even a failed open usually hands back a handle, which carries the error text and has to
        // be closed.
        if (h) sqlite3_close(h);
        return false;
    }
    m_db = h;
    // Another connection's lock is waited for up to two seconds before a statement gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 2000);
    // Opening succeeds on any file; reading the schema is what finds a file that is not a
    // database, has a broken header or was cut short.
    noteResult(sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr));
    if (!m_damaged && m_path != QLatin1String(":memory:")) {
        // A write-ahead log: readers never wait for a writer, and a commit appends to the log
        // instead of syncing a journal, the file and its folder each time. With synchronous=NORMAL
        // the log is synced at each checkpoint; a crash of the app loses nothing committed, a
        // power cut at most the last commits, never the file's consistency.
        noteResult(sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr));
        noteResult(sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr));
    }
    return true;
}

bool Database::open() {
    if (m_db) return true;
    if (!openHandle()) return false;
    // Nobody holds a statement of this connection yet, so the file can be replaced at once.
    if (m_damaged) return recoverIfDamaged();
    return true;
}

// Only raises the flag, because the caller is still in the middle of using the connection. The
// first damage counts; later reports are ignored until recoverIfDamaged() lowers the flag.
void Database::noteResult(int rc) {
    // A read past the end of a file cut short is damage too.
    const bool shortRead = (rc & 0xff) == SQLITE_IOERR && m_db && sqlite3_extended_errcode(m_db) == SQLITE_IOERR_SHORT_READ;
    if ((!isDamageCode(rc) && !shortRead) || m_damaged) return;
    m_damaged = true;
    qWarning("sqlite: %s is damaged (%s); it will be set aside and a fresh database started", qPrintable(m_path),
             m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
}

void Database::setAside() {
    // Runs while the connection is still open: closing it may fold the -wal file into the damaged
    // file and delete it, so the companions are copied first, as they were when the damage showed.
    m_setAside.clear();
    // A database in memory or a file that is already gone leaves nothing to keep; closing is
    // enough.
    if (m_path == QLatin1String(":memory:") || !QFile::exists(m_path)) { close(); return; }
    const QString aside = m_path + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    // The shared-memory index is rebuilt from the log by whoever opens the copy, and an empty
    // log or journal holds nothing: only companions with content are kept.
    static const char* const kCompanions[] = {"-wal", "-shm", "-journal"};
    for (const char* suffix : {"-wal", "-journal"}) {
        const QString from = m_path + QLatin1String(suffix);
        if (QFileInfo(from).size() > 0) QFile::copy(from, aside + QLatin1String(suffix));
    }
    close();
    // The rename has to follow close(), so that SQLite no longer works on the file under its old
    // name. If it fails, the damaged file stays where it is and m_setAside stays empty.
    if (!QFile::rename(m_path, aside)) {
        qWarning("sqlite: cannot set aside the damaged %s", qPrintable(m_path));
        return;
    }
    // A log or journal left under the old name would be taken for the fresh file's own.
    for (const char* suffix : kCompanions) QFile::remove(m_path + QLatin1String(suffix));
    m_setAside = aside;
    qWarning("sqlite: the damaged database was kept as %s; starting a fresh %s", qPrintable(aside), qPrintable(m_path));
}

// Collects what can still be read of the kept tables, stepping over unreadable stretches.
// `incomplete` is set as soon as something may have been lost and is never cleared here.
QList<Database::SalvagedTable> Database::readKeptTables(bool& incomplete) {
    QList<SalvagedTable> out;
    QList<KeptTable> kept;
    {
        // Works on a copy, so the lock is not held during the slow reading.
        std::lock_guard<std::mutex> lock(keptLock());
        kept = keptTables();
    }
    if (!m_db || m_path == QLatin1String(":memory:")) return out;
    // Statements here talk to SQLite directly: their errors are what is being stepped around, not
    // news of damage.
    auto prepare = [this](const QString& sql) -> sqlite3_stmt* {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &st, nullptr) != SQLITE_OK) {
            if (st) sqlite3_finalize(st);
            return nullptr;
        }
        return st;
    };
    for (const KeptTable& k : kept) {
        SalvagedTable t;
        sqlite3_stmt* schema = prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"));
        if (!schema) {   // not even the schema can be read: whatever the table held is gone
            incomplete = true;
            continue;
        }
        const QByteArray name = k.table.toUtf8();
        sqlite3_bind_text(schema, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // SQLITE_DONE means the file has no such table: nothing is lost, and the table is skipped
        // below without setting `incomplete`.
        const int rc = sqlite3_step(schema);
        if (rc == SQLITE_ROW) {
            t.name = readValue(schema, 0).toString();
            t.createSql = readValue(schema, 1).toString();
        } else if (rc != SQLITE_DONE) {
            incomplete = true;
        }
        sqlite3_finalize(schema);
        if (t.name.isEmpty() || t.createSql.isEmpty()) continue;
        if (sqlite3_stmt* info = prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(t.name)))) {
            while (sqlite3_step(info) == SQLITE_ROW) t.columns << readValue(info, 1).toString();
            sqlite3_finalize(info);
        }
        if (t.columns.isEmpty()) {
            incomplete = true;
            continue;
        }
        // For columns a and b the statement starts SELECT rowid,"a","b", so value 0 is the row id
        // and the columns follow from 1.
        QStringList quoted;
        for (const QString& c : t.columns) quoted << quoteIdentifier(c);
        // In row id order through the table itself (no index, whose pages may be the damaged ones).
        QString sql = QStringLiteral("SELECT rowid,%1 FROM %2 NOT INDEXED WHERE rowid > ?").arg(quoted.join(u','), quoteIdentifier(t.name));
        if (!k.condition.isEmpty()) sql += QStringLiteral(" AND (") + k.condition + u')';
        sql += QStringLiteral(" ORDER BY rowid");
        sqlite3_stmt* st = prepare(sql);
        if (!st) {
            incomplete = true;
            continue;
        }
        const int n = int(t.columns.size());
        // Whether a walk from after `from` gets past its first step.
        auto readableFrom = [st](qint64 from) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, from);
            const int rc = sqlite3_step(st);
            return rc == SQLITE_ROW || rc == SQLITE_DONE;
        };
        // The smallest 64-bit number as the start lets negative row ids through the "rowid > ?"
        // test too.
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, after);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                QVariantList row;
                row.reserve(n + 1);
                for (int i = 0; i <= n; ++i) row << readValue(st, i);
                // Moves on with each good row, so that after an error the search starts right
                // behind the last row saved.
                after = sqlite3_column_int64(st, 0);
                t.rows << row;
            }
            if (rc == SQLITE_DONE) break;
            // An unreadable page: its rows are lost. The next readable row id is found by seeking
            // ever further past the last good row, then narrowed down between the last seek that
            // failed and the first that worked.
            incomplete = true;
            // Example: row 10 was the last good one and 11 to 14 are unreadable. Seeks from 11 and
            // 12 fail and the one from 14 works. Between 12 and 14 the middle, 13, fails, which
            // leaves 14, and the walk goes on with the rows after 14.
            qint64 failedAt = after, readable = after;
            bool found = false;
            for (qint64 gap = 1; gap > 0 && after <= std::numeric_limits<qint64>::max() - gap; gap *= 2) {
                if (readableFrom(after + gap)) {
                    readable = after + gap;
                    found = true;
                    break;
                }
                failedAt = after + gap;
                // Leaves before the doubling would overflow: 2^62 is the largest gap tried.
                if (gap > std::numeric_limits<qint64>::max() / 2) break;
            }
            // No seek got through, so the walk of this table ends with the rows read so far.
            if (!found) break;
            // Holds throughout: a seek from failedAt does not work, one from readable does. The
            // loop ends when they are neighbours, so no row the search can reach is skipped.
            while (readable - failedAt > 1) {
                const qint64 mid = failedAt + (readable - failedAt) / 2;
                if (readableFrom(mid)) readable = mid;
                else failedAt = mid;
            }
            // At least one beyond the old value, so each error moves the walk forward and the
            // outer loop must end.
            after = readable;
        }
        sqlite3_finalize(st);
        out << t;
    }
    return out;
}

// Each table gets its own transaction, so a failure in one does not undo the others. What could
// not be written is recorded in m_salvage.
void Database::writeKeptTables(const QList<SalvagedTable>& tables) {
    for (const SalvagedTable& t : tables) {
        // The table as the damaged file defined it: one statement, and only a table's definition.
        bool created = t.createSql.trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive);
        if (created) {
            Statement create = prepare(t.createSql);
            created = create.isValid() && create.execute();
        }
        if (!created) {
            m_salvage.incomplete = true;
            continue;
        }
        // The row id is written explicitly so that rows keep their ids. For columns a and b this
        // gives INSERT OR IGNORE INTO "T" (rowid,"a","b") VALUES (?,?,?), matching the order in
        // which readKeptTables() stored the values.
        QStringList quoted{QStringLiteral("rowid")}, marks{QStringLiteral("?")};
        for (const QString& c : t.columns) {
            quoted << quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        // The three parts go in through one arg() call, so a % followed by a digit inside a name
        // is not taken for a placeholder.
        const QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                .arg(quoteIdentifier(t.name), quoted.join(u','), marks.join(u','));
        executeStatements(QStringLiteral("BEGIN IMMEDIATE"));
        int kept = 0;
        {
            Statement st = prepare(sql);
            for (const QVariantList& row : t.rows) {
                // A row that fails is passed over and the rest still go in.
                if (!st.isValid() || !st.bindAll(row) || !st.execute()) m_salvage.incomplete = true;
                else ++kept;
                st.reset();
            }
        }
        if (!executeStatements(QStringLiteral("COMMIT"))) {
            executeStatements(QStringLiteral("ROLLBACK"));
            m_salvage.incomplete = true;
            // The rollback took back the rows counted so far.
            kept = 0;
        }
        m_salvage.keptRows.insert(t.name, kept);
        qWarning("sqlite: %d rows of %s carried into the fresh %s", kept, qPrintable(t.name), qPrintable(m_path));
    }
}

// Returns true only when a readable fresh database is open. Apart from the kept tables it is
// empty, and cached statements of the old connection are gone, so no caller may still be using
// one.
bool Database::recoverIfDamaged() {
    if (!m_damaged) return false;
    m_salvage = Salvage{};
    bool incomplete = false;
    const QList<SalvagedTable> kept = readKeptTables(incomplete);   // from the damaged file, still open
    m_salvage.incomplete = incomplete;
    setAside();   // also closes
    // Lowered before opening, because noteResult() ignores news while the flag is up and damage in
    // the new file would go unseen.
    m_damaged = false;
    bool fresh = openHandle();
    if (fresh && m_damaged) {   // the fresh file is no better: leave it alone, the errors will tell
        qWarning("sqlite: the fresh %s cannot be read either", qPrintable(m_path));
        // Lowered again, so that the end of this block does not start another recovery straight
        // away.
        m_damaged = false;
        fresh = false;
    }
    if (fresh) writeKeptTables(kept);
    else if (!kept.isEmpty()) m_salvage.incomplete = true;
    if (m_salvage.incomplete) {
        qWarning("sqlite: some rows not yet sent could not be carried out of the damaged %s", qPrintable(m_path));
        // Recovery runs on whichever thread used the database, while the notice belongs on the
        // main one.
        KQUtils::executeMainQueue([] { KQUtils::showHudInfo(salvageIncompleteText()); });
    }
    return fresh;
}

// May be called repeatedly; the next prepare() or open() opens the file again.
void Database::close() {
    m_cache.clear();   // finalises the cached statements
    m_keyed.clear();
    m_ready.clear();
    if (m_db) {
        // The _v2 form accepts statements a caller still holds: the connection lives on until the
        // last of them is finalised.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// Opens the database if needed. On failure the result is an empty Statement, whose calls do
// nothing and return false or empty values.
Statement Database::prepare(const QString& sql) {
    if (!m_db && !open()) return Statement();
    sqlite3_stmt* st = nullptr;
    const int rc = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &st, nullptr);
    if (rc != SQLITE_OK) {
        noteResult(rc);
        if (st) sqlite3_finalize(st);
        qWarning("sqlite: cannot prepare statement: %s", sqlite3_errmsg(m_db));
        return Statement();
    }
    return Statement(m_db, st, true, this);
}

Statement& Database::cachedStatement(const QString& sql) {
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        auto st = std::make_shared<Statement>(prepare(sql));
        if (!st->isValid()) {
            // Replaced at each failure, so nothing is carried over from earlier use. A failed
            // statement is not cached: the next call compiles again and can succeed, for instance
            // once the table exists.
            static thread_local Statement invalid;
            invalid = Statement();
            return invalid;
        }
        it = m_cache.insert(sql, st);
    } else {
        // Handed out ready for new arguments. This also ends a run still in progress on the same
        // SQL, so two loops over the same text must not overlap.
        it.value()->reset();
    }
    return *it.value();
}

// Finds the statement by owner and slot without hashing the SQL, which counts only at the first
// call for a key: the same pair must always come with the same text. Slots go from 0 to 15, as
// only the low four bits are used. Unlike the lookup by text, this one does not reset, so the
// caller has to do that before binding.
Statement& Database::cachedStatement(const void* owner, int slot, const QString& sql) {
    const quintptr key = reinterpret_cast<quintptr>(owner) * 16 + quintptr(slot & 15);
    auto it = m_keyed.find(key);
    if (it == m_keyed.end()) {
        auto st = std::make_shared<Statement>(prepare(sql));
        if (!st->isValid()) {
            static thread_local Statement invalid;
            invalid = Statement();
            return invalid;
        }
        it = m_keyed.insert(key, st);
    }
    return *it.value();
}

bool Database::executeUpdate(const QString& sql, const QVariantList& args) {
    Statement& st = cachedStatement(sql);
    if (!st.isValid()) return false;
    if (!st.bindAll(args)) {
        qWarning("sqlite: %lld arguments for %d parameters", qlonglong(args.size()), st.parameterCount());
        st.reset();
        return false;
    }
    const bool ok = st.execute();
    // Reset at once, so that the cached statement holds no lock and no arguments until its next
    // use.
    st.reset();
    return ok;
}

// Takes several statements in one string and stops at the first that fails; those before it keep
// their effect unless a transaction surrounds them.
bool Database::executeStatements(const QString& sql) {
    if (!m_db && !open()) return false;
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    noteResult(rc);
    if (err) {
        qWarning("sqlite: %s", err);
        sqlite3_free(err);
    }
    return rc == SQLITE_OK;
}

ResultSet Database::executeQuery(const QString& sql, const QVariantList& args) {
    // Compiled anew for each query and owned by the result set, so queries with the same SQL can
    // be nested.
    Statement st = prepare(sql);
    if (st.isValid() && !st.bindAll(args)) {
        qWarning("sqlite: %lld arguments for %d parameters", qlonglong(args.size()), st.parameterCount());
        st = Statement();
    }
    return ResultSet(std::move(st));
}

// IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and not
// halfway through the block.
bool Database::beginTransaction() { return executeStatements(QStringLiteral("BEGIN IMMEDIATE")); }
bool Database::commit() { return executeStatements(QStringLiteral("COMMIT")); }
bool Database::rollback() { return executeStatements(QStringLiteral("ROLLBACK")); }
// SQLite switches autocommit off for as long as a transaction is open, and back on if it ends one
// itself after an error.
bool Database::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

// A query left before its last row keeps its read transaction open, which pins an old state of the
// data and keeps the log from being fully checkpointed. Such statements are reset here but neither
// finalised nor stripped of their bindings.
void Database::finishStatements() {
    if (!m_db || inTransaction()) return;
    for (sqlite3_stmt* st = sqlite3_next_stmt(m_db, nullptr); st; st = sqlite3_next_stmt(m_db, st))
        if (sqlite3_stmt_busy(st)) sqlite3_reset(st);
}

qint64 Database::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
int Database::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }
QString Database::lastErrorMessage() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(); }
int Database::lastErrorCode() const { return m_db ? sqlite3_errcode(m_db) : SQLITE_CANTOPEN; }

bool Database::tableExists(const QString& table) {
    ResultSet rs = executeQuery(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                                {table});
    return rs.next();
}

QStringList Database::columnsOfTable(const QString& table) {
    QStringList cols;
    ResultSet rs = executeQuery(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (rs.next()) cols << rs.stringForColumn(QStringLiteral("name"));
    return cols;
}

// ---- DatabaseQueue -----------------------------------------------------------------------------
DatabaseQueue::DatabaseQueue(const QString& path) : m_db(std::make_unique<Database>(path)) {}
DatabaseQueue::~DatabaseQueue() { close(); }
QString DatabaseQueue::path() const { return m_db->path(); }

// Only the outermost block cleans up: resetting or recovering in a nested one would pull running
// statements, or the whole connection, from under the block around it.
void DatabaseQueue::leave() {
    if (--m_depth == 0) {
        m_db->finishStatements();
        m_db->recoverIfDamaged();
    }
}

// The mutex is recursive, so a block may call back into the queue on its own thread. The block
// runs even if opening failed, so it has to check the results of its calls.
void DatabaseQueue::inDatabase(const std::function<void(Database&)>& block) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_db->open();
    ++m_depth;
    block(*m_db);
    leave();
}

// For the outermost call true means the commit went through; a rollback asked for by the block
// gives false.
bool DatabaseQueue::inTransaction(const std::function<void(Database&, bool&)>& block) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_db->open();
    ++m_depth;
    bool rollback = false;
    if (m_transactionDepth > 0) {   // nested: part of the outer transaction
        ++m_transactionDepth;
        block(*m_db, rollback);
        --m_transactionDepth;
        leave();
        // A nested request to roll back only shows in this result. To undo the work, the outer
        // block has to set its own flag.
        return !rollback;
    }
    const bool began = m_db->beginTransaction();
    ++m_transactionDepth;
    block(*m_db, rollback);
    --m_transactionDepth;
    bool committed = false;
    if (began) {
        // A failed statement may have ended the transaction itself (a full disk does).
        if (rollback) { if (m_db->inTransaction()) m_db->rollback(); }
        else if (!(committed = m_db->commit()) && m_db->inTransaction()) m_db->rollback();
    }
    leave();
    return committed;
}

// Waits for a block running on another thread. The queue stays usable, since the next block opens
// the file again.
void DatabaseQueue::close() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_db->close();
}

} // namespace db

// ---- Column access for the model conversions ---------------------------------------------------
namespace model::detail {
// These forward unchanged, so the same rules hold: parameters count from 1 and columns from 0, a
// null string is written as empty text, and column -1 reads as null or 0.
void bindText(db::Statement& st, int index, const QString& text) { st.bindText(index, text); }
void bindInt64(db::Statement& st, int index, qint64 v) { st.bindInt64(index, v); }
void bindDouble(db::Statement& st, int index, double v) { st.bindDouble(index, v); }
void bindNull(db::Statement& st, int index) { st.bindNull(index); }
bool columnIsNull(const db::Statement& st, int column) { return st.columnIsNull(column); }
QString columnText(const db::Statement& st, int column) { return st.columnText(column); }
qint64 columnInt64(const db::Statement& st, int column) { return st.columnInt64(column); }
double columnDouble(const db::Statement& st, int column) { return st.columnDouble(column); }
}
