#include "discover/DiscoverFeature.h"

#include "discover/CommonWebViewController.h"
#include "discover/DiscoverRoutes.h"
#include "discover/DiseasesDetailViewController.h"
#include "discover/KnowledgeListViewControllers.h"
#include "discover/KnowledgeViewController.h"
#include "discover/SelectDiseaseViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerDiscoverFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<CommonQuestionListViewController>(QStringLiteral("CommonQuestionListViewController"));
    screens.add<CommonQuestionsViewController>(QStringLiteral("CommonQuestionsViewController"));
    screens.add<CommonWebViewController>(QStringLiteral("CommonWebViewController"));
    screens.add<DiseasesDetailViewController>(QStringLiteral("DiseasesDetailViewController"));
    screens.add<InformationListViewController>(QStringLiteral("InformationListViewController"));
    screens.add<KnowledgeViewController>(QStringLiteral("KnowledgeViewController"));
    screens.add<SelectDiseaseViewController>(QStringLiteral("SelectDiseaseViewController"));
    registerDiscoverRoutes();
}
