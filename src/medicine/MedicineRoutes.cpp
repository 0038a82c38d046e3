/*
 * Binds each medicine route to a function that builds its screen and copies the route's fields
 * into it. Every function makes a new screen without a parent and returns it, so whoever opens the
 * route takes it over. Fields tested before they are set leave the screen's own default in place
 * when the route carries no value; the others are passed on even when empty.
 */
#include "core/route/MedicineRoutes.h"
#include "medicine/MedicineFeature.h"

#include "medicine/AddMedicineViewController.h"
#include "medicine/DrugHistoryAddViewController.h"
#include "medicine/DrugHistoryViewController.h"
#include "medicine/FirstAddMedicineViewController.h"
#include "medicine/MedicineRecordViewController.h"

void registerMedicineRoutes() {
    route::add<MedicineRecordRoute>([](const MedicineRecordRoute& r) {
        auto* s = new MedicineRecordViewController;
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setAsthmaPlanDailyDataId(r.asthmaPlanDailyDataId);
        // An invalid date means the route names no particular day, so the container is left
        // without a selected one.
        if (r.selectDate.isValid()) s->setSelectDate(r.selectDate);
        return s;
    });
    route::add<AddMedicineRoute>([](const AddMedicineRoute& r) {
        auto* s = new AddMedicineViewController;
        // The screen takes the medicine as JSON, so the route's record is converted here.
        s->setMedicineDetailModelJson(model::toJson(r.medicineDetailModel));
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setFromMedicineHistory(r.fromMedicineHistory);
        if (r.completion) s->setCompletionBlock(r.completion);
        return s;
    });
    route::add<FirstAddMedicineRoute>([](const FirstAddMedicineRoute& r) {
        auto* s = new FirstAddMedicineViewController;
        if (!r.title.isEmpty()) s->setTitle(r.title);
        s->setFromHomeView(r.fromHomeView);
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        return s;
    });
    route::add<DrugHistoryAddRoute>([](const DrugHistoryAddRoute& r) {
        auto* s = new DrugHistoryAddViewController;
        if (!r.memberId.isEmpty()) s->setMemberId(r.memberId);
        return s;
    });
    route::add<DrugHistoryRoute>([](const DrugHistoryRoute& r) {
        auto* s = new DrugHistoryViewController;
        if (!r.memberId.isEmpty()) s->setMemberId(r.memberId);
        return s;
    });
}
