#pragma once
// The platform's directory of doctors: what the doctor search, the recommendations, the teams and
// the consultation home list. A seeded doctor is in it unless his record says "listed": false (an
// expert a patient meets only through a consultation or an assessment); every doctor has his page.
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"

#include <QJsonObject>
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

} // namespace sandbox
