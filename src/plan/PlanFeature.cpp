/*
 * Makes the plan feature reachable in two steps: its screen classes go into the shared screen
 * registry, then registerPlanRoutes() adds the typed routes that build some of them with
 * arguments.
 */
#include "plan/PlanFeature.h"

#include "plan/ACTHistoryViewController.h"
#include "plan/CheckInViewController.h"
#include "plan/CustomSuccessViewController.h"
#include "plan/DoctorFeedBackViewController.h"
#include "plan/HealthDestinationViewController.h"
#include "plan/HealthPlanDetailViewController.h"
#include "plan/HealthTaskViewController.h"
#include "core/route/PlanRoutes.h"
#include "plan/ACTEvaluationViewController.h"
#include "plan/RecoveryAppraisalListViewController.h"
#include "plan/TodayTaskViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerPlanFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    // A new screen of this feature needs a line here. That alone gives it no route:
    // ACTHistoryViewController, for one, is registered here but has no factory in
    // registerPlanRoutes().
    screens.add<ACTEvaluationViewController>();
    screens.add<ACTHistoryViewController>();
    screens.add<CheckInViewController>();
    screens.add<CustomSuccessViewController>();
    screens.add<DoctorFeedBackViewController>();
    screens.add<HealthDestinationViewController>();
    screens.add<HealthPlanDetailViewController>();
    screens.add<HealthTaskViewController>();
    screens.add<RecoveryAppraisalListViewController>();
    screens.add<TodayTaskViewController>();
    registerPlanRoutes();
}
