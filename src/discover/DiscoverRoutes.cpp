/*
 * Ties each Discover route to a factory that builds its screen. Each factory creates a new screen,
 * copies the route's values into it and returns it, so the values are in place before anyone can
 * show the screen.
 */
#include "core/route/DiscoverRoutes.h"
#include "discover/DiscoverFeature.h"

#include "ui/web/CommonWebViewController.h"
#include "discover/DiseasesDetailViewController.h"
#include "discover/CommonQuestionListViewController.h"
#include "discover/CommonQuestionsViewController.h"
#include "discover/InformationListViewController.h"
#include "discover/KnowledgeViewController.h"
#include "discover/SelectDiseaseViewController.h"

void registerDiscoverRoutes() {
    route::add<KnowledgeRoute>([](const KnowledgeRoute&) { return new KnowledgeViewController; });
    route::add<WebPageRoute>([](const WebPageRoute& r) {
        auto* web = new CommonWebViewController;
        web->setWebUrl(r.url);
        web->setAllowsBridge(r.allowsBridge);
        web->setStopCache(r.stopCache);
        web->setOpenedFromOutside(r.openedFromOutside);
        // The share model is optional. Without one the setter is not called, so the screen keeps
        // its own default; with one, the screen gets it as a map.
        if (r.shareModel) web->setShareModel(r.shareModel->toMap());
        // An empty title means the route names none, so the title is left as the screen has it
        // instead of being overwritten.
        if (!r.title.isEmpty()) web->setTitle(r.title);
        return web;
    });
    route::add<DiseaseDetailRoute>([](const DiseaseDetailRoute& r) {
        auto* entry = new DiseasesDetailViewController;
        entry->setSickId(r.sickId);
        if (!r.title.isEmpty()) entry->setTitle(r.title);
        return entry;
    });
    route::add<SelectDiseaseRoute>([](const SelectDiseaseRoute& r) {
        auto* grid = new SelectDiseaseViewController;
        // The grid does not fetch through this route's factory: the diseases to choose from travel
        // in the route itself.
        grid->setDiseaseArray(r.diseases);
        grid->setIsDiseaseConsult(r.diseaseConsult);
        grid->setDiseaseType(r.diseaseType);
        return grid;
    });
    route::add<CommonQuestionsRoute>([](const CommonQuestionsRoute&) { return new CommonQuestionsViewController; });
    route::add<CommonQuestionListRoute>([](const CommonQuestionListRoute& r) {
        auto* list = new CommonQuestionListViewController;
        // Set before the list is returned, so the keyword is already there when the screen first
        // needs it for its search.
        list->setKeyword(r.keyword);
        return list;
    });
    route::add<InformationListRoute>([](const InformationListRoute& r) {
        auto* list = new InformationListViewController;
        list->setKeyword(r.keyword);
        return list;
    });
}
