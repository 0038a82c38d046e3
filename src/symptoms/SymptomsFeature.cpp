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
#include "symptoms/SymptomsRoutes.h"
#include "symptoms/TodaySymptomViewController.h"

void registerSymptomsFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AcuteAttackRecordViewController>(QStringLiteral("AcuteAttackRecordViewController"));
    screens.add<AddAcuteAttackViewController>(QStringLiteral("AddAcuteAttackViewController"));
    screens.add<AddSymptomViewController>(QStringLiteral("AddSymptomViewController"));
    screens.add<AsthmaSymptomViewController>(QStringLiteral("AsthmaSymptomViewController"));
    screens.add<AsthmaTriggersViewController>(QStringLiteral("AsthmaTriggersViewController"));
    screens.add<SymptomCauseViewController>(QStringLiteral("SymptomCauseViewController"));
    screens.add<SymptomConfirmViewController>(QStringLiteral("SymptomConfirmViewController"));
    screens.add<SymptomHistoryViewController>(QStringLiteral("SymptomHistoryViewController"));
    screens.add<SymptomRecordViewController>(QStringLiteral("SymptomRecordViewController"));
    screens.add<TodaySymptomViewController>(QStringLiteral("TodaySymptomViewController"));
    registerSymptomsRoutes();
}
