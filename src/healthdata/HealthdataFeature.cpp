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
    screens.add<BloodPressAddViewController>(QStringLiteral("BloodPressAddViewController"));
    screens.add<BloodPressureViewController>(QStringLiteral("BloodPressureViewController"));
    screens.add<BreathingAddViewController>(QStringLiteral("BreathingAddViewController"));
    screens.add<BreathingViewController>(QStringLiteral("BreathingViewController"));
    screens.add<DayHealthDataViewController>(QStringLiteral("DayHealthDataViewController"));
    screens.add<HealthDailyViewController>(QStringLiteral("HealthDailyViewController"));
    screens.add<HealthDayAddViewController>(QStringLiteral("HealthDayAddViewController"));
    screens.add<HealthDayViewController>(QStringLiteral("HealthDayViewController"));
    screens.add<HealthPlanDatasViewController>(QStringLiteral("HealthPlanDatasViewController"));
    screens.add<HeartRateAddViewController>(QStringLiteral("HeartRateAddViewController"));
    screens.add<HeartRateViewController>(QStringLiteral("HeartRateViewController"));
    screens.add<ImageHistoryViewController>(QStringLiteral("ImageHistoryViewController"));
    screens.add<MainSignViewController>(QStringLiteral("MainSignViewController"));
    screens.add<UserHealthImageAddViewController>(QStringLiteral("UserHealthImageAddViewController"));
    screens.add<UserHealthImageViewController>(QStringLiteral("UserHealthImageViewController"));
    screens.add<WeekHealthDataViewController>(QStringLiteral("WeekHealthDataViewController"));
    registerHealthdataRoutes();
}
