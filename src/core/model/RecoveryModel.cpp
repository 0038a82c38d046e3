/*
 * Pairs the recovery plan record's members with their text keys in one table, built on first use
 * and shared by reference.
 */
#include "core/model/RecoveryModel.h"

const model::ModelTable<RecoveryModel>& RecoveryModel::table() {
    using M = RecoveryModel;
    // Every data member of the struct has an entry here. A member added to the struct needs one
    // too, or code that walks the table, as Store's column list and bindColumns do, passes it
    // over.
    static const model::ModelTable<M> t{"RecoveryModelTable", "", {
        model::field("planId", &M::planId),
        model::field("planName", &M::planName),
        model::field("planNameContent", &M::planNameContent),
        model::field("bgPicture", &M::bgPicture),
        model::field("bgDetailPicture", &M::bgDetailPicture),
        model::field("doing", &M::doing),
        model::field("doingPlan", &M::doingPlan),
        model::field("planType", &M::planType),
        model::field("planDefineType", &M::planDefineType),
        model::field("status", &M::status),
        model::field("pay", &M::pay),
        model::field("planBriefDescription", &M::planBriefDescription),
        model::field("planDescription", &M::planDescription),
        model::field("planDetailUrl", &M::planDetailUrl),
        model::field("shareTitle", &M::shareTitle),
        model::field("shareDescription", &M::shareDescription),
        model::field("shareDetailUrl", &M::shareDetailUrl),
        model::field("shareMediaUrl", &M::shareMediaUrl),
        model::field("doctorServicePriceId", &M::doctorServicePriceId),
        model::field("serviceClass", &M::serviceClass),
        model::field("discountPrice", &M::discountPrice),
    }};
    return t;
}
