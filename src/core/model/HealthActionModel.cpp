/*
 * Maps the members of a plan action to their names for the model layer. The identifiers of the
 * user, plan, task, group and action travel with the content, the counts and the prompt data, so
 * one record describes an action without its parent task.
 */
#include "core/model/HealthActionModel.h"

const model::ModelTable<HealthActionModel>& HealthActionModel::table() {
    using M = HealthActionModel;
    // The member pending has no entry here, so nothing driven by this table carries it: a record
    // rebuilt through the table starts with pending false, and whoever tracks the local queue has
    // to set it again. A new member likewise stays unmapped until it is added to this list.
    static const model::ModelTable<M> t{"HealthActionModelTable", "", {
        model::field("currentUserId", &M::currentUserId),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("asthmaPlanDailyDataId", &M::asthmaPlanDailyDataId),
        model::field("planId", &M::planId),
        model::field("taskId", &M::taskId),
        model::field("actionGroupId", &M::actionGroupId),
        model::field("actionId", &M::actionId),
        model::field("actionContent", &M::actionContent),
        model::field("actionNum", &M::actionNum),
        model::field("actionTotalNum", &M::actionTotalNum),
        model::field("actionOrder", &M::actionOrder),
        model::field("actionType", &M::actionType),
        model::field("actionKsCorn", &M::actionKsCorn),
        model::field("actionKsExp", &M::actionKsExp),
        model::field("actionLinkUrl", &M::actionLinkUrl),
        model::field("actionInterval", &M::actionInterval),
        model::field("actionPromptType", &M::actionPromptType),
        model::field("actionPromptUrl", &M::actionPromptUrl),
        model::field("actionPromptDescription", &M::actionPromptDescription),
        model::field("isDisappear", &M::isDisappear),
        model::field("isProgress", &M::isProgress),
        model::field("done", &M::done),
        model::field("isFirst", &M::isFirst),
        model::field("extraMedicineId", &M::extraMedicineId),
        model::field("actionValue", &M::actionValue),
    }};
    return t;
}
