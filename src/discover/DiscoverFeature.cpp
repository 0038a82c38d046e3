/*
 * Connects Discover to the rest of the app in one call: its screens go into the shared registry,
 * its routes get their factories, and the interface layer's share hook is pointed at the server
 * operation. It has to run before a Discover route is opened or a share is reported.
 */
#include "discover/DiscoverFeature.h"

#include "ui/web/CommonWebViewController.h"
#include "core/route/DiscoverRoutes.h"
#include "discover/DiseasesDetailViewController.h"
#include "discover/CommonQuestionListViewController.h"
#include "discover/CommonQuestionsViewController.h"
#include "discover/InformationListViewController.h"
#include "discover/KnowledgeViewController.h"
#include "discover/SelectDiseaseViewController.h"
#include "discover/DiscoverService.h"
#include "platform/foundation/ScreenRegistry.h"
#include "ui/app/KQUiHooks.h"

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
    // A successful share is reported to the server ("分享接口").
    KQUiHooks::shared().reportShare = [](const QString& channel, const QString& link, KQUiHooks::ShareRewarded rewarded) {
        // The callback is captured by value because the answer arrives later, and it may be empty.
        // Only the coins and experience are passed on; the share count in the reply is not.
        discover::service::share(channel, link, [rewarded](const discover::service::ShareReward& reward) {
            if (rewarded) rewarded(reward.ksCoin, reward.ksExp);
        });
    };
}
