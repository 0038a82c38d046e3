#pragma once
// The per-user cache of lists of one record type, kept in the record's one table: each row carries
// the user's id (`currentUserId`) and the list it belongs to (`doctorStoreType`), and a record is
// found again by its id column within the current user's list. The record type has both members.
// Every value is bound, never pasted into SQL; the id column is the record type's own constant.
#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"

#include <QList>
#include <QString>
#include <optional>

namespace model::userlist {

namespace detail {
inline QString byId(const char* idColumn) {
    return QStringLiteral("currentUserId = ? AND %1 = ? AND doctorStoreType = ?").arg(QLatin1String(idColumn));
}
inline QString byList() { return QStringLiteral("currentUserId = ? AND doctorStoreType = ?"); }
} // namespace detail

// The first cached record of the list with that id (nothing for a null id).
template <class T>
std::optional<T> find(const char* idColumn, const QString& id, qint64 storeType) {
    if (id.isNull()) return std::nullopt;
    const auto row = Store::first<T>(detail::byId(idColumn), {KQUtils::currentUserId(), id, storeType}, QStringLiteral("rowid"));
    if (!row) return std::nullopt;
    return row->value;
}

// The cached list, in the order it was saved.
template <class T>
QList<T> list(qint64 storeType) {
    return Store::search<T>(detail::byList(), {KQUtils::currentUserId(), storeType}, QStringLiteral("rowid"));
}

// Stamps the records with the current user and the list and inserts them on a background queue;
// nothing is replaced (remove the list first for a fresh one). An empty list stores nothing.
template <class T>
void save(const QList<T>& records, qint64 storeType) {
    if (records.isEmpty()) return;
    const QString userId = KQUtils::currentUserId();
    KQUtils::executeGlobalQueue([records, storeType, userId] {
        QList<T> stamped = records;
        for (T& r : stamped) {
            r.currentUserId = userId;
            r.doctorStoreType = storeType;
        }
        Store::saveAll(stamped);
    });
}

template <class T>
void removeList(qint64 storeType) {
    Store::removeWhere<T>(detail::byList(), {KQUtils::currentUserId(), storeType});
}

template <class T>
void remove(const char* idColumn, const QString& id, qint64 storeType) {
    Store::removeWhere<T>(detail::byId(idColumn), {KQUtils::currentUserId(), id, storeType});
}

} // namespace model::userlist
