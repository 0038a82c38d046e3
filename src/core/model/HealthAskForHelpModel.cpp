/*
 * Maps a help request to its server names, with the user id as a local value beside them.
 */
#include "core/model/HealthAskForHelpModel.h"

const model::ModelTable<HealthAskForHelpModel>& HealthAskForHelpModel::table() {
    // The names surplusTime and surplusTimes differ by one letter: the first holds minutes, the
    // second the state.
    static const model::ModelTable<HealthAskForHelpModel> t{"HealthAskForHelpModelTable", "", {
        model::local("currentUserId", &HealthAskForHelpModel::currentUserId),
        model::field("recordId", &HealthAskForHelpModel::recordId),
        model::field("recoveryPlanStreamFormId", &HealthAskForHelpModel::recoveryPlanStreamFormId),
        model::field("recordDetailDTOList", &HealthAskForHelpModel::recordDetailDTOList),
        model::field("surplusTime", &HealthAskForHelpModel::surplusTime),
        model::field("surplusTimes", &HealthAskForHelpModel::surplusTimes),
    }, {"currentUserId"}};
    return t;
}
