#pragma once
// Today's plan tasks as the server sends them: the day, its tasks, each task's button groups and
// each group's actions. The day's and task's identifiers are copied down to every action.
#include "core/model/HealthActionModel.h"
#include "core/model/Model.h"

#include <QList>
#include <QString>

struct HealthButtonModel {
    QString currentUserId;
    QString recoveryPlanStreamFormId;
    QString planId;
    QString taskId;
    QString actionGroupId;          // JSON "actionGroup"
    qint64 actionGroupIndex = 0;
    qint64 actionSize = 0;
    QList<HealthActionModel> actionList;   // JSON "buttonList"
    // Index in actionList of the action the group's button performs next; -1: none.
    int currentActionIndex = -1;

    static const model::ModelTable<HealthButtonModel>& table();
    void setupIds();
    HealthActionModel* currentActionModel() {
        return currentActionIndex >= 0 && currentActionIndex < actionList.size() ? &actionList[currentActionIndex] : nullptr;
    }
};

struct HealthTaskModel {
    QString currentUserId;
    QString recoveryPlanStreamFormId;
    QString planId;
    QString taskId;
    QString taskContent;
    QString taskThumbnailUrl;
    QString bgColor;
    QString textColor;
    QString buttonDeepestColor;
    qint64 actionKsCorn = 0;
    qint64 actionKsExp = 0;
    qint64 goalValue = 0;
    QString goalValueUnit;
    qint64 taskType = 0;
    QList<HealthButtonModel> buttonList;   // JSON "buttonGroup"
    qint64 displayType = 0;                // 2: a night task

    static const model::ModelTable<HealthTaskModel>& table();
    void setupIds();
    // Server codes 100 to 300 are ordinary tasks.
    void setTaskType(qint64 type) { taskType = (type >= 100 && type <= 300) ? 0 : type; }
    bool canDisappear() const;
};

struct TodayAsthmaTasksModel {
    qint64 finishPlanNum = 0;
    qint64 planNum = 0;
    double serverTime = 0;   // milliseconds since 1970
    QString planId;
    QString recoveryPlanStreamFormId;
    QList<HealthTaskModel> recoveryTaskList;

    static const model::ModelTable<TodayAsthmaTasksModel>& table();
    // Maps a reply's data (task kinds read through setTaskType).
    static TodayAsthmaTasksModel modelWithJson(const QJsonObject& data);
    void setupIds();
};
