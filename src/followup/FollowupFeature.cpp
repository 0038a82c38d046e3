/*
 * Makes the follow-up feature known to the app in one call. Its screens go into the shared
 * registry, then the logout and remark hooks are installed, and last the feature's routes are
 * registered. Nothing is loaded or shown here; the call only prepares what later navigation and
 * forms look up.
 */
#include "followup/FollowupFeature.h"

#include "followup/ApplyConsultationViewController.h"
#include "followup/AppointPlusViewController.h"
#include "followup/AppointPlusVerificationViewController.h"
#include "followup/UseReadViewController.h"
#include "followup/AcceptOfflineConsultViewController.h"
#include "followup/FollowupHistoryViewController.h"
#include "followup/FollowupHooks.h"
#include "core/route/FollowupRoutes.h"
#include "followup/OfflineConsultConfirmViewController.h"
#include "followup/OfflineConsultDetailViewController.h"
#include "followup/SelectSubsequentVisitViewController.h"
#include "followup/ServiceDetailViewController.h"
#include "followup/SetSubsequentVisitFormViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerFollowupFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    // Only the type is handed over, no instance. A new screen of this feature needs its own line
    // here before it can be found by class name.
    screens.add<AcceptOfflineConsultViewController>();
    screens.add<ApplyConsultationViewController>();
    screens.add<AppointPlusVerificationViewController>();
    screens.add<AppointPlusViewController>();
    screens.add<FollowupHistoryViewController>();
    screens.add<OfflineConsultConfirmViewController>();
    screens.add<OfflineConsultDetailViewController>();
    screens.add<SelectSubsequentVisitViewController>();
    screens.add<ServiceDetailViewController>();
    screens.add<SetSubsequentVisitFormViewController>();
    screens.add<UseReadViewController>();
    installFollowupHooks();
    registerFollowupRoutes();
}
