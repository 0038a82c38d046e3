/*
 * Maps a user's breath and sport targets, each a list of options, together with the ids they
 * belong to.
 */
#include "core/model/HealthDestinationModel.h"

const model::ModelTable<HealthDestinationModel>& HealthDestinationModel::table() {
    using M = HealthDestinationModel;
    // The user id is local, so code that stores a record has to supply it.
    static const model::ModelTable<M> t{"HealthDestinationModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("breathTargetOptionList", &M::breathTargetOptionList),
        model::field("sportTargetOptionList", &M::sportTargetOptionList),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("healthTargetId", &M::healthTargetId),
    }};
    return t;
}
