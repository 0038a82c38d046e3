#pragma once
// The peak-flow screens other features open: each a plain struct of the values it opens with.
#include "core/model/HealthActionModel.h"
#include "core/model/PEFModels.h"
#include "core/route/Routes.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Adding or editing a PEF value. pefModel holds the record edited, actionModel the plan's task it
// answers; completion runs when it is saved.
struct AddPEFRoute {
    QString title{};
    QString recoveryPlanStreamFormId{};
    QString asthmaPlanDailyDataId{};
    QDateTime selectDate{};
    bool fromPEFHistory = false;
    std::optional<HealthPEFModel> pefModel{};
    std::optional<HealthActionModel> actionModel{};
    std::function<void()> completion{};
};

// The PEF records of a plan (and of one day).
struct PEFRoute {
    QString recoveryPlanStreamFormId{};
    QString asthmaPlanDailyDataId{};
    QDateTime selectDate{};
};

// Setting up PEF for a plan. Opens nothing while a set-up is on show or the user has just set it
// up; completion runs when it is done.
struct InitializePEFRoute {
    QString recoveryPlanStreamFormId{};
    std::function<void()> completion{};
};
