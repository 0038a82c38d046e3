#pragma once
// One medicine record of the medicine history (what the shared history rows read of it).
#include "core/model/Model.h"

#include <QString>

struct MedicineDetailModel {
    QString medicineName;
    double medicineNum = 0;
    QString medicineNumString;   // medicineNum as a number without trailing zeros
    QString medicineUnit;        // e.g. "粒"
    QString medicineTokenTime;   // "HH:mm" of the dose
    qint64 type = 0;             // 1 not taken, 2 taken, 3 emergency, 4 other

    // Sets the amount and its text ("1", "0.5", "12.25").
    void setMedicineNum(double num);
    static const model::ModelTable<MedicineDetailModel>& table();
};
