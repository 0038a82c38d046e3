/*
 * Keeps a dose amount in step with its display text and maps the record's fields for the model
 * layer.
 */
#include "medicine/MedicineDetailModel.h"

void MedicineDetailModel::setMedicineNum(double num) {
    medicineNum = num;
    medicineNumString = model::describeNumber(num);
}

// medicineNumString is not mapped here: it is derived from the amount, and setMedicineNum is what
// fills it.
const model::ModelTable<MedicineDetailModel>& MedicineDetailModel::table() {
    static const model::ModelTable<MedicineDetailModel> t{"MedicineDetailModelTable", "", {
        model::field("medicineName", &MedicineDetailModel::medicineName),
        model::field("medicineNum", &MedicineDetailModel::medicineNum),
        model::field("medicineUnit", &MedicineDetailModel::medicineUnit),
        model::field("medicineTokenTime", &MedicineDetailModel::medicineTokenTime),
        model::field("type", &MedicineDetailModel::type),
    }};
    return t;
}
