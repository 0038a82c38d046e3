#include "chat/ChatStore.h"

#include "core/session/KQUtilsUser.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QThread>

namespace chatstore {
namespace detail {

QString uniqueIndexSql(const QString& table, const QString& idColumn) {
    return QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3, \"currentUserId\")")
        .arg(db::quoteIdentifier(table + QStringLiteral("_owner_unique_index")), db::quoteIdentifier(table),
             db::quoteIdentifier(idColumn));
}

QString replaceSql(const QString& table, const QStringList& columns) {
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << db::quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
        .arg(db::quoteIdentifier(table), quoted.join(u','), marks.join(u','));
}

} // namespace detail

QString currentUser() {
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) return KQUtils::currentUserId();
    // Off the main thread the session object is not read; its user id is written to the user
    // defaults (under "userId") in the same call that changes it, and the defaults are safe to read
    // from any thread, so a login or a switch of user is seen here at once.
    const QString id = platform::UserDefaults::standard().stringForKey(QStringLiteral("userId"));
    return id.isEmpty() ? QString() : id;
}

void executeStatements(const QString& sql) {
    model::Store::queue().inDatabase([&](db::Database& d) { d.executeStatements(sql); });
}

void ensureOnce(const QString& key, const QString& sql) {
    model::Store::queue().inDatabase([&](db::Database& d) {
        if (!d.isTableReady(key) && d.executeStatements(sql)) d.setTableReady(key);
    });
}

} // namespace chatstore
