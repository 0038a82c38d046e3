/*
 * Asks the adult user four questions and saves the asthma type worked out from the answers.
 * viewDidLoad hands the questions and labels to the form base, whose currentCode supplies the type
 * when doneAction runs. A successful save then either returns to the basic data screen or, in the
 * wizard, pushes a result screen carrying the verdict from the reply.
 */
#include "profile/AsthmaSeizureTypeViewController.h"

#include "core/model/HealthActionModel.h"
#include "core/session/KQUtilsUser.h"
#include "core/model/HealthActionNotifications.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "profile/ProfileNotifications.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/SaveGuard.h"
#include "profile/ProfileService.h"
#include "profile/ProfileSupport.h"
#include "ui/buttons/BlockButton.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/HealthDestinationCell.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/ThemeFont.h"
#include "core/route/Routes.h"
#include "profile/AsthmaTypeResultViewController.h"
#include "ui/util/KQViewHelpers.h"

#include <QUrl>

namespace {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QStringList& adultQuestions() {
    static const QStringList q{
        QStringLiteral("你在哮喘没有急性发作时是否完全没有任何咳嗽，气喘，鼻塞，鼻涕，鼻痒喷嚏的症状？"),
        QStringLiteral("感冒是否是你哮喘急性发作的最常见的原因？"),
        QStringLiteral("运动是否是你哮喘急性发作的最常见的原因？"),
        QStringLiteral("你是否对一些过敏原有反应？有鼻炎，结膜炎或过敏性皮炎？")};
    return q;
}

} // namespace

AsthmaSeizureTypeViewController::AsthmaSeizureTypeViewController(QObject* parent) : AsthmaTypeFormBase(parent) {}

void AsthmaSeizureTypeViewController::viewDidLoad() {
    // The form always opens at the default answers ("是" everywhere), also over a stored type.
    setupInterface(adultQuestions(), m_fromBasic ? QStringLiteral("发作类型") : QStringLiteral("发作类型(4/4)"),
                   m_fromBasic ? QStringLiteral("保存") : QStringLiteral("完成"), 0);
}

void AsthmaSeizureTypeViewController::doneAction(platform::Button* sender) {
    const QJsonObject body{{QStringLiteral("asthmaType"), currentCode()}, {QStringLiteral("saveType"), 4}};
    QPointer<AsthmaSeizureTypeViewController> self(this);
    // Guarded apart from the screen, since each callback has to release the button even if the
    // screen check would fail.
    QPointer<platform::Button> button(sender);
    platform::ProgressHUD::show(QStringLiteral("添加中..."));
    // Every begin is matched by done on success or failed on error.
    if (button) platform::SaveGuard::begin(button);
    // Fixes the mode at the moment of the tap instead of reading it when the reply arrives.
    const bool fromBasic = m_fromBasic;
    profile::service::saveAsthmaInitInfo(body, QStringLiteral("添加用户发作类型"),
        [self, button, fromBasic](const AsthmaTypeResultModel& verdict) {
            if (button) platform::SaveGuard::done(button);
            platform::ProgressHUD::dismiss();
            // Posted before the check on self: the type is saved by now, so listeners must hear of
            // it even if the user has left the screen.
            notify::post(HomeNeedsRefresh{});
            if (!self) return;
            if (fromBasic) {
                notify::post(BasicHealthDataChanged{});
                profile::popScreen(self);
                return;
            }
            auto* result = new AsthmaTypeResultViewController;
            result->setResultMode(verdict);
            route::push(self, result);
        },
        [button](const QJsonValue&) {
            if (button) platform::SaveGuard::failed(button);
            KQUtils::showHudError(QStringLiteral("添加发作类型失败"));
        });
}
