#include "inquiry/InquiryAdviceInfoView.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"

void InquiryAdviceInfoView::showEvaluateView(platform::NavigationController* nav, const QString& recordId, qint64 inquiryType) {
    if (!nav) return;
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(QStringLiteral("EvaluateViewController"));
    if (!screen) return;
    screen->setProperty("inquiryId", recordId);
    screen->setProperty("inquiryType", inquiryType);
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}
