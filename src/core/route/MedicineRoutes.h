#pragma once
// The medicine screens other features open: each a plain struct of the values it opens with.
#include "core/model/MedicineDetailModel.h"
#include "core/route/Routes.h"

#include <QDateTime>
#include <QString>
#include <functional>

// The medicine records of a plan (and of one day).
struct MedicineRecordRoute {
    QString recoveryPlanStreamFormId{};
    QString asthmaPlanDailyDataId{};
    QDateTime selectDate{};
};

// Editing a medicine record of a day; fromMedicineHistory when opened from the history, completion
// runs when it is saved.
struct AddMedicineRoute {
    MedicineDetailModel medicineDetailModel{};
    QString recoveryPlanStreamFormId{};
    bool fromMedicineHistory = false;
    std::function<void()> completion{};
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
