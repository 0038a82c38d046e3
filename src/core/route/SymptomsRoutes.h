#pragma once
// The symptom screens other features open: each a plain struct of the values it opens with.
#include "core/route/Routes.h"

#include <QDateTime>
#include <QString>
#include <functional>

// Recording a symptom for a plan's task; completion runs when it is saved.
struct AddSymptomRoute {
    QString recoveryPlanStreamFormId{};
    QString userActionId{};
    std::function<void()> completion{};
};

// Setting the asthma triggers for a plan's task; completion runs when they are saved.
struct AsthmaTriggersRoute {
    QString recoveryPlanStreamFormId{};
    QString taskId{};
    QString actionId{};
    qint64 planType = 0;
    std::function<void()> completion{};
};

// The symptom records of a plan (and of one day).
struct SymptomRecordRoute {
    QString recoveryPlanStreamFormId{};
    QString asthmaPlanDailyDataId{};
    QDateTime selectDate{};
};

// The acute attack records of a plan (and of one day). dayCountReturned, when given, is called with
// the day's count of attacks as the user leaves the screen.
struct AcuteAttackRecordRoute {
    QString recoveryPlanStreamFormId{};
    QString asthmaPlanDailyDataId{};
    std::function<void(qint64 count)> dayCountReturned{};
};
