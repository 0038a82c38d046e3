/*
 * Keeps the amount and its display text in step and maps the record to JSON and SQLite. Replies
 * and stored rows both pass through setMedicineNum, so the text is derived again on each load.
 */
#include "core/model/MedicineDetailModel.h"

#include "core/model/MedicineAmountField.h"

// Assigning medicineNum directly would leave the old text behind.
void MedicineDetailModel::setMedicineNum(double num) {
    medicineNum = num;
    medicineNumString = medicine::amountText(num);
}

const model::ModelTable<MedicineDetailModel>& MedicineDetailModel::table() {
    // medicineNumString has no entry because it follows from the amount; the local entry has a
    // column but is untouched by replies.
    static const model::ModelTable<MedicineDetailModel> t{"MedicineDetailModelTable", "", {
        model::field("medicineName", &MedicineDetailModel::medicineName),
        medicine::amountField<MedicineDetailModel>(),
        model::field("medicineTokenTime", &MedicineDetailModel::medicineTokenTime),
        model::local("medicineTokenDateAndTime", &MedicineDetailModel::medicineTokenDateAndTime),
        model::field("medicineUnit", &MedicineDetailModel::medicineUnit),
        model::field("planId", &MedicineDetailModel::planId),
        model::field("type", &MedicineDetailModel::type),
    }};
    return t;
}
