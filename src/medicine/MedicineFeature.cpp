/*
 * Puts the screens of the medicine feature into the shared screen registry and then registers the
 * feature's routes. Screens are added by type, so a new one needs both its include and its own add
 * line here.
 */
#include "medicine/MedicineFeature.h"

#include "medicine/AddMedicineViewController.h"
#include "medicine/CommonUseMedicineViewController.h"
#include "medicine/DrugHistoryAddViewController.h"
#include "medicine/DrugHistoryViewController.h"
#include "medicine/FirstAddMedicineViewController.h"
#include "medicine/MedicineRecordViewController.h"
#include "core/route/MedicineRoutes.h"
#include "medicine/TakeMedicineHistoryViewController.h"
#include "medicine/TakeMedicinePlanViewController.h"
#include "medicine/TakeMedicineRecordViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerMedicineFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AddMedicineViewController>();
    screens.add<CommonUseMedicineViewController>();
    screens.add<DrugHistoryAddViewController>();
    screens.add<DrugHistoryViewController>();
    screens.add<FirstAddMedicineViewController>();
    screens.add<MedicineRecordViewController>();
    screens.add<TakeMedicineHistoryViewController>();
    screens.add<TakeMedicinePlanViewController>();
    screens.add<TakeMedicineRecordViewController>();
    // The routes come last, at a point where all nine screens are already in the registry.
    registerMedicineRoutes();
}
