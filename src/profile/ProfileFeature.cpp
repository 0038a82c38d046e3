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
    screens.add<AsthmaAllergiesViewController>(QStringLiteral("AsthmaAllergiesViewController"));
    screens.add<AsthmaSeizureTypeViewController>(QStringLiteral("AsthmaSeizureTypeViewController"));
    screens.add<AsthmaSmokeHistoryViewController>(QStringLiteral("AsthmaSmokeHistoryViewController"));
    screens.add<AsthmaTypeResultViewController>(QStringLiteral("AsthmaTypeResultViewController"));
    screens.add<AthsmaHistoryViewController>(QStringLiteral("AthsmaHistoryViewController"));
    screens.add<BasicHealthDataViewController>(QStringLiteral("BasicHealthDataViewController"));
    screens.add<ChildrenAsthmaResultViewController>(QStringLiteral("ChildrenAsthmaResultViewController"));
    screens.add<ChildrenAsthmaTypeViewController>(QStringLiteral("ChildrenAsthmaTypeViewController"));
    screens.add<CommonDiseaseViewController>(QStringLiteral("CommonDiseaseViewController"));
    screens.add<DiseaseSelfTestViewController>(QStringLiteral("DiseaseSelfTestViewController"));
    screens.add<HealthProfileViewController>(QStringLiteral("HealthProfileViewController"));
    screens.add<HealthViewController>(QStringLiteral("HealthViewController"));
    screens.add<PastHistoryViewController>(QStringLiteral("PastHistoryViewController"));
    screens.add<UserHealthMultiHistoryAddViewController>(QStringLiteral("UserHealthMultiHistoryAddViewController"));
    screens.add<UserHealthMultiHistoryViewController>(QStringLiteral("UserHealthMultiHistoryViewController"));
    screens.add<UserHealthSinleHistoryAddViewController>(QStringLiteral("UserHealthSinleHistoryAddViewController"));
    registerProfileRoutes();
}
