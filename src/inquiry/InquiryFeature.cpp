#include "inquiry/InquiryFeature.h"

#include "inquiry/AsthmaInquiryViewController.h"
#include "inquiry/ChestPainSiteViewController.h"
#include "inquiry/ChestPainViewController.h"
#include "inquiry/ChildrenFirstInquiryViewController.h"
#include "inquiry/ChildrenMutipleViewController.h"
#include "inquiry/ConsultRecordListViewController.h"
#include "inquiry/ConsultTabHeaderViews.h"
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
#include "inquiry/InquiryRoutes.h"
#include "inquiry/MutipleViewController.h"
#include "inquiry/SelectVisitTypeViewController.h"
#include "inquiry/SimpleInquiryViewController.h"
#include "inquiry/TemperatureActionSheetPicker.h"   // FeverViewController.h returns one
#include "inquiry/TodayFreeInquiryViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerInquiryFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AsthmaInquiryViewController>(QStringLiteral("AsthmaInquiryViewController"));
    screens.add<ChestPainViewController>(QStringLiteral("ChestPainViewController"));
    screens.add<ChestPiainSiteViewController>(QStringLiteral("ChestPiainSiteViewController"));
    screens.add<ChildFirstInquiryViewController>(QStringLiteral("ChildFirstInquiryViewController"));
    screens.add<ChildrenMutipleViewController>(QStringLiteral("ChildrenMutipleViewController"));
    screens.add<ConsultRecordListViewController>(QStringLiteral("ConsultRecordListViewController"));
    screens.add<CoughViewController>(QStringLiteral("CoughViewController"));
    screens.add<DiseaseConsultViewController>(QStringLiteral("DiseaseConsultViewController"));
    screens.add<DyspneaViewController>(QStringLiteral("DyspneaViewController"));
    screens.add<FeverViewController>(QStringLiteral("FeverViewController"));
    screens.add<FirstVisitRemarkViewController>(QStringLiteral("FirstVisitRemarkViewController"));
    screens.add<FirstVisitViewController>(QStringLiteral("FirstVisitViewController"));
    screens.add<HealthAskForHelpViewController>(QStringLiteral("HealthAskForHelpViewController"));
    screens.add<HemoptysisViewController>(QStringLiteral("HemoptysisViewController"));
    screens.add<InquiryAdviceViewController>(QStringLiteral("InquiryAdviceViewController"));
    screens.add<InquiryFormViewController>(QStringLiteral("InquiryFormViewController"));
    screens.add<InquiryResultViewController>(QStringLiteral("InquiryResultViewController"));
    screens.add<MutipleViewController>(QStringLiteral("MutipleViewController"));
    screens.add<SelectVisitTypeViewController>(QStringLiteral("SelectVisitTypeViewController"));
    screens.add<SimpleInquiryViewController>(QStringLiteral("SimpleInquiryViewController"));
    screens.add<TodayFreeInquiryViewController>(QStringLiteral("TodayFreeInquiryViewController"));
    // Plain screens that show one view each (no screen of the app places those views yet).
    registerConsultTabViewHosts(screens);
    registerFreeInquiryNumberHost(screens);
    registerInquiryRoutes();
}
