#include "shell/AppFeatures.h"

#include "account/AccountFeature.h"
#include "chat/ChatFeature.h"
#include "core/CoreLayer.h"
#include "core/route/RouteList.h"
#include "discover/DiscoverFeature.h"
#include "doctor/DoctorFeature.h"
#include "followup/FollowupFeature.h"
#include "healthdata/HealthdataFeature.h"
#include "home/HomeFeature.h"
#include "inquiry/InquiryFeature.h"
#include "medicine/MedicineFeature.h"
#include "pay/PayFeature.h"
#include "pef/PefFeature.h"
#include "plan/PlanFeature.h"
#include "profile/ProfileFeature.h"
#include "qrcode/QrcodeFeature.h"
#include "shell/ShellFeature.h"
#include "symptoms/SymptomsFeature.h"
#include "ui/UiLayer.h"
#include "ui/app/KQScreenHooks.h"
#include "weather/WeatherFeature.h"

void registerAppFeatures() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The layers below the features: screens tagged with their root views, the links the shared
    // layer routes, and the app's life-cycle behaviour on every screen.
    registerCoreLayer();
    registerUiLayer();
    KQScreenHooks::install();
    // The features, lowest first: a feature's entry point runs after those of the features it uses
    // (scripts/check-features holds this list to the build's order).
    registerProfileFeature();
    registerDiscoverFeature();
    registerChatFeature();
    registerWeatherFeature();
    registerPayFeature();
    registerFollowupFeature();
    registerInquiryFeature();
    registerQrcodeFeature();
    registerDoctorFeature();
    registerPlanFeature();
    registerAccountFeature();
    registerMedicineFeature();
    registerPefFeature();
    registerSymptomsFeature();
    registerHealthdataFeature();
    registerHomeFeature();
    registerShellFeature();
    // Every entry point ran: each declared route has its screen in the program (each one missing is
    // logged; the app test holds the count at none).
    route::checkAll();
}
