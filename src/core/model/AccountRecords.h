#pragma once
// Records the sign-in and account operations read their replies into.
#include "core/model/Model.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// A signed-in session as the server handed it over. The session store takes `session` whole (the
// user's id, tokens and profile fields); `userId` is its "id".
struct LoginRecord {
    QString userId;
    QJsonObject session;

    // nullopt when the reply is not an object.
    static std::optional<LoginRecord> fromJson(const QJsonValue& data) {
        if (!data.isObject()) return std::nullopt;
        LoginRecord r;
        r.session = data.toObject();
        r.userId = r.session.value(QStringLiteral("id")).toVariant().toString();
        return r;
    }
};
