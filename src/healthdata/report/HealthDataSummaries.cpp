/*
 * Gives the plan summaries a common button look and a common way to share the plan. A screen
 * builds its link and picture address with the two planShare functions and passes them to share,
 * which offers the channels and sends the content to the chosen one. Nothing is kept between
 * calls.
 */
#include "healthdata/report/HealthDataSummaries.h"

#include "core/endpoints/KQWebHost.h"
#include "core/session/KQUtilsUser.h"
#include "core/storage/KQImageLoader.h"
#include "core/util/KQDateHelper.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "core/route/PlanRoutes.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "core/model/RecoveryModel.h"
#include "platform/ui/screens/TabBarController.h"
#include "ui/app/KQAppFrame.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/ProgressViews.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

namespace healthsummary {

// Also shows the button, since a Qt child widget added to an already visible parent stays hidden
// until told otherwise.
void styleButton(platform::Button* b, bool filled, const QString& title) {
    b->setTitle(title);
    b->setTitleFont(ThemeFont::ThemeFont16());
    b->setBackgroundColor(filled ? kSummaryGreen : QColor(Qt::white));
    b->setTitleColor(filled ? QColor(Qt::white) : kSummaryGreen);
    KQUtils::applyCornerAndBorderToView(b, filled ? QColor(Qt::transparent) : kSummaryGreen, 4);
    b->show();
}

// Any type other than 1 and 3, including 0 or an unknown one, gets the paid plan's page.
QString planShareLink(qint64 planDefineType) {
    const bool free = planDefineType == 1 || planDefineType == 3;
    return KQWebHost::getMainUrl()
           + (free ? QStringLiteral("/page/share/healthplan/asthma/freeplan.html") : QStringLiteral("/page/share/healthplan/asthma/vipplan.html"));
}

QString planShareImage() { return KQCustomUrlProtocol::promotionPrefix() + QStringLiteral("/images/share_icon.png"); }

void share(const QString& title, const QString& description, const QString& imageUrl, const QString& link,
           platform::ViewController*) {
    // Packed into one map that the sheet's handler captures by value, so the choice can arrive
    // after this function has returned.
    const QVariantMap content{{QStringLiteral("title"), title}, {QStringLiteral("description"), description},
                              {QStringLiteral("imageUrl"), imageUrl}, {QStringLiteral("url"), link}};
    platform::AlertController::showActionSheet(QString(), QStringLiteral("取消"), QString(),
        {QStringLiteral("微信好友"), QStringLiteral("微信朋友圈"), QStringLiteral("QQ"), QStringLiteral("微博")}, [content](int index) {
            // Same order as the titles in the sheet, since the chosen index picks the entry: 2 is
            // QQ in both. A new channel needs a place in both lists and a higher limit in the
            // check below.
            static const platform::ShareClient::Platform platforms[] = {platform::ShareClient::WechatSession, platform::ShareClient::WechatTimeline,
                                                              platform::ShareClient::QQ, platform::ShareClient::Sina};
            // An index outside the four channels shares nothing.
            if (index < 0 || index > 3) return;
            platform::ShareClient::shared().share(platforms[index], content, [](const platform::ShareClient::Result&) {});
        });
}

} // namespace healthsummary
