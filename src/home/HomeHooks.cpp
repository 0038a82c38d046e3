#include "home/HomeHooks.h"

#include "core/session/KQSessionHooks.h"
#include "home/NimbHomeRecommendDoctorView.h"

void installHomeHooks() {
    // The card the session shows after a first login when the user follows no doctor.
    KQSessionHooks::shared().showRecommendDoctorCard = [] { NimbHomeRecommendDoctorView::showInPopupManager(); };
}

static const bool kTempHooks = (installHomeHooks(), true);   // TEMP-HOOKS
