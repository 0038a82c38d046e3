#include "discover/DiscoverFeature.h"

#include "discover/CommonWebViewController.h"
#include "core/route/DiscoverRoutes.h"
#include "discover/DiseasesDetailViewController.h"
#include "discover/CommonQuestionListViewController.h"
#include "discover/CommonQuestionsViewController.h"
#include "discover/InformationListViewController.h"
#include "discover/KnowledgeViewController.h"
#include "discover/SelectDiseaseViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerDiscoverFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<CommonQuestionListViewController>();
    screens.add<CommonQuestionsViewController>();
    screens.add<CommonWebViewController>();
    screens.add<DiseasesDetailViewController>();
    screens.add<InformationListViewController>();
    screens.add<KnowledgeViewController>();
    screens.add<SelectDiseaseViewController>();
    registerDiscoverRoutes();
}
