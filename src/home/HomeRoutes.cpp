/*
 * Ties each home route type to the code that serves it. HomeRoute produces a new view controller;
 * the other routes run an action, either on the navigation stack they are given or, when they need
 * none, without it.
 */
#include "core/route/HomeRoutes.h"
#include "home/HomeFeature.h"

#include "home/NimbHomeNavigationBar.h"
#include "home/NimbHomeRecommendDoctorView.h"
#include "home/NimbHomeViewController.h"

void registerHomeRoutes() {
    route::add<HomeRoute>([](const HomeRoute&) { return new NimbHomeViewController; });
    route::addOpener<HomeScanRoute>([](const HomeScanRoute&, platform::NavigationController* stack) {
        NimbHomeNavigationBar::openTwoDimensionCodeAction(stack);
    });
    route::addOpener<HomeHealthDataRoute>([](const HomeHealthDataRoute&, platform::NavigationController* stack) {
        NimbHomeViewController::openHealthDatasView(stack);
    });
    route::addOpener<RecommendDoctorCardRoute>([](const RecommendDoctorCardRoute&, platform::NavigationController*) {
        NimbHomeRecommendDoctorView::showInPopupManager();
    });
    // The route's navigate flag is handed on unchanged.
    route::addOpener<TaskUpdateRoute>([](const TaskUpdateRoute& r, platform::NavigationController*) {
        NimbHomeViewController::showTaskUpdateOnHomeTab(r.navigate);
    });
}
