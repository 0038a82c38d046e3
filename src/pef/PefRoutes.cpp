/*
 * Turns PEF route values into screens: each factory builds a screen, copies the route's fields
 * into it and returns it to the router. Optional fields are set when present, so the screen's own
 * defaults stand otherwise.
 */
#include "core/route/PefRoutes.h"
#include "pef/PefFeature.h"

#include "pef/AddPEFViewController.h"
#include "pef/InitializePEFViewController.h"
#include "pef/PEFViewController.h"

void registerPefRoutes() {
    route::add<AddPEFRoute>([](const AddPEFRoute& r) {
        auto* s = new AddPEFViewController;
        if (!r.title.isEmpty()) s->setTitle(r.title);
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setAsthmaPlanDailyDataId(r.asthmaPlanDailyDataId);
        if (r.selectDate.isValid()) s->setSelectDate(r.selectDate);
        s->setFromPEFHistory(r.fromPEFHistory);
        if (r.pefModel) s->setPefModel(*r.pefModel);
        // The model is copied into a new shared object, separate from the one in the route.
        if (r.actionModel) s->setActionModel(std::make_shared<HealthActionModel>(*r.actionModel));
        if (r.completion) s->setCompletionBlock(r.completion);
        return s;
    });
    route::add<PEFRoute>([](const PEFRoute& r) {
        auto* s = new PEFViewController;
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        s->setAsthmaPlanDailyDataId(r.asthmaPlanDailyDataId);
        if (r.selectDate.isValid()) s->setSelectDate(r.selectDate);
        return s;
    });
    route::add<InitializePEFRoute>([](const InitializePEFRoute& r) -> platform::ViewController* {
        InitializePEFViewController* s = InitializePEFViewController::createUnlessShown();
        // A refused screen comes back as null; it is passed on before the setters would
        // dereference it.
        if (!s) return nullptr;
        s->setRecoveryPlanStreamFormId(r.recoveryPlanStreamFormId);
        if (r.completion) s->setCompletionBlock(r.completion);
        return s;
    });
}
