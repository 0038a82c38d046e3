/*
 * Stores users, login tokens and per-user JSON records in one SQLite file behind a single
 * connection. SQL runs through exec(), queryMaps() or scalar(), which each prepare a Statement,
 * bind its arguments and step it; query() and queryOne() sit on queryMaps(), and the user, token
 * and record methods sit on these. A failed prepare or bind leaves its text in error_ and gives
 * false or an empty result, and a later success does not clear that text. When opening fails, db_
 * stays null and these calls do nothing. lastInsertId() and changes() describe the connection's
 * latest write, so they must be read before another statement runs.
 */
#include "sandbox/Db.h"

#include <QFile>

#include "sandbox/Crypto.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <sqlite3.h>

namespace sandbox {

namespace {

// Token expiry is kept in seconds, while the created columns of users and records hold
// milliseconds; the two must not be compared with each other.
qint64 nowSeconds() { return QDateTime::currentSecsSinceEpoch(); }
qint64 nowMillis() { return QDateTime::currentMSecsSinceEpoch(); }

// 30 days, 2,592,000 seconds, counted from issueTokens(); refreshing an access token does not
// extend it.
constexpr qint64 kRefreshLifetime = 30LL * 24 * 3600;

QString compact(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Malformed JSON and JSON that is not an object both come back as an empty object, so a caller
// cannot tell them from a stored "{}".
QJsonObject parseObject(const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() ? doc.object() : QJsonObject();
}

// A prepared statement that finalises itself.
class Statement {
public:
    // Only the first statement in sql is compiled, because no tail pointer is passed; several
    // statements need several exec() calls. error is written on failure only.
    Statement(sqlite3* db, const QString& sql, QString& error) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

    // The count is checked first because SQLite treats an unbound parameter as NULL, so a short
    // list would otherwise run and give wrong results without an error.
    bool bind(const QVariantList& args, QString& error) {
        if (int(args.size()) != sqlite3_bind_parameter_count(stmt_)) {
            error = QStringLiteral("expected %1 arguments, got %2")
                        .arg(sqlite3_bind_parameter_count(stmt_))
                        .arg(args.size());
            return false;
        }
        for (int i = 0; i < int(args.size()); ++i) {
            const QVariant& v = args[i];
            // SQLite numbers parameters from 1, so args[0] goes to parameter 1.
            const int at = i + 1;
            int rc = SQLITE_OK;
            switch (v.typeId()) {
            case QMetaType::UnknownType:
            case QMetaType::Nullptr:
                rc = sqlite3_bind_null(stmt_, at);
                break;
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt_, at, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(stmt_, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because b is gone
                // at the end of this case, before the statement is stepped.
                rc = sqlite3_bind_blob64(stmt_, at, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QJsonObject:
                // JSON is stored as text, which is what the json_extract() conditions and indexes
                // on records read.
                rc = bindText(at, compact(v.toJsonObject()));
                break;
            case QMetaType::QJsonArray:
                rc = bindText(at, QString::fromUtf8(QJsonDocument(v.toJsonArray()).toJson(QJsonDocument::Compact)));
                break;
            default:
                // In Qt 6 a variant that holds a null QString is not itself null, so QString() is
                // bound as empty text and not as NULL. Shared records depend on this: their empty
                // user id has to pass the NOT NULL on records.user_id.
                if (v.isNull())
                    rc = sqlite3_bind_null(stmt_, at);
                else
                    rc = bindText(at, v.toString());
            }
            if (rc != SQLITE_OK) {
                error = QStringLiteral("cannot bind argument %1").arg(at);
                return false;
            }
        }
        return true;
    }

private:
    int bindText(int at, const QString& s) {
        const QByteArray u = s.toUtf8();
        return sqlite3_bind_text64(stmt_, at, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    sqlite3_stmt* stmt_ = nullptr;
};

// Maps a column by the type of the stored value, not the declared type. SQL NULL becomes a valid
// variant holding nullptr, whereas scalar() returns an invalid one when there is no row; callers
// use isValid() to tell the two apart.
QVariant columnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                          sqlite3_column_bytes(s, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
    default:
        return QVariant::fromValue(nullptr);
    }
}

} // namespace

Db::Db(const QString& file) : file_(file) {
    const QByteArray path = file.toUtf8();
    // Every user's records, chats, cards and the payment secret: for the server's own user alone,
    // also a file an earlier run left readable to others (SQLite gives its journals the same mode).
    {
        // This comes before SQLite opens the path, so the mode is already narrow when the first
        // data is written. SQLite accepts the empty file made here as a new database.
        QFile f(file);
        if (!f.exists() && f.open(QIODevice::WriteOnly)) f.close();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // FULLMUTEX serialises single SQLite calls on this connection, not sequences of them such as
    // an insert followed by lastInsertId().
    if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. It carries the error text, so the
        // text is read before the handle is closed.
        error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("cannot open database");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // A statement that meets another connection's lock retries for up to 2000 ms before it fails
    // as busy.
    sqlite3_busy_timeout(db_, 2000);
    // SQLite sets this per connection, so it has to be repeated at each open. The tables made
    // below declare no foreign keys; it matters to tables created through exec() that do.
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // Must run before createSchema(), which creates the users table and would make every file look
    // old.
    fresh_ = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'users'"))
                 .toLongLong() == 0;
    // A half-made schema counts as not open: db_ goes back to null, while error_ keeps the reason
    // for lastError().
    if (!createSchema()) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

// sqlite3_close() refuses while statements are unfinalised; the methods here keep each Statement
// local, so none outlives its call. A null handle is accepted.
Db::~Db() { sqlite3_close(db_); }

bool Db::hasSchema(const QString& name) const {
    std::lock_guard<std::mutex> lock(schemaMutex_);
    return schemas_.contains(name);
}

void Db::noteSchema(const QString& name) {
    std::lock_guard<std::mutex> lock(schemaMutex_);
    schemas_.insert(name);
}

// Runs at each open and stops at the first failure. IF NOT EXISTS leaves existing tables as they
// are, so a column changed here does not reach an older file. AUTOINCREMENT must stay on users and
// records: it stops ids from being reused and maintains sqlite_sequence, which createUser() and
// recordWasRemoved() read.
bool Db::createSchema() {
    return exec(QStringLiteral(
               "CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY AUTOINCREMENT, mobile TEXT NOT NULL UNIQUE, "
               "password TEXT NOT NULL, profile TEXT NOT NULL DEFAULT '{}', created INTEGER NOT NULL)"))
        && exec(QStringLiteral(
               "CREATE TABLE IF NOT EXISTS tokens (access TEXT PRIMARY KEY, refresh TEXT NOT NULL, "
               "user_id INTEGER NOT NULL, expires INTEGER NOT NULL, refresh_expires INTEGER NOT NULL)"))
        && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS tokens_refresh ON tokens (refresh)"))
        && exec(QStringLiteral(
               "CREATE TABLE IF NOT EXISTS records (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL, "
               "kind TEXT NOT NULL, json TEXT NOT NULL, created INTEGER NOT NULL)"))
        && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS records_user_kind ON records (user_id, kind, created)"))
        // What the lists filter and sort by (see jsonKey()).
        && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS records_user_kind_day ON records "
                               "(user_id, kind, json_extract(json, '$.day'))"))
        && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS records_user_kind_date ON records "
                               "(user_id, kind, json_extract(json, '$.date'))"))
        && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS records_user_kind_pef ON records "
                               "(user_id, kind, json_extract(json, '$.estimatePEF'))"))
        && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS records_user_kind_plan_day ON records "
                               "(user_id, kind, json_extract(json, '$.asthmaPlanDailyDataId'))"))
        && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS records_user_kind_session ON records "
                               "(user_id, kind, json_extract(json, '$.recordId'), json_extract(json, '$.sendDate'))"))
        && exec(QStringLiteral("CREATE INDEX IF NOT EXISTS records_user_kind_record_type ON records "
                               "(user_id, kind, json_extract(json, '$.recordType'), json_extract(json, '$.sendDate'))"));
}

bool Db::exec(const QString& sql, const QVariantList& args) {
    if (!db_)
        return false;
    Statement st(db_, sql, error_);
    if (!st || !st.bind(args, error_))
        return false;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::vector<QVariantMap> Db::queryMaps(const QString& sql, const QVariantList& args) {
    std::vector<QVariantMap> rows;
    if (!db_)
        return rows;
    Statement st(db_, sql, error_);
    if (!st || !st.bind(args, error_))
        return rows;
    const int n = sqlite3_column_count(st.get());
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        // The map is keyed and sorted by column name: the SELECT order is lost, and two columns of
        // the same name collapse into one, so expressions need an alias.
        QVariantMap row;
        for (int i = 0; i < n; ++i)
            row.insert(QString::fromUtf8(sqlite3_column_name(st.get(), i)), columnValue(st.get(), i));
        rows.push_back(std::move(row));
    }
    // Rows read before the failure are still returned; only error_ shows that the list is cut
    // short.
    if (rc != SQLITE_DONE)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    return rows;
}

std::vector<QJsonObject> Db::query(const QString& sql, const QVariantList& args) {
    std::vector<QJsonObject> out;
    for (const QVariantMap& row : queryMaps(sql, args)) {
        QJsonObject o;
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QVariant& v = it.value();
            // JSON has no binary type, so blobs leave as base64 text: the bytes 01 02 become
            // "AQI=". Use queryMaps() to get the raw bytes.
            if (v.typeId() == QMetaType::QByteArray)
                o.insert(it.key(), QString::fromLatin1(v.toByteArray().toBase64()));
            else
                o.insert(it.key(), QJsonValue::fromVariant(v));
        }
        out.push_back(o);
    }
    return out;
}

std::optional<QJsonObject> Db::queryOne(const QString& sql, const QVariantList& args) {
    // All matching rows are read and converted before the first is taken, so the SQL should narrow
    // the result itself.
    auto rows = query(sql, args);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

QVariant Db::scalar(const QString& sql, const QVariantList& args) {
    if (!db_)
        return {};
    // Steps once and takes column 0. An invalid variant stands for no row as well as for a failed
    // prepare, bind or step, and converts to 0 in callers that ask for a number.
    Statement st(db_, sql, error_);
    if (!st || !st.bind(args, error_) || sqlite3_step(st.get()) != SQLITE_ROW)
        return {};
    return columnValue(st.get(), 0);
}

qint64 Db::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }
// An UPDATE or DELETE that matches no row still succeeds in exec(), so callers test for 1 here to
// learn whether the row existed. SQLite also counts a matched row whose new value equals the old
// one.
int Db::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

bool Db::transaction(const std::function<bool()>& body) {
    // Savepoints nest, so a helper that uses a transaction may run inside another one.
    const QString name = QStringLiteral("sp%1").arg(++depth_);
    // Lowers depth_ on each way out, including the early return and the rethrow, so names stay in
    // step with the open savepoints.
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } guard{depth_};
    if (!exec(QStringLiteral("SAVEPOINT ") + name))
        return false;
    bool ok = false;
    try {
        ok = body();
    } catch (...) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE after it
        // removes it. Without that, the transaction would stay open after the outermost call.
        exec(QStringLiteral("ROLLBACK TO ") + name);
        exec(QStringLiteral("RELEASE ") + name);
        throw;
    }
    // RELEASE of the outermost savepoint is the commit and may fail, in which case the code falls
    // through to the rollback. A nested RELEASE commits nothing yet: an outer rollback still
    // undoes its work.
    if (ok && exec(QStringLiteral("RELEASE ") + name))
        return true;
    exec(QStringLiteral("ROLLBACK TO ") + name);
    exec(QStringLiteral("RELEASE ") + name);
    return false;
}

// ---- users ----

QString Db::createUser(const QString& mobile, const QString& password, const QJsonObject& profile) {
    // Numbers are trimmed here, in setMobile() and in the lookups, so stored and searched forms
    // agree.
    const QString m = mobile.trimmed();
    if (m.isEmpty() || !userIdForMobile(m).isEmpty())
        return {};
    // Patients are numbered from kFirstPatientId on, far above the shared records (doctors among
    // them), so a patient's id is never a doctor's id, as on the platform.
    const QVariant last = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'users'"));
    // With no sequence row yet this gives max(0, 10000000) + 1 = 10000001; with seq at 10000007 it
    // gives 10000008. Inserting the explicit id raises seq as well, so the id of a deleted user is
    // not given out again.
    const qint64 id = std::max(last.isValid() && !last.isNull() ? last.toLongLong() : 0, kFirstPatientId - 1) + 1;
    if (!exec(QStringLiteral("INSERT INTO users (id, mobile, password, profile, created) VALUES (?, ?, ?, ?, ?)"),
              {id, m, crypto::hashPassword(password), profile, nowMillis()}))
        return {};
    return QString::number(id);
}

QString Db::userIdForMobile(const QString& mobile) {
    const QVariant id = scalar(QStringLiteral("SELECT id FROM users WHERE mobile = ?"), {mobile.trimmed()});
    return id.isValid() && !id.isNull() ? QString::number(id.toLongLong()) : QString();
}

// An unknown mobile and a wrong password give the same empty result.
QString Db::checkPassword(const QString& mobile, const QString& password) {
    const auto row = queryOne(QStringLiteral("SELECT id, password FROM users WHERE mobile = ?"), {mobile.trimmed()});
    if (!row)
        return {};
    if (!crypto::verifyPassword(password, row->value(QStringLiteral("password")).toString()))
        return {};
    return QString::number(row->value(QStringLiteral("id")).toInteger());
}

bool Db::setPassword(const QString& userId, const QString& password) {
    // A userId that is not a number converts to 0, which matches no user because ids start at
    // kFirstPatientId; changes() is then 0 and the result false.
    return exec(QStringLiteral("UPDATE users SET password = ? WHERE id = ?"),
                {crypto::hashPassword(password), userId.toLongLong()})
        && changes() == 1;
}

bool Db::setMobile(const QString& userId, const QString& mobile) {
    const QString m = mobile.trimmed();
    // The user's own current number is allowed, so saving an unchanged mobile succeeds.
    const QString owner = userIdForMobile(m);
    if (m.isEmpty() || (!owner.isEmpty() && owner != userId))
        return false;
    return exec(QStringLiteral("UPDATE users SET mobile = ? WHERE id = ?"), {m, userId.toLongLong()}) && changes() == 1;
}

std::optional<QJsonObject> Db::user(const QString& userId) {
    bool ok = false;
    const qint64 id = userId.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const auto row = queryOne(QStringLiteral("SELECT id, mobile, profile FROM users WHERE id = ?"), {id});
    if (!row)
        return std::nullopt;
    QJsonObject o = parseObject(row->value(QStringLiteral("profile")).toString());
    // Set after the profile is parsed, so the columns win over keys of the same name in the stored
    // JSON.
    o.insert(QStringLiteral("userId"), QString::number(row->value(QStringLiteral("id")).toInteger()));
    o.insert(QStringLiteral("mobile"), row->value(QStringLiteral("mobile")).toString());
    return o;
}

bool Db::updateProfile(const QString& userId, const QJsonObject& profile, bool merge) {
    const auto row = queryOne(QStringLiteral("SELECT profile FROM users WHERE id = ?"), {userId.toLongLong()});
    if (!row)
        return false;
    // The merge is shallow: {"a":{"x":1}} updated with {"a":{"y":2}} becomes {"a":{"y":2}}. A null
    // value is stored as null and does not remove the key.
    QJsonObject next = merge ? parseObject(row->value(QStringLiteral("profile")).toString()) : QJsonObject();
    for (auto it = profile.begin(); it != profile.end(); ++it)
        next.insert(it.key(), it.value());
    // These two belong to the columns and are added by user(), so a profile read there and passed
    // back does not store copies that could go stale.
    next.remove(QStringLiteral("userId"));
    next.remove(QStringLiteral("mobile"));
    return exec(QStringLiteral("UPDATE users SET profile = ? WHERE id = ?"), {next, userId.toLongLong()});
}

// ---- tokens ----

Db::Tokens Db::issueTokens(const QString& userId, int lifetimeSeconds) {
    // Each call adds a row, so a user can hold several logins at once. The clear tokens exist only
    // in the returned struct, since the table gets their hashes; a failed insert returns empty
    // strings.
    Tokens t;
    t.accessToken = crypto::randomHex(24);
    t.refreshToken = crypto::randomHex(24);
    t.expiresAt = nowSeconds() + lifetimeSeconds;
    if (!exec(QStringLiteral("INSERT INTO tokens (access, refresh, user_id, expires, refresh_expires) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {crypto::sha256Hex(t.accessToken.toUtf8()), crypto::sha256Hex(t.refreshToken.toUtf8()),
               userId.toLongLong(), t.expiresAt, nowSeconds() + kRefreshLifetime}))
        return {};
    return t;
}

Db::TokenState Db::checkAccessToken(const QString& accessToken, QString* userId) {
    if (accessToken.isEmpty())
        return TokenState::Unknown;
    const auto row = queryOne(QStringLiteral("SELECT user_id, expires FROM tokens WHERE access = ?"),
                              {crypto::sha256Hex(accessToken.toUtf8())});
    if (!row)
        return TokenState::Unknown;
    // The expiry second itself is already too late: a token issued at 1000 for 60 seconds is valid
    // at 1059 and expired at 1060. userId is written only for a valid token.
    if (row->value(QStringLiteral("expires")).toInteger() <= nowSeconds())
        return TokenState::Expired;
    if (userId)
        *userId = QString::number(row->value(QStringLiteral("user_id")).toInteger());
    return TokenState::Valid;
}

QString Db::refreshAccessToken(const QString& refreshToken, int lifetimeSeconds, QString* userId) {
    if (refreshToken.isEmpty())
        return {};
    const QString hash = crypto::sha256Hex(refreshToken.toUtf8());
    const auto row = queryOne(QStringLiteral("SELECT access, user_id, refresh_expires FROM tokens WHERE refresh = ?"),
                              {hash});
    if (!row || row->value(QStringLiteral("refresh_expires")).toInteger() <= nowSeconds())
        return {};
    const QString access = crypto::randomHex(24);
    // The new hash replaces the old one in the same row, so the previous access token turns
    // Unknown at once, not Expired. refresh_expires is left alone.
    if (!exec(QStringLiteral("UPDATE tokens SET access = ?, expires = ? WHERE refresh = ?"),
              {crypto::sha256Hex(access.toUtf8()), nowSeconds() + lifetimeSeconds, hash}))
        return {};
    if (userId)
        *userId = QString::number(row->value(QStringLiteral("user_id")).toInteger());
    return access;
}

void Db::expireAccessToken(const QString& accessToken) {
    // Backdates the row instead of deleting it, so checkAccessToken() answers Expired and the
    // refresh token keeps working.
    exec(QStringLiteral("UPDATE tokens SET expires = ? WHERE access = ?"),
         {nowSeconds() - 1, crypto::sha256Hex(accessToken.toUtf8())});
}

void Db::revokeTokens(const QString& userId) {
    // Access and refresh hashes share a row, so this ends both for each of the user's logins.
    exec(QStringLiteral("DELETE FROM tokens WHERE user_id = ?"), {userId.toLongLong()});
}

// ---- records ----

QString Db::saveRecord(const QString& userId, const QString& kind, const QJsonObject& json, const QString& idKey) {
    QString id;
    // The id is known only after the insert, so writing it into the JSON takes a second statement;
    // the transaction keeps a record without its id from remaining if that fails. With idKey
    // "recordId" and new id 12, {"a":1} is stored as {"a":1,"recordId":"12"}, the id being a
    // string.
    const bool ok = transaction([&] {
        if (!exec(QStringLiteral("INSERT INTO records (user_id, kind, json, created) VALUES (?, ?, ?, ?)"),
                  {userId, kind, json, nowMillis()}))
            return false;
        id = QString::number(lastInsertId());
        if (idKey.isEmpty())
            return true;
        QJsonObject withId = json;
        withId.insert(idKey, id);
        return exec(QStringLiteral("UPDATE records SET json = ? WHERE id = ?"), {withId, id.toLongLong()});
    });
    return ok ? id : QString();
}

std::vector<QJsonObject> Db::listRecords(const QString& userId, const QString& kind, int offset, int limit,
                                         bool newestFirst) {
    // Records made in the same millisecond share a created value; the id settles their order, so
    // pages do not overlap or skip rows on ties.
    const QString order = newestFirst ? QStringLiteral("created DESC, id DESC") : QStringLiteral("created, id");
    std::vector<QJsonObject> out;
    // A negative limit is passed as -1, which SQLite reads as no limit; 0 returns nothing.
    const auto rows = queryMaps(QStringLiteral("SELECT json FROM records WHERE user_id = ? AND kind = ? ORDER BY ")
                                    + order + QStringLiteral(" LIMIT ? OFFSET ?"),
                                {userId, kind, limit < 0 ? qint64(-1) : qint64(limit), qint64(qMax(0, offset))});
    for (const auto& row : rows)
        out.push_back(parseObject(row.value(QStringLiteral("json")).toString()));
    return out;
}

int Db::countRecords(const QString& userId, const QString& kind) {
    return int(scalar(QStringLiteral("SELECT count(*) FROM records WHERE user_id = ? AND kind = ?"), {userId, kind})
                   .toLongLong());
}

std::optional<QJsonObject> Db::record(const QString& userId, const QString& kind, const QString& id) {
    bool ok = false;
    const qint64 rid = id.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // User and kind are part of the condition, so an id that belongs to another user or kind reads
    // as missing. Shared records are found only with an empty userId.
    const auto rows = queryMaps(QStringLiteral("SELECT json FROM records WHERE user_id = ? AND kind = ? AND id = ?"),
                                {userId, kind, rid});
    if (rows.empty())
        return std::nullopt;
    return parseObject(rows.front().value(QStringLiteral("json")).toString());
}

bool Db::updateRecord(const QString& userId, const QString& kind, const QString& id, const QJsonObject& json,
                      bool merge) {
    auto current = record(userId, kind, id);
    if (!current)
        return false;
    // Without merge the JSON is replaced whole, so an id that saveRecord() wrote into it survives
    // only if json carries it. The merge is shallow.
    QJsonObject next = merge ? *current : QJsonObject();
    for (auto it = json.begin(); it != json.end(); ++it)
        next.insert(it.key(), it.value());
    return exec(QStringLiteral("UPDATE records SET json = ? WHERE user_id = ? AND kind = ? AND id = ?"),
                {next, userId, kind, id.toLongLong()})
        && changes() == 1;
}

QString Db::jsonKey(const char* key) {
    // The key goes into the SQL as text, so it must be a plain name fixed in the code, not input.
    // The result has to match the index expressions in createSchema(), or SQLite will not use
    // those indexes: "day" gives json_extract(json, '$.day').
    return QStringLiteral("json_extract(json, '$.%1')").arg(QString::fromLatin1(key));
}

std::vector<QJsonObject> Db::findRecords(const QString& userId, const QString& kind, const QString& where,
                                         const QVariantList& args, const QString& orderBy, int limit) {
    QString sql = QStringLiteral("SELECT json FROM records WHERE user_id = ? AND kind = ?");
    // The brackets keep an OR inside where from escaping the user and kind tests, since AND binds
    // tighter. where and orderBy are SQL text; values belong in args.
    if (!where.isEmpty()) sql += QStringLiteral(" AND (") + where + u')';
    // The order as made is computed ("created + 0"), not read from the (user, kind, created) index,
    // which would otherwise win over the index of the condition and walk all the user's records.
    sql += QStringLiteral(" ORDER BY ") + (orderBy.isEmpty() ? QStringLiteral("created + 0, id") : orderBy);
    sql += QStringLiteral(" LIMIT ?");
    // Placeholders are bound by position: user, kind, those of where, then the limit. An orderBy
    // with its own "?" would shift the limit.
    QVariantList all{userId, kind};
    all += args;
    all << (limit < 0 ? qint64(-1) : qint64(limit));
    std::vector<QJsonObject> out;
    for (const auto& row : queryMaps(sql, all)) out.push_back(parseObject(row.value(QStringLiteral("json")).toString()));
    return out;
}

std::vector<std::pair<QString, QJsonObject>> Db::findRecordsOfKinds(const QString& userId, const QStringList& kinds,
                                                                    const QString& where, const QVariantList& args) {
    if (kinds.isEmpty()) return {};
    QStringList marks;
    QVariantList all{userId};
    for (const QString& k : kinds) {
        marks << QStringLiteral("?");
        all << k;
    }
    // One "?" per kind: three kinds give IN (?,?,?). The marks are filled in before where is
    // appended, so a percent sign in where is not taken for a QString placeholder.
    QString sql = QStringLiteral("SELECT kind, json FROM records WHERE user_id = ? AND kind IN (%1)").arg(marks.join(u','));
    if (!where.isEmpty()) sql += QStringLiteral(" AND (") + where + u')';
    sql += QStringLiteral(" ORDER BY created + 0, id");
    all += args;
    std::vector<std::pair<QString, QJsonObject>> out;
    for (const auto& row : queryMaps(sql, all))
        out.emplace_back(row.value(QStringLiteral("kind")).toString(), parseObject(row.value(QStringLiteral("json")).toString()));
    return out;
}

std::vector<QJsonObject> Db::findRecordsMatchingAny(const QString& userId, const QString& kind,
                                                    const std::vector<std::pair<QString, QVariantList>>& conditions,
                                                    const QString& orderBy) {
    // The ids each condition finds through its index, then those rows by id.
    QStringList parts;
    // Each condition repeats user and kind, and the arguments follow the same pattern: two
    // conditions with arguments a and b bind user, kind, a, user, kind, b.
    QVariantList args;
    for (const auto& [where, whereArgs] : conditions) {
        parts << QStringLiteral("SELECT id FROM records WHERE user_id = ? AND kind = ? AND (%1)").arg(where);
        args << userId << kind;
        args += whereArgs;
    }
    // No conditions means no records, not all of them.
    if (parts.isEmpty()) return {};
    // UNION drops repeated ids, so a record that meets several conditions is returned once. The
    // two-argument arg() fills both places in one pass, leaving any "%2" inside a condition
    // untouched.
    const QString sql = QStringLiteral("SELECT json FROM records WHERE id IN (%1) ORDER BY %2")
                            .arg(parts.join(QStringLiteral(" UNION ")), orderBy.isEmpty() ? QStringLiteral("created + 0, id") : orderBy);
    std::vector<QJsonObject> out;
    for (const auto& row : queryMaps(sql, args)) out.push_back(parseObject(row.value(QStringLiteral("json")).toString()));
    return out;
}

QStringList Db::recordDays(const QString& userId, const QString& kind, const QString& upTo, int limit) {
    const QString day = jsonKey("day");
    QStringList out;
    // arg(day) replaces all three "%1". Days written yyyy-MM-dd sort as text in date order. A
    // record without a day yields NULL, which fails the comparison and is left out.
    for (const auto& row : queryMaps(QStringLiteral("SELECT DISTINCT %1 AS d FROM records WHERE user_id = ? AND kind = ? "
                                                    "AND %1 <= ? ORDER BY %1 DESC LIMIT ?").arg(day),
                                     {userId, kind, upTo, qint64(limit)}))
        out << row.value(QStringLiteral("d")).toString();
    return out;
}

bool Db::recordWasRemoved(const QString& id) {
    bool ok = false;
    const qint64 rid = id.toLongLong(&ok);
    if (!ok || rid <= 0)
        return false;
    // Looks at the id alone: a record still held by another user or kind is not removed.
    if (scalar(QStringLiteral("SELECT 1 FROM records WHERE id = ?"), {rid}).isValid())
        return false;
    // seq is the highest id ever given and survives deletions. With seq 12, a missing id 9 was
    // removed, while 13 has never existed and gives false.
    const QVariant last = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'records'"));
    return last.isValid() && rid <= last.toLongLong();
}

bool Db::deleteRecord(const QString& userId, const QString& kind, const QString& id) {
    bool ok = false;
    const qint64 rid = id.toLongLong(&ok);
    // Without this check, text that is not a number would be looked up as id 0.
    if (!ok)
        return false;
    return exec(QStringLiteral("DELETE FROM records WHERE user_id = ? AND kind = ? AND id = ?"), {userId, kind, rid})
        && changes() == 1;
}

} // namespace sandbox
