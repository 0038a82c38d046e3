/*
 * Ties ACTHistoryModel to its JSON keys through a table built once; currentUserId is registered as
 * local and also named in the closing list.
 */
#include "core/model/ACTHistoryModel.h"

const model::ModelTable<ACTHistoryModel>& ACTHistoryModel::table() {
    using M = ACTHistoryModel;
    static const model::ModelTable<M> t{"ACTModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("examTime", &M::examTime),
        model::field("ctrlType", &M::ctrlType),
        model::field("examMark", &M::examMark),
        model::field("finished", &M::finished),
    }, {"currentUserId"}};
    return t;
}
