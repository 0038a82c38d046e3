#include "ui/UiLayer.h"

#include "ui/route/CKDispatcherCenter.h"

void registerUiLayer() {
    // The add-on verification page is reached by links only; its result is the booking screen's to
    // give, so a link can set none of its properties.
    CKDispatcherCenter::registerScreen(QStringLiteral("AppointPlusVerificationViewController"), {});
}
