/*
 * Makes the feature's screens known to the app in two ways: the shared screen registry gets each
 * screen class, and the routes get factories that build and configure a screen from typed
 * parameters. Both happen in a single call.
 */
#include "healthdata/HealthdataFeature.h"

#include "core/route/HealthdataRoutes.h"
#include "healthdata/records/BloodPressAddViewController.h"
#include "healthdata/records/BloodPressureViewController.h"
#include "healthdata/records/BreathingAddViewController.h"
#include "healthdata/records/BreathingViewController.h"
#include "healthdata/records/HealthDailyViewController.h"
#include "healthdata/records/HealthDayAddViewController.h"
#include "healthdata/records/HealthDayViewController.h"
#include "healthdata/records/HeartRateAddViewController.h"
#include "healthdata/records/HeartRateViewController.h"
#include "healthdata/records/ImageHistoryViewController.h"
#include "healthdata/records/MainSignViewController.h"
#include "healthdata/records/UserHealthImageAddViewController.h"
#include "healthdata/records/UserHealthImageViewController.h"
#include "healthdata/report/DayHealthDataViewController.h"
#include "healthdata/report/HealthPlanDatasViewController.h"
#include "healthdata/report/WeekHealthDataViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerHealthdataFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    // A screen is registered by its type alone, with no values for it, so whatever it shows has to
    // be set after it is created. A new screen needs its own line here and its include above.
    screens.add<BloodPressAddViewController>();
    screens.add<BloodPressureViewController>();
    screens.add<BreathingAddViewController>();
    screens.add<BreathingViewController>();
    screens.add<DayHealthDataViewController>();
    screens.add<HealthDailyViewController>();
    screens.add<HealthDayAddViewController>();
    screens.add<HealthDayViewController>();
    screens.add<HealthPlanDatasViewController>();
    screens.add<HeartRateAddViewController>();
    screens.add<HeartRateViewController>();
    screens.add<ImageHistoryViewController>();
    screens.add<MainSignViewController>();
    screens.add<UserHealthImageAddViewController>();
    screens.add<UserHealthImageViewController>();
    screens.add<WeekHealthDataViewController>();
    // The route factories create their screens directly, without the registry, so a screen that is
    // to be reached both ways needs an entry in each.
    registerHealthdataRoutes();
}
