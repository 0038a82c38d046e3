#pragma once
// A help request to the plan's doctor as the server keeps it (and the app stores it per user).
#include "core/model/Model.h"
#include <QJsonArray>
#include <QString>

struct HealthAskForHelpModel {
    QString currentUserId;
    QString recordId;
    QString recoveryPlanStreamFormId;
    QJsonArray recordDetailDTOList;   // messages in their server form
    qint64 surplusTime = 0;           // minutes left while running
    qint64 surplusTimes = 0;          // 10000 waiting, 0 paused, -1 ended, else running

    static const model::ModelTable<HealthAskForHelpModel>& table();
};
