/*
 * Adds the twelve account screen classes to the shared screen registry, then installs the account
 * routes, so a single call sets up both. A new account screen needs its own add line here, and one
 * that is to be opened by route also needs an entry in registerAccountRoutes.
 */
#include "account/AccountFeature.h"

#include "core/route/AccountRoutes.h"
#include "account/CompleteInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/MoreViewController.h"
#include "account/AboutUsViewController.h"
#include "account/MyInfoDetailViewController.h"
#include "account/MyInfoViewController.h"
#include "account/ManagePasswordViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/ModifyPasswordViewController.h"
#include "account/RegiestViewController.h"
#include "account/SendValidCodeViewController.h"
#include "account/SetupPasswordViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerAccountFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AboutUsViewController>();
    screens.add<CompleteInfoViewController>();
    screens.add<LoginViewController>();
    screens.add<ManagePasswordViewController>();
    screens.add<ModifyPasswordViewController>();
    screens.add<MoreViewController>();
    screens.add<MyInfoDetailViewController>();
    screens.add<MyInfoViewController>();
    screens.add<RegiestViewController>();
    screens.add<ResetPasswordViewController>();
    screens.add<SendValidCodeViewController>();
    screens.add<SetupPasswordViewController>();
    // The routes cover six of the classes above; the other six, such as AboutUsViewController, get
    // only their registry entry.
    registerAccountRoutes();
}
