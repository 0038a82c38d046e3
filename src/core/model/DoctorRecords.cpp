/*
 * Builds a doctor's notice from a reply, reading both texts from the copy that has already lost
 * its nulls.
 */
#include "core/model/DoctorRecords.h"

#include "core/model/Model.h"

DoctorNotice DoctorNotice::fromJson(const QJsonObject& o) {
    DoctorNotice n;
    // Only JSON null is left out; an empty string stays in fields.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!it.value().isNull()) n.fields.insert(it.key(), it.value());
    model::stringFromJson(n.fields.value(QStringLiteral("notice")), n.notice);
    model::stringFromJson(n.fields.value(QStringLiteral("noticeTime")), n.noticeTime);
    return n;
}
