/*
 * Ties each route type to a function that builds its screen. The function creates a new controller
 * without a parent, copies the route's fields into it and returns it, so whoever opened the route
 * takes it over from there.
 */
#include "core/route/SymptomsRoutes.h"
#include "symptoms/SymptomsFeature.h"

#include "symptoms/AcuteAttackRecordViewController.h"
#include "symptoms/AddSymptomViewController.h"
#include "symptoms/AsthmaTriggersViewController.h"
#include "symptoms/SymptomRecordViewController.h"

void registerSymptomsRoutes() {
    route::add<AddSymptomRoute>([](const AddSymptomRoute& r) {
        auto* s = new AddSymptomViewController;
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setUserActionId(r.userActionId);
        // An empty callback is not passed on, so the screen's own initial state stays.
        if (r.completion) s->setCompletionBlock(r.completion);
        return s;
    });
    route::add<AsthmaTriggersRoute>([](const AsthmaTriggersRoute& r) {
        auto* s = new AsthmaTriggersViewController;
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setTaskId(r.taskId);
        s->setActionId(r.actionId);
        s->setPlanType(r.planType);
        if (r.completion) s->setCompleteBlock(r.completion);
        return s;
    });
    route::add<SymptomRecordRoute>([](const SymptomRecordRoute& r) {
        auto* s = new SymptomRecordViewController;
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setAsthmaPlanDailyDataId(r.asthmaPlanDailyDataId);
        // Without a valid date the setter is skipped and the screen keeps its own starting date.
        if (r.selectDate.isValid()) s->setSelectDate(r.selectDate);
        return s;
    });
    route::add<AcuteAttackRecordRoute>([](const AcuteAttackRecordRoute& r) {
        auto* s = new AcuteAttackRecordViewController;
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setAsthmaPlanDailyDataId(r.asthmaPlanDailyDataId);
        // This result comes through a signal instead of a block. The screen is both sender and
        // context object, so the connection ends with it.
        if (r.dayCountReturned)
            QObject::connect(s, &AcuteAttackRecordViewController::kqCompletionInteger, s, r.dayCountReturned);
        return s;
    });
}
