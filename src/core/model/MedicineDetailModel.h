#pragma once
// One medicine record of a history day: type 1 a plan dose not taken, 2 taken, 3 an emergency
// medicine, 4 another extra medicine. `planId` names the day's dose record (types 1 and 2) or the
// extra-medicine record (types 3 and 4).
#include "core/model/Model.h"

#include <QString>

struct MedicineDetailModel {
    QString medicineName;
    double medicineNum = 0;
    QString medicineNumString;          // the amount as shown ("0.5", "2")
    QString medicineTokenTime;          // "HH:mm" of the dose
    QString medicineTokenDateAndTime;   // local: "yyyy-MM-dd HH:mm", set by the history
    QString medicineUnit;               // e.g. "粒"
    QString planId;
    qint64 type = 0;

    // Sets the amount and its text.
    void setMedicineNum(double num);
    static const model::ModelTable<MedicineDetailModel>& table();
};
