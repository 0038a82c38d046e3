/*
 * Makes the doctor screens known to the rest of the app through one start-up function, which fills
 * the shared screen registry and then installs the hooks and routes.
 */
#include "doctor/DoctorFeature.h"

#include "doctor/AnnouncementViewController.h"
#include "doctor/ConsultDoctorViewController.h"
#include "doctor/ConsultTabHeaderViews.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/DoctorEvaluateViewController.h"
#include "doctor/DoctorHooks.h"
#include "doctor/DoctorIntrudutionViewController.h"
#include "doctor/DoctorProfileViewController.h"
#include "core/route/DoctorRoutes.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/EvaluateViewController.h"
#include "doctor/MyDoctorListViewController.h"
#include "doctor/SearchContentViewController.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "doctor/SearchedDoctorListViewController.h"
#include "doctor/SelectDoctorDetailViewController.h"
#include "doctor/WechatAttentionDoctorsViewController.h"
#include "platform/foundation/ScreenRegistry.h"

// Each add names only a type and passes no instance, so the class must be fully defined by an
// include above. A new doctor screen therefore needs both its header and a line here.
void registerDoctorFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AnnouncementViewController>();
    screens.add<ConsultDoctorViewController>();
    screens.add<DoctorDetailedViewController>();
    screens.add<DoctorEvaluateViewController>();
    screens.add<DoctorIntrudutionViewController>();
    screens.add<DoctorProfileViewController>();
    screens.add<DoctorTeamDetailViewController>();
    screens.add<EvaluateViewController>();
    screens.add<MyDoctorListViewController>();
    screens.add<SearchContentViewController>();
    screens.add<SearchedDoctorAndTeamViewController>();
    screens.add<SearchedDoctorListViewController>();
    screens.add<SelectDoctorDetailViewController>();
    screens.add<WechatAttentionDoctorsViewController>();
    // Plain screens that show one view each of the consult tab's head.
    registerConsultTabViewHosts(screens);
    // Hooks and routes come last, so the screens above are already in the registry when these two
    // are set up.
    installDoctorHooks();
    registerDoctorRoutes();
}
