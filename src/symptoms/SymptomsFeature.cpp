/*
 * Announces the feature's screens to the shared screen registry and then its routes to the router.
 * Each screen type is passed as a template argument, so nothing here constructs a screen.
 */
#include "symptoms/SymptomsFeature.h"

#include "platform/foundation/ScreenRegistry.h"
#include "symptoms/AcuteAttackRecordViewController.h"
#include "symptoms/AddAcuteAttackViewController.h"
#include "symptoms/AddSymptomViewController.h"
#include "symptoms/AsthmaSymptomViewController.h"
#include "symptoms/AsthmaTriggersViewController.h"
#include "symptoms/SymptomCauseViewController.h"
#include "symptoms/SymptomConfirmViewController.h"
#include "symptoms/SymptomHistoryViewController.h"
#include "symptoms/SymptomRecordViewController.h"
#include "core/route/SymptomsRoutes.h"
#include "symptoms/TodaySymptomViewController.h"

void registerSymptomsFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    // A new screen of this feature needs its own line here; one that is also opened through a
    // route needs an entry in registerSymptomsRoutes as well.
    screens.add<AcuteAttackRecordViewController>();
    screens.add<AddAcuteAttackViewController>();
    screens.add<AddSymptomViewController>();
    screens.add<AsthmaSymptomViewController>();
    screens.add<AsthmaTriggersViewController>();
    screens.add<SymptomCauseViewController>();
    screens.add<SymptomConfirmViewController>();
    screens.add<SymptomHistoryViewController>();
    screens.add<SymptomRecordViewController>();
    screens.add<TodaySymptomViewController>();
    // Routes are a separate table from the registry, and this call is what fills it for the
    // feature.
    registerSymptomsRoutes();
}
