#include "account/AccountFeature.h"

#include "account/AccountRoutes.h"
#include "account/CompleteInfoViewController.h"
#include "account/LoginViewController.h"
#include "account/MoreViewController.h"
#include "account/MyInfoDetailViewController.h"
#include "account/MyInfoViewController.h"
#include "account/PasswordViewControllers.h"
#include "account/RegiestViewController.h"
#include "account/SendValidCodeViewController.h"
#include "account/SetupPasswordViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerAccountFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AboutUsViewController>(QStringLiteral("AboutUsViewController"));
    screens.add<CompleteInfoViewController>(QStringLiteral("CompleteInfoViewController"));
    screens.add<LoginViewController>(QStringLiteral("LoginViewController"));
    screens.add<ManagePasswordViewController>(QStringLiteral("ManagePasswordViewController"));
    screens.add<ModifyPasswordViewController>(QStringLiteral("ModifyPasswordViewController"));
    screens.add<MoreViewController>(QStringLiteral("MoreViewController"));
    screens.add<MyInfoDetailViewController>(QStringLiteral("MyInfoDetailViewController"));
    screens.add<MyInfoViewController>(QStringLiteral("MyInfoViewController"));
    screens.add<RegiestViewController>(QStringLiteral("RegiestViewController"));
    screens.add<ResetPasswordViewController>(QStringLiteral("ResetPasswordViewController"));
    screens.add<SendValidCodeViewController>(QStringLiteral("SendValidCodeViewController"));
    screens.add<SetupPasswordViewController>(QStringLiteral("SetupPasswordViewController"));
    registerAccountRoutes();
}
