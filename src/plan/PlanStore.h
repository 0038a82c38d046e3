#pragma once
// The per-user records of the plan screens: one stored row per user, shown first and replaced by
// each good reply.
#include "core/model/Store.h"

#include <QString>
#include <optional>

namespace plan {

template <typename T> std::optional<T> storedRowOfUser(const QString& userId) {
    if (userId.isEmpty()) return std::nullopt;
    const auto row = model::Store::first<T>(QStringLiteral("currentUserId = ?"), {userId});
    if (!row) return std::nullopt;
    return row->value;
}

// The user's rows are replaced by `m` in one transaction: never none, never two.
template <typename T> void replaceRowOfUser(const QString& userId, const T& m) {
    if (userId.isEmpty()) return;
    model::Store::inTransaction([&] {
        model::Store::removeWhere<T>(QStringLiteral("currentUserId = ?"), {userId});
        model::Store::insert(m);
    });
}

} // namespace plan
