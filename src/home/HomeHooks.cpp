#include "home/HomeHooks.h"

#include "chat/KQMessageCenterHooks.h"
#include "core/session/KQSessionHooks.h"
#include "home/NimbHomeRecommendDoctorView.h"
#include "home/NimbHomeViewController.h"

void installHomeHooks() {
    // The card the session shows after a first login when the user follows no doctor.
    KQSessionHooks::shared().showRecommendDoctorCard = [] { NimbHomeRecommendDoctorView::showInPopupManager(); };
    // A "nightTask" notification the message centre opens lands on the home tab.
    KQMessageCenterHooks::shared().showTaskUpdateNavigateToHome = [](bool navigate) {
        NimbHomeViewController::showTaskUpdateOnHomeTab(navigate);
    };
}
