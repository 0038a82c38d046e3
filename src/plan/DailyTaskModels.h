#pragma once
// Today's tasks of one user for the task list: daily tasks (the first is the check-in), the
// recovery plan's tasks with the plan's state, and beginner tasks.
#include "core/model/Model.h"

#include <QJsonObject>
#include <QList>
#include <QString>

struct TaskVO {
    bool complete = false;
    QString taskName;
    QString iconUrl;
    qint64 taskStatus = 0;
    static const model::ModelTable<TaskVO>& table();
};

struct DailyTaskModel {
    QString currentUserId;
    // The recovery section: 1 the plan's tasks, 2 being updated, 3 no new tasks yet, 4 no plan.
    qint64 taskStatus = 0;
    QList<TaskVO> dailyTaskVOList;
    QList<TaskVO> recoveryPlanTaskVOList;
    QList<TaskVO> beginnerMissionVOList;
    static const model::ModelTable<DailyTaskModel>& table();

    // The walking task needs a step counter: without one it is left out.
    static inline const QString kWalkingTaskName = QStringLiteral("出去走走");
    void removeWalkingTasks();
};

// A per-user record kept for the persistence layer only.
struct HealthCenterModel {
    QString currentUserId;
    bool currentDaySign = false;
    qint64 shareNum = 0;
    bool selfTest = false;
    bool infoCompletion = false;
    QJsonObject userRecoveryPlan;
    static const model::ModelTable<HealthCenterModel>& table();
};
