/*
 * Makes the inquiry screens and routes known to the rest of the app. One function adds each screen
 * class to the shared ScreenRegistry, then registers the host screen for the free inquiry number,
 * and last the feature's routes. It keeps no state of its own.
 */
#include "inquiry/InquiryFeature.h"

#include "inquiry/AsthmaInquiryViewController.h"
#include "inquiry/ChestPiainSiteViewController.h"
#include "inquiry/ChestPainViewController.h"
#include "inquiry/ChildFirstInquiryViewController.h"
#include "inquiry/ChildrenMutipleViewController.h"
#include "inquiry/ConsultRecordListViewController.h"
#include "inquiry/CoughViewController.h"
#include "inquiry/DiseaseConsultViewController.h"
#include "inquiry/DyspneaViewController.h"
#include "inquiry/FeverViewController.h"
#include "inquiry/FirstVisitRemarkViewController.h"
#include "inquiry/FirstVisitViewController.h"
#include "inquiry/FreeClinicNumberView.h"
#include "inquiry/HealthAskForHelpViewController.h"
#include "inquiry/HemoptysisViewController.h"
#include "inquiry/InquiryAdviceViewController.h"
#include "inquiry/InquiryFormViewController.h"
#include "inquiry/InquiryResultViewController.h"
#include "core/route/InquiryRoutes.h"
#include "inquiry/MutipleViewController.h"
#include "inquiry/SelectVisitTypeViewController.h"
#include "inquiry/SimpleInquiryViewController.h"
#include "inquiry/TemperatureActionSheetPicker.h"   // FeverViewController.h returns one
#include "inquiry/TodayFreeInquiryViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerInquiryFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    // Screens are given as types and not as strings, so a class that is renamed or removed stops
    // the build here. A new screen of this feature needs its include above and a line in this
    // list, which is kept in alphabetical order.
    screens.add<AsthmaInquiryViewController>();
    screens.add<ChestPainViewController>();
    screens.add<ChestPiainSiteViewController>();
    screens.add<ChildFirstInquiryViewController>();
    screens.add<ChildrenMutipleViewController>();
    screens.add<ConsultRecordListViewController>();
    screens.add<CoughViewController>();
    screens.add<DiseaseConsultViewController>();
    screens.add<DyspneaViewController>();
    screens.add<FeverViewController>();
    screens.add<FirstVisitRemarkViewController>();
    screens.add<FirstVisitViewController>();
    screens.add<HealthAskForHelpViewController>();
    screens.add<HemoptysisViewController>();
    screens.add<InquiryAdviceViewController>();
    screens.add<InquiryFormViewController>();
    screens.add<InquiryResultViewController>();
    screens.add<MutipleViewController>();
    screens.add<SelectVisitTypeViewController>();
    screens.add<SimpleInquiryViewController>();
    screens.add<TodayFreeInquiryViewController>();
    // Plain screens that show one view each (no screen of the app places those views yet).
    registerFreeInquiryNumberHost(screens);
    // Routes are registered separately from the screens: a screen added to the list above is not
    // given a route by that, and one that needs a route has to get it in registerInquiryRoutes().
    registerInquiryRoutes();
}
