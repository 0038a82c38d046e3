#pragma once
// The platform's directory of doctors: what the doctor search, the recommendations, the teams and
// the consultation home list. A seeded doctor is in it unless his record says "listed": false (an
// expert a patient meets only through a consultation or an assessment); every doctor has his page.
// Also what the doctor pages share with the operations other features make on a doctor: the seeded
// doctor by id, a user's records naming him, and his detail dictionary.
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace sandbox {

inline bool isListedDoctor(const QJsonObject& doctor) { return doctor.value(QStringLiteral("listed")).toBool(true); }

// The listed doctors in seed order, at most `limit` of them (-1: all).
inline std::vector<QJsonObject> listedDoctors(Db& db, int limit = -1) {
    std::vector<QJsonObject> out;
    for (const QJsonObject& d : db.listRecords(QString(), kind::doctor, 0, -1, false)) {
        if (limit >= 0 && int(out.size()) >= limit) break;
        if (isListedDoctor(d)) out.push_back(d);
    }
    return out;
}

namespace doctor_directory {

// The server's time as the doctor pages' records carry it.
inline QString nowText(const Context& ctx) {
    return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The records of a kind of the user whose key equals the value.
inline std::vector<QJsonObject> recordsWith(Context& ctx, const QString& userId, const QString& kind, const char* key,
                                            const QString& value) {
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : ctx.db.listRecords(userId, kind, 0, -1, false))
        if (param::trimmedText(r, key) == value) out.push_back(r);
    return out;
}

inline std::optional<QJsonObject> seededDoctor(Context& ctx, const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    return ctx.db.record(QString(), kind::doctor, id);
}

// The detail dictionary of a seeded doctor for the user (empty user: a visitor), with the first
// `evaluationCount` evaluations (doctor_pages.cpp).
QJsonObject doctorDetail(Context& ctx, const QJsonObject& seed, const QString& userId, int evaluationCount);

} // namespace doctor_directory
} // namespace sandbox
