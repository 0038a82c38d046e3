#include "medicine/MedicineFeature.h"

#include "medicine/AddMedicineViewController.h"
#include "medicine/CommonUseMedicineViewController.h"
#include "medicine/DrugHistoryAddViewController.h"
#include "medicine/DrugHistoryViewController.h"
#include "medicine/FirstAddMedicineViewController.h"
#include "medicine/MedicineRecordViewController.h"
#include "medicine/MedicineRoutes.h"
#include "medicine/TakeMedicineHistoryViewController.h"
#include "medicine/TakeMedicinePlanViewController.h"
#include "medicine/TakeMedicineRecordViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerMedicineFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AddMedicineViewController>(QStringLiteral("AddMedicineViewController"));
    screens.add<CommonUseMedicineViewController>(QStringLiteral("CommonUseMedicineViewController"));
    screens.add<DrugHistoryAddViewController>(QStringLiteral("DrugHistoryAddViewController"));
    screens.add<DrugHistoryViewController>(QStringLiteral("DrugHistoryViewController"));
    screens.add<FirstAddMedicineViewController>(QStringLiteral("FirstAddMedicineViewController"));
    screens.add<MedicineRecordViewController>(QStringLiteral("MedicineRecordViewController"));
    screens.add<TakeMedicineHistoryViewController>(QStringLiteral("TakeMedicineHistoryViewController"));
    screens.add<TakeMedicinePlanViewController>(QStringLiteral("TakeMedicinePlanViewController"));
    screens.add<TakeMedicineRecordViewController>(QStringLiteral("TakeMedicineRecordViewController"));
    registerMedicineRoutes();
}
