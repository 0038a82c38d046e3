#include "account/AccountRoutes.h"
#include "account/AccountFeature.h"

#include "account/MyInfoDetailViewController.h"
#include "account/MyInfoViewController.h"
#include "account/SetupPasswordViewController.h"

void registerAccountRoutes() {
    route::add<MyInfoRoute>([](const MyInfoRoute&) { return new MyInfoViewController; });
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
