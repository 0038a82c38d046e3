#include "profile/ProfileFeature.h"

#include "platform/foundation/ScreenRegistry.h"
#include "profile/AsthmaFileSteps.h"
#include "profile/AsthmaTypeScreens.h"
#include "profile/BasicHealthDataViewController.h"
#include "profile/DiseaseSelfTestViewController.h"
#include "profile/HealthFileScreens.h"
#include "profile/ProfileRoutes.h"
#include "profile/UserHealthHistoryScreens.h"

void registerProfileFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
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
    registerProfileRoutes();
}
