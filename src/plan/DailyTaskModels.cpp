/*
 * Binds the members of the task records to their key strings for the model layer, and filters the
 * recovery tasks. Each table is a function-local static, built on the first call and shared by
 * later ones.
 */
#include "plan/DailyTaskModels.h"

const model::ModelTable<TaskVO>& TaskVO::table() {
    static const model::ModelTable<TaskVO> t{"TaskVOTable", "", {
        model::field("complete", &TaskVO::complete),
        model::field("taskName", &TaskVO::taskName),
        model::field("iconUrl", &TaskVO::iconUrl),
        model::field("taskStatus", &TaskVO::taskStatus),
    }};
    return t;
}

const model::ModelTable<DailyTaskModel>& DailyTaskModel::table() {
    using M = DailyTaskModel;
    // The user id is registered through model::local, unlike the other members, which go through
    // model::field.
    static const model::ModelTable<M> t{"DailyTaskModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("taskStatus", &M::taskStatus),
        model::field("dailyTaskVOList", &M::dailyTaskVOList),
        model::field("recoveryPlanTaskVOList", &M::recoveryPlanTaskVOList),
        model::field("beginnerMissionVOList", &M::beginnerMissionVOList),
    }};
    return t;
}

void DailyTaskModel::removeWalkingTasks() {
    // Matches the exact name and drops each occurrence. The other two lists and taskStatus stay
    // untouched, so the recovery list can end up empty while its status still says it has tasks.
    recoveryPlanTaskVOList.removeIf([](const TaskVO& t) { return t.taskName == kWalkingTaskName; });
}

const model::ModelTable<HealthCenterModel>& HealthCenterModel::table() {
    using M = HealthCenterModel;
    static const model::ModelTable<M> t{"HealthCenterModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("currentDaySign", &M::currentDaySign),
        model::field("shareNum", &M::shareNum),
        model::field("selfTest", &M::selfTest),
        model::field("infoCompletion", &M::infoCompletion),
        model::field("userRecoveryPlan", &M::userRecoveryPlan),
    }};
    return t;
}
