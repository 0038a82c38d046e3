#pragma once
// What the follow-up handlers share with the operations other features make on the same records.
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <optional>

namespace sandbox {
namespace followup_common {

// The user's add-on member right with the doctor ("plusMember" records: doctorId, remaining).
inline std::optional<QJsonObject> memberRight(Context& ctx, const QString& doctorId) {
    for (const QJsonObject& m : ctx.db.listRecords(ctx.userId, kind::plusMember, 0, -1, false))
        if (param::text(m, "doctorId") == doctorId) return m;
    return std::nullopt;
}

} // namespace followup_common
} // namespace sandbox
