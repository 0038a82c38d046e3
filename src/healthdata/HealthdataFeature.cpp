#include "healthdata/HealthdataFeature.h"

#include "healthdata/HealthdataRoutes.h"
#include "healthdata/records/HealthDayViewController.h"
#include "healthdata/records/RecordMenus.h"
#include "healthdata/records/UserHealthImageAddViewController.h"
#include "healthdata/records/UserHealthImageViewController.h"
#include "healthdata/records/VitalSignAddViewController.h"
#include "healthdata/records/VitalSignHistoryViewController.h"
#include "healthdata/report/DayHealthDataViewController.h"
#include "healthdata/report/HealthPlanDatasViewController.h"
#include "healthdata/report/WeekHealthDataViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerHealthdataFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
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
    registerHealthdataRoutes();
}
