/*
 * Maps the account route types to screens. Most entries are factories that return a new screen,
 * copying the route's fields into it before it is returned, so the screen is configured before
 * anyone shows it. The task list is the exception and acts on a navigation stack itself.
 */
#include "core/route/AccountRoutes.h"
#include "account/AccountFeature.h"

#include "account/CompleteInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/MyInfoDetailViewController.h"
#include "account/MyInfoViewController.h"
#include "account/RegiestViewController.h"
#include "account/SetupPasswordViewController.h"

void registerAccountRoutes() {
    route::add<LoginRoute>([](const LoginRoute&) { return new LoginViewController; });
    route::add<RegistrationRoute>([](const RegistrationRoute&) { return new RegiestViewController; });
    route::add<CompleteInfoRoute>([](const CompleteInfoRoute& r) {
        auto* screen = new CompleteInfoViewController;
        screen->setShowMobileCell(r.showMobileCell);
        screen->setBlock(r.done);
        // Set for every screen opened through this route; the route has no say in it.
        screen->setIsRegiestered(true);
        return screen;
    });
    route::add<MyInfoRoute>([](const MyInfoRoute&) { return new MyInfoViewController; });
    // An opener gets the navigation controller and returns no screen, since openTaskListView does
    // the opening itself.
    route::addOpener<MyInfoTaskListRoute>([](const MyInfoTaskListRoute&, platform::NavigationController* stack) {
        MyInfoViewController::openTaskListView(stack);
    });
    route::add<MyInfoDetailRoute>([](const MyInfoDetailRoute& r) {
        auto* s = new MyInfoDetailViewController;
        s->setShowLogout(r.showLogout);
        return s;
    });
    route::add<SetupPasswordRoute>([](const SetupPasswordRoute& r) {
        auto* s = new SetupPasswordViewController;
        s->setPasswordType(r.passwordType);
        return s;
    });
}
