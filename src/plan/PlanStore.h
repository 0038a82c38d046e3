#pragma once
// The per-user records of the plan screens: one stored row per user, shown first and replaced by
// each good reply; and the screens' loading request with the navigation-title indicator.
#include "core/model/Store.h"

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace platform { class ViewController; }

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

// GET `url` while the screen's title shows `status` with a spinner. Success runs only for a data
// object and only while the screen exists; failure runs (while it exists) for any failed request.
void queryWithIndicator(platform::ViewController* screen, const QString& status, const QString& url,
                        const QString& actionName, std::function<void(const QJsonObject& data)> success,
                        std::function<void()> failure);

} // namespace plan
