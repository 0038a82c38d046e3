#include "pef/PefFeature.h"

#include "pef/AddPEFViewController.h"
#include "pef/InitializePEFViewController.h"
#include "pef/PEFHistoryViewController.h"
#include "pef/PEFPersonalInfoViewController.h"
#include "pef/PEFRecordViewController.h"
#include "pef/PEFViewController.h"
#include "core/route/PefRoutes.h"
#include "pef/TodayPEFViewController.h"
#include "platform/foundation/ScreenRegistry.h"

void registerPefFeature() {
    platform::ScreenRegistry& screens = platform::ScreenRegistry::shared();
    screens.add<AddPEFViewController>();
    screens.add<PEFHistoryViewController>();
    screens.add<PEFPersonalInfoViewController>();
    screens.add<PEFRecordViewController>();
    screens.add<PEFViewController>();
    screens.add<TodayPEFViewController>();
    // No second copy while one is on show or once the user has set PEF up (see the screen).
    screens.registerScreen(QStringLiteral("InitializePEFViewController"), []() -> platform::ViewController* {
        return InitializePEFViewController::createUnlessShown();
    });
    registerPefRoutes();
}
