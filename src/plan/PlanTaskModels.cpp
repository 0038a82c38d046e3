/*
 * Maps the day's tasks from JSON through one field table per type, and hands identifiers down the
 * tree of day, tasks, button groups and actions. modelWithJson builds the tree without copying
 * ids; setupIds does that afterwards, starting at the day. Each level writes its children's fields
 * before calling their setupIds, so a call on a lower level passes on whatever that object holds
 * at the time.
 */
#include "plan/PlanTaskModels.h"

#include "core/session/KQUtilsUser.h"

const model::ModelTable<HealthButtonModel>& HealthButtonModel::table() {
    using M = HealthButtonModel;
    // Built on the first call and shared afterwards. Where a field has two names the first is the
    // JSON key, so the reply's "buttonList" fills actionList here, not the buttonList of
    // HealthTaskModel.
    static const model::ModelTable<M> t{"HealthButtonModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("planId", &M::planId),
        model::field("taskId", &M::taskId),
        model::field("actionGroup", "actionGroupId", &M::actionGroupId),
        model::field("actionGroupIndex", &M::actionGroupIndex),
        model::field("actionSize", &M::actionSize),
        model::field("buttonList", "actionList", &M::actionList),
    }};
    return t;
}

const model::ModelTable<HealthTaskModel>& HealthTaskModel::table() {
    using M = HealthTaskModel;
    // The reply's "buttonGroup" fills buttonList, one level above the key "buttonList" that
    // HealthButtonModel reads.
    static const model::ModelTable<M> t{"HealthTaskModelTable", "", {
        model::local("currentUserId", &M::currentUserId),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("planId", &M::planId),
        model::field("taskId", &M::taskId),
        model::field("taskContent", &M::taskContent),
        model::field("taskThumbnailUrl", &M::taskThumbnailUrl),
        model::field("bgColor", &M::bgColor),
        model::field("textColor", &M::textColor),
        model::field("buttonDeepestColor", &M::buttonDeepestColor),
        model::field("actionKsCorn", &M::actionKsCorn),
        model::field("actionKsExp", &M::actionKsExp),
        model::field("goalValue", &M::goalValue),
        model::field("goalValueUnit", &M::goalValueUnit),
        model::field("taskType", &M::taskType),
        model::field("buttonGroup", "buttonList", &M::buttonList),
        model::field("displayType", &M::displayType),
    }};
    return t;
}

const model::ModelTable<TodayAsthmaTasksModel>& TodayAsthmaTasksModel::table() {
    using M = TodayAsthmaTasksModel;
    static const model::ModelTable<M> t{"TodayAsthmaTasksModelTable", "", {
        model::field("finishPlanNum", &M::finishPlanNum),
        model::field("planNum", &M::planNum),
        model::field("serverTime", &M::serverTime),
        model::field("planId", &M::planId),
        model::field("recoveryPlanStreamFormId", &M::recoveryPlanStreamFormId),
        model::field("recoveryTaskList", &M::recoveryTaskList),
    }};
    return t;
}

TodayAsthmaTasksModel TodayAsthmaTasksModel::modelWithJson(const QJsonObject& data) {
    TodayAsthmaTasksModel day = model::fromJson<TodayAsthmaTasksModel>(data);
    // The table writes the raw server code, so each one is passed through setTaskType afterwards:
    // 150 becomes 0, 301 stays 301. A second pass changes nothing, since 0 lies outside 100 to
    // 300.
    for (HealthTaskModel& task : day.recoveryTaskList) task.setTaskType(task.taskType);
    return day;
}

void TodayAsthmaTasksModel::setupIds() {
    for (HealthTaskModel& task : recoveryTaskList) {
        // Both ids must be set before task.setupIds(), which copies them from the task to its
        // groups.
        task.planId = planId;
        task.recoveryPlanStreamFormId = recoveryPlanStreamFormId;
        task.setupIds();
    }
}

void HealthTaskModel::setupIds() {
    const QString userId = KQUtils::currentUserId();
    for (HealthButtonModel& group : buttonList) {
        group.currentUserId = userId;
        group.planId = planId;
        group.recoveryPlanStreamFormId = recoveryPlanStreamFormId;
        // taskId comes from the task's own JSON, unlike the plan ids, which come from the day.
        group.taskId = taskId;
        group.setupIds();
    }
}

void HealthButtonModel::setupIds() {
    const QString userId = KQUtils::currentUserId();
    for (HealthActionModel& action : actionList) {
        action.currentUserId = userId;
        action.planId = planId;
        action.taskId = taskId;
        action.recoveryPlanStreamFormId = recoveryPlanStreamFormId;
        action.actionGroupId = actionGroupId;
    }
}

// A single action that is both done and marked isDisappear is enough, in whichever group it sits;
// a task without actions gives false.
bool HealthTaskModel::canDisappear() const {
    for (const HealthButtonModel& group : buttonList) {
        for (const HealthActionModel& action : group.actionList) {
            if (action.done && action.isDisappear) return true;
        }
    }
    return false;
}
