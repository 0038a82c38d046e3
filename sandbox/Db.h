#pragma once
// The sandbox's state: one SQLite file (C API, bound arguments only) with users, tokens and a
// generic table of per-user records that the feature handlers share.
#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QSet>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct sqlite3;

namespace sandbox {

class Db {
public:
    explicit Db(const QString& file);   // opens or creates the file and its tables
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    QString file() const { return file_; }
    QString lastError() const { return error_; }
    bool isFresh() const { return fresh_; }   // the file had no tables when opened

    // Plain SQL with bound arguments ("?" placeholders). Arguments: null/invalid, bool, integers,
    // doubles, QByteArray (blob), QJsonObject/QJsonArray (compact JSON text), anything else as text.
    bool exec(const QString& sql, const QVariantList& args = {});
    std::vector<QJsonObject> query(const QString& sql, const QVariantList& args = {});
    std::vector<QVariantMap> queryMaps(const QString& sql, const QVariantList& args = {});
    std::optional<QJsonObject> queryOne(const QString& sql, const QVariantList& args = {});
    QVariant scalar(const QString& sql, const QVariantList& args = {});   // first column of the first row
    qint64 lastInsertId() const;
    int changes() const;
    // Runs body in a transaction (nestable); commits when it returns true, rolls back otherwise.
    bool transaction(const std::function<bool()>& body);
    // The tables of a feature made on this open file: a feature checks its schema once per open
    // database, not on every request (nothing drops a table while the file is open).
    bool hasSchema(const QString& name) const;
    void noteSchema(const QString& name);

    // ---- users: (id, mobile unique, password hash, profile JSON) ----
    // The first patient's id. Records (the seeded doctors included) count from 1, patients from
    // here: the two never meet.
    static constexpr qint64 kFirstPatientId = 10000001;
    // Returns the new user id, or empty when the mobile is taken or empty.
    QString createUser(const QString& mobile, const QString& password, const QJsonObject& profile = {});
    QString userIdForMobile(const QString& mobile);
    QString checkPassword(const QString& mobile, const QString& password);   // user id, or empty
    bool setPassword(const QString& userId, const QString& password);
    bool setMobile(const QString& userId, const QString& mobile);            // false when taken
    // The stored profile plus "userId" and "mobile".
    std::optional<QJsonObject> user(const QString& userId);
    // Merges (or replaces) the profile JSON.
    bool updateProfile(const QString& userId, const QJsonObject& profile, bool merge = true);

    // ---- tokens: stored as SHA-256 hashes, never in the clear ----
    struct Tokens {
        QString accessToken;
        QString refreshToken;
        qint64 expiresAt = 0;   // seconds since 1970
    };
    enum class TokenState { Valid, Unknown, Expired };
    Tokens issueTokens(const QString& userId, int lifetimeSeconds = 7 * 24 * 3600);
    TokenState checkAccessToken(const QString& accessToken, QString* userId = nullptr);
    // A new access token for a valid refresh token (the refresh token stays); empty when refused.
    QString refreshAccessToken(const QString& refreshToken, int lifetimeSeconds = 7 * 24 * 3600,
                               QString* userId = nullptr);
    void expireAccessToken(const QString& accessToken);
    void revokeTokens(const QString& userId);   // logout everywhere

    // ---- records: (user id, kind, id, JSON, created) ----
    // An empty user id stores a shared record (doctors, articles: seen by everybody through "").
    // saveRecord returns the new id (decimal text); with idKey the id is also written into the JSON.
    QString saveRecord(const QString& userId, const QString& kind, const QJsonObject& json,
                       const QString& idKey = QString());
    std::vector<QJsonObject> listRecords(const QString& userId, const QString& kind, int offset = 0,
                                         int limit = -1, bool newestFirst = true);
    int countRecords(const QString& userId, const QString& kind);
    std::optional<QJsonObject> record(const QString& userId, const QString& kind, const QString& id);
    // Both change only a record of this user and kind; false when there is none.
    bool updateRecord(const QString& userId, const QString& kind, const QString& id,
                      const QJsonObject& json, bool merge = true);
    // The id was a record's once and is no one's now: a removal asked again finds it already gone.
    bool recordWasRemoved(const QString& id);
    bool deleteRecord(const QString& userId, const QString& kind, const QString& id);

    // ---- records by the keys of their JSON ----
    // The SQL expression of a top-level key of a record's JSON, for the conditions and orders
    // below. Lists filter and sort by "day", "date", "recordId", "recordType", "sendDate", "estimatePEF"
    // and "asthmaPlanDailyDataId" through indexes: a page costs the same however many records a user has.
    static QString jsonKey(const char* key);
    // The user's records of a kind that meet `where` (over jsonKey() expressions, with bound
    // arguments), in `orderBy` order (default: as made), at most `limit` (all when negative).
    std::vector<QJsonObject> findRecords(const QString& userId, const QString& kind, const QString& where,
                                         const QVariantList& args, const QString& orderBy = QString(), int limit = -1);
    // The user's records of several kinds that meet `where`, each with its kind, in the order they
    // were made: one read where a kind each would take several.
    std::vector<std::pair<QString, QJsonObject>> findRecordsOfKinds(const QString& userId, const QStringList& kinds,
                                                                    const QString& where, const QVariantList& args);
    // The same for records that meet any of several conditions (each served by its own index).
    std::vector<QJsonObject> findRecordsMatchingAny(const QString& userId, const QString& kind,
                                                    const std::vector<std::pair<QString, QVariantList>>& conditions,
                                                    const QString& orderBy = QString());
    // The distinct days ("day" key, "yyyy-MM-dd") of the user's records of a kind up to and
    // including `upTo`, newest first, at most `limit`.
    QStringList recordDays(const QString& userId, const QString& kind, const QString& upTo, int limit);

private:
    bool createSchema();
    sqlite3* db_ = nullptr;
    QString file_;
    QString error_;
    bool fresh_ = false;
    int depth_ = 0;
    mutable std::mutex schemaMutex_;
    QSet<QString> schemas_;
};

} // namespace sandbox
