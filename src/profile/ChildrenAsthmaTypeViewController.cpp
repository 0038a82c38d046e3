/*
 * Puts four questions about a child's asthma into the form of AsthmaTypeFormBase and turns the
 * answers into a type code. Finishing writes that code into the action, if one was handed over,
 * and submits it; the result screen is pushed in either case, without waiting for the submission's
 * answer.
 */
#include "profile/ChildrenAsthmaTypeViewController.h"
#include "core/request/HealthActionRequests.h"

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
#include "profile/ChildrenAsthmaResultViewController.h"
#include "ui/util/KQNavigationHelpers.h"

#include <QUrl>

namespace {

const QStringList& childQuestions() {
    static const QStringList q{
        QStringLiteral("孩子在哮喘没有急性发作时是否完全没有任何咳嗽、气喘、鼻塞、鼻涕、鼻痒、喷嚏的症状？"),
        QStringLiteral("感冒是否是孩子哮喘急性发作的最常见的原因？"),
        QStringLiteral("运动是否是孩子哮喘急性发作的最常见的原因？"),
        QStringLiteral("孩子是否对一些过敏原有过敏反应？有鼻炎、结膜炎、或过敏性皮炎？")};
    return q;
}

} // namespace

ChildrenAsthmaTypeViewController::ChildrenAsthmaTypeViewController(QObject* parent) : AsthmaTypeFormBase(parent) {}

void ChildrenAsthmaTypeViewController::viewDidLoad() {
    setupInterface(childQuestions(), QStringLiteral("哮喘类型"), QStringLiteral("完成"), 44);
}

// Without an action this gives an empty object.
QJsonObject ChildrenAsthmaTypeViewController::actionModelJson() const {
    return m_action ? model::toJson(*m_action) : QJsonObject();
}

void ChildrenAsthmaTypeViewController::setActionModelJson(const QJsonObject& json) {
    // Builds a separate action from the JSON, so one shared earlier through setActionModel is no
    // longer the one doneAction changes.
    m_action = std::make_shared<HealthActionModel>(model::fromJson<HealthActionModel>(json));
}

void ChildrenAsthmaTypeViewController::doneAction(platform::Button*) {
    const QString code = currentCode();
    if (m_action) {
        m_action->actionValue = code;
        // The success callback captures this shared pointer and not the screen, so the action
        // stays alive until the answer arrives even if the screen is closed first.
        std::shared_ptr<HealthActionModel> action = m_action;
        healthaction::submitAction(action, [action] {
            notify::post(HealthActionExecuted{*action});

        }, nullptr);
    }
    auto* result = new ChildrenAsthmaResultViewController;
    // The result screen expects display text, so the code is translated to its name here.
    result->setAsthmaType(profile::asthmaTypeName(code));
    platform::NavigationController* nav = navigationController();
    route::push(this, result);
    // Skipped when this screen was not inside a navigation controller.
    if (nav) KQUtils::skeletonNavigationController(nav);
}
