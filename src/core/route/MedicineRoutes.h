#pragma once
// The medicine screens other features open: each a plain struct of the values it opens with.
#include "core/route/Routes.h"

#include <QDateTime>
#include <QString>

// The medicine records of a plan (and of one day).
struct MedicineRecordRoute {
    QString recoveryPlanStreamFormId{};
    QString asthmaPlanDailyDataId{};
    QDateTime selectDate{};
};

// Adding the first medicine of a plan; fromHomeView when opened from the home screen.
struct FirstAddMedicineRoute {
    QString title{};
    bool fromHomeView = false;
    QString recoveryPlanStreamFormId{};
};

// Recording the medicine taken, and its history (for the user or a family member).
struct DrugHistoryAddRoute {
    QString memberId{};
};
struct DrugHistoryRoute {
    QString memberId{};
};
