/*
 * Maps the bought asthma-management service to its JSON names; `useDetails` stays a raw array
 * here, and uses() turns it into typed records afresh on each call.
 */
#include "core/model/PayRecords.h"

const model::ModelTable<AsthmaServiceDetail>& AsthmaServiceDetail::table() {
    using M = AsthmaServiceDetail;
    static const model::ModelTable<M> t{"AsthmaServiceDetailTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("day", &M::day),
        model::field("totalDay", &M::totalDay),
        model::field("doctorName", &M::doctorName),
        model::field("doctorHeadUrl", &M::doctorHeadUrl),
        model::field("startTime", &M::startTime),
        model::field("endTime", &M::endTime),
        model::field("useDetails", &M::useDetails),
    }};
    return t;
}
