/*
 * Connects the plan routes to the screens behind them. Each factory creates a screen and copies
 * the route's values into it before returning it, so the screen is configured before it is shown.
 */
#include "core/route/PlanRoutes.h"
#include "plan/PlanFeature.h"

#include "plan/DoctorFeedBackViewController.h"
#include "plan/HealthPlanDetailViewController.h"
#include "plan/HealthTaskViewController.h"
#include "plan/ACTEvaluationViewController.h"
#include "plan/TodayTaskViewController.h"

void registerPlanRoutes() {
    route::add<ACTEvaluationRoute>([](const ACTEvaluationRoute& r) {
        auto* s = new ACTEvaluationViewController;
        s->setActDictionary(r.answers.toJson());
        return s;
    });
    route::add<HealthPlanDetailRoute>([](const HealthPlanDetailRoute& r) {
        auto* s = new HealthPlanDetailViewController;
        s->setPlanType(r.planType);
        s->setDoctorId(r.doctorId);
        s->setDoctorName(r.doctorName);
        // The card is optional: an empty one is not passed on, so the screen keeps its initial
        // state instead of receiving an empty map.
        if (!r.prepaidCard.isEmpty()) s->setHealthAsthmaPrepaidCardModel(r.prepaidCard.source.toVariantMap());
        return s;
    });
    route::add<HealthTaskRoute>([](const HealthTaskRoute& r) {
        auto* s = new HealthTaskViewController;
        // Without a callback from the opener the screen's own stays unset, and the screen tests
        // for that before each report.
        if (r.progressChanged) s->setProgressChangedBlock(r.progressChanged);
        return s;
    });
    route::add<TodayTaskRoute>([](const TodayTaskRoute&) { return new TodayTaskViewController; });
    route::add<DoctorFeedBackRoute>([](const DoctorFeedBackRoute& r) {
        auto* s = new DoctorFeedBackViewController;
        s->setRecordId(r.recordId);
        s->setDoctorName(r.doctorName);
        s->setEventType(r.eventType);
        s->setEventStatus(r.eventStatus);
        s->setLastModifyTime(r.lastModifyTime);
        s->setFromRecordList(r.fromRecordList);
        return s;
    });
    // An opener, unlike the factories above, returns no screen: the static method does the
    // showing, and the navigation controller is not used.
    route::addOpener<WeekEvaluationRoute>([](const WeekEvaluationRoute& r, platform::NavigationController*) {
        DoctorFeedBackViewController::showWeekEvalutationWithRecodId(r.recordId, r.doctorName, r.systemEva);
    });
}
