/*
 * Makes the profile screens known to the rest of the app in three steps: the shared screen
 * registry, the feature's routes and the hooks used by the layers below. Other code can then reach
 * these screens without including their headers.
 */
#include "profile/ProfileFeature.h"

#include "platform/foundation/ScreenRegistry.h"
#include "profile/AsthmaAllergiesViewController.h"
#include "profile/AsthmaSmokeHistoryViewController.h"
#include "profile/AthsmaHistoryViewController.h"
#include "profile/AsthmaSeizureTypeViewController.h"
#include "profile/AsthmaTypeResultViewController.h"
#include "profile/ChildrenAsthmaResultViewController.h"
#include "profile/ChildrenAsthmaTypeViewController.h"
#include "profile/BasicHealthDataViewController.h"
#include "profile/DiseaseSelfTestViewController.h"
#include "profile/HealthProfileViewController.h"
#include "profile/HealthViewController.h"
#include "profile/PastHistoryViewController.h"
#include "profile/ProfileHooks.h"
#include "core/route/ProfileRoutes.h"
#include "profile/CommonDiseaseViewController.h"
#include "profile/UserHealthMultiHistoryAddViewController.h"
#include "profile/UserHealthMultiHistoryViewController.h"
#include "profile/UserHealthSinleHistoryAddViewController.h"

// Run this before anything opens a profile screen or uses the self-test hooks.
void registerProfileFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    // The class is passed as a template argument, so each screen needs its header included above.
    // A new screen needs both the include and a line here.
    screens.add<AsthmaAllergiesViewController>();
    screens.add<AsthmaSeizureTypeViewController>();
    screens.add<AsthmaSmokeHistoryViewController>();
    screens.add<AsthmaTypeResultViewController>();
    screens.add<AthsmaHistoryViewController>();
    screens.add<BasicHealthDataViewController>();
    screens.add<ChildrenAsthmaResultViewController>();
    screens.add<ChildrenAsthmaTypeViewController>();
    screens.add<CommonDiseaseViewController>();
    screens.add<DiseaseSelfTestViewController>();
    screens.add<HealthProfileViewController>();
    screens.add<HealthViewController>();
    screens.add<PastHistoryViewController>();
    screens.add<UserHealthMultiHistoryAddViewController>();
    screens.add<UserHealthMultiHistoryViewController>();
    screens.add<UserHealthSinleHistoryAddViewController>();
    // Separate from the registry: screens opened through a route are made by what this call
    // registers.
    registerProfileRoutes();
    // Lets the web page screen submit self-test results and query the list through the profile
    // service without depending on this feature.
    installProfileHooks();
}
