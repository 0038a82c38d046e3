/*
 * Maps two follow-up record types to JSON keys and store columns, and keeps the conversation
 * records in the local store by account. Saving stamps each record with the signed-in user's id,
 * and reading and removing filter on that same column, so one account does not read another's
 * rows. The short follow-up entry only has its mapping here.
 */
#include "followup/FollowupRecordModels.h"

#include "core/model/Store.h"
#include "core/session/KQUtilsUser.h"

const model::ModelTable<VipFollowUpRecordModel>& VipFollowUpRecordModel::table() {
    using M = VipFollowUpRecordModel;
    // currentUserId is local and does not come from the reply, so saveForCurrentUser has to set it
    // before a row is stored.
    static const model::ModelTable<M> t{"VipFollowUpRecordTable", "recordId", {
        model::local("currentUserId", &M::currentUserId),
        model::field("id", "recordId", &M::recordId),
        model::field("userName", &M::userName),
        model::field("userHeadUrl", &M::userHeadUrl),
        model::field("count", &M::count),
        model::field("messageTime", &M::messageTime),
        model::field("messageContent", &M::messageContent),
        model::field("type", &M::type),
        model::field("status", &M::status),
    }, {"currentUserId"}};
    return t;
}

// Takes the list by value, so stamping the owner leaves the caller's records unchanged. Of three
// records with one blank id, two go to the store and the blank one is dropped without affecting
// the result.
bool VipFollowUpRecordModel::saveForCurrentUser(QList<VipFollowUpRecordModel> records) {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty()) return false;
    QList<VipFollowUpRecordModel> kept;
    kept.reserve(records.size());
    for (VipFollowUpRecordModel& r : records) {
        if (r.recordId.isEmpty()) continue;   // nothing to key it by
        r.currentUserId = uid;
        kept.append(r);
    }
    return model::Store::saveAll(kept);
}

QList<VipFollowUpRecordModel> VipFollowUpRecordModel::storedForCurrentUser() {
    const QString uid = KQUtils::currentUserId();
    if (uid.isEmpty()) return {};
    return model::Store::search<VipFollowUpRecordModel>(QStringLiteral("currentUserId = ?"), {uid}, QStringLiteral("rowid ASC"));
}

void VipFollowUpRecordModel::removeStored(const QString& userId) {
    // The id is passed in, not read from the session, so rows can be removed whether or not that
    // user is still signed in.
    if (userId.isEmpty()) return;
    model::Store::removeWhere<VipFollowUpRecordModel>(QStringLiteral("currentUserId = ?"), {userId});
}

const model::ModelTable<FollowupModel>& FollowupModel::table() {
    // The key must stay spelled fellowUpId to match the reply; only the column and member use
    // followUpId.
    static const model::ModelTable<FollowupModel> t{"FollowupModelTable", "", {
        model::field("fellowUpId", "followUpId", &FollowupModel::followUpId),
        model::field("doctorName", &FollowupModel::doctorName),
        model::field("date", &FollowupModel::date),
    }};
    return t;
}
