#pragma once
// One action of a plan task: the unit the user performs and that is reported to the server
// (healthaction::submitAction, core/request/HealthActionRequests.h).
#include "core/model/Model.h"

#include <QMetaType>
#include <QString>

struct HealthActionModel {
    QString currentUserId;
    QString recoveryPlanStreamFormId;
    QString asthmaPlanDailyDataId;
    QString planId;
    QString taskId;
    QString actionGroupId;
    QString actionId;
    QString actionContent;
    qint64 actionNum = 0;
    qint64 actionTotalNum = 0;
    qint64 actionOrder = 0;
    qint64 actionType = 0;
    qint64 actionKsCorn = 0;
    qint64 actionKsExp = 0;
    QString actionLinkUrl;
    qint64 actionInterval = 0;
    qint64 actionPromptType = 0;
    QString actionPromptUrl;
    QString actionPromptDescription;
    bool isDisappear = false;
    bool isProgress = false;
    bool done = false;
    bool isFirst = false;
    QString extraMedicineId;
    QString actionValue;   // null when the action carries no answer
    // Set locally: the action is queued on the device but the server has not confirmed it yet.
    bool pending = false;

    static const model::ModelTable<HealthActionModel>& table();
};
Q_DECLARE_METATYPE(HealthActionModel)
