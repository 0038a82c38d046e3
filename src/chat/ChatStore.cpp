#include "chat/ChatStore.h"

#include "core/session/KQUtilsUser.h"

#include <QCoreApplication>
#include <QMutex>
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
    static QMutex mutex;
    static QString remembered;
    QMutexLocker lock(&mutex);
    auto* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) remembered = KQUtils::currentUserId();
    return remembered;
}

void executeStatements(const QString& sql) {
    model::Store::queue().inDatabase([&](db::Database& d) { d.executeStatements(sql); });
}

} // namespace chatstore
