#include "plan/PlanFeature.h"

#include "plan/ACTHistoryViewController.h"
#include "plan/CheckInViewController.h"
#include "plan/CustomSuccessViewController.h"
#include "plan/DoctorFeedBackViewController.h"
#include "plan/HealthDestinationViewController.h"
#include "plan/HealthPlanDetailViewController.h"
#include "plan/HealthTaskViewController.h"
#include "plan/PlanRoutes.h"
#include "plan/PlanRows.h"
#include "plan/TodayTaskViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerPlanFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<ACTEvaluationViewController>(QStringLiteral("ACTEvaluationViewController"));
    screens.add<ACTHistoryViewController>(QStringLiteral("ACTHistoryViewController"));
    screens.add<CheckInViewController>(QStringLiteral("CheckInViewController"));
    screens.add<CustomSuccessViewController>(QStringLiteral("CustomSuccessViewController"));
    screens.add<DoctorFeedBackViewController>(QStringLiteral("DoctorFeedBackViewController"));
    screens.add<HealthDestinationViewController>(QStringLiteral("HealthDestinationViewController"));
    screens.add<HealthPlanDetailViewController>(QStringLiteral("HealthPlanDetailViewController"));
    screens.add<HealthTaskViewController>(QStringLiteral("HealthTaskViewController"));
    screens.add<RecoveryAppraisalListViewController>(QStringLiteral("RecoveryAppraisalListViewController"));
    screens.add<TodayTaskViewController>(QStringLiteral("TodayTaskViewController"));
    registerPlanRoutes();
}
