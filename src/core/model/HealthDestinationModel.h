/*
 * Groups the breath and sport target options of one plan form; the option header is included
 * because the lists hold options by value.
 */
#pragma once
#include "core/model/HealthDestinationOptionModel.h"
#include <QList>
#include <QString>

struct HealthDestinationModel {
    QString currentUserId;
    QList<HealthDestinationOptionModel> breathTargetOptionList;
    QList<HealthDestinationOptionModel> sportTargetOptionList;
    QString recoveryPlanStreamFormId;
    QString healthTargetId;
    static const model::ModelTable<HealthDestinationModel>& table();
};
