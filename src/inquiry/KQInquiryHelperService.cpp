// The helper's entry points that go through a doctor's services: the help request's order, the
// add-on booking and the offline consultation.
#include "inquiry/KQInquiryHelper.h"
#include "inquiry/InquiryService.h"

#include "core/model/HealthActionModel.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/model/Doctor.h"
#include "core/util/KQViewOwners.h"
#include "core/route/FollowupRoutes.h"
#include "core/model/ServicePriceModels.h"
#include "core/model/PayModels.h"
#include "core/route/PayRoutes.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <cmath>

namespace {

// Second step of askForHelpWithDoctor: books one price entry for the record and opens the
// confirmation with the order from the reply. A reply can succeed and still carry no order, so
// that case reports the failure itself, apart from the failed request.
void bookHelpOrder(const InquiryServiceModel& service, const QString& recordId, bool fromPlanAction,
                   const QString& doctorName) {
    inquiry::service::orderBooking(
        service.doctorServicePriceId, recordId,
        [fromPlanAction, doctorName](const std::optional<ConfirmOrderModel>& order) {
            if (!order) {
                KQUtils::showHudError(QStringLiteral("创建订单失败"));
                return;
            }
            // The user may have moved on since the tap, so the stack is looked up now; without one
            // the order exists but no screen opens.
            platform::NavigationController* nav = KQUtils::displayedNavigationController();
            if (!nav) return;
            route::open(nav, ConfirmOrderRoute{.order = *order, .serviceName = QStringLiteral("问诊咨询"),
                                               .doctorName = doctorName, .fromType = fromPlanAction ? 5 : 4});
        },
        [](const QJsonValue& reply) { KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("创建订单失败"))); });
}

} // namespace

// Chains two requests, the price list and then the booking. The values the later step needs are
// copied into the lambdas, since the references may be gone by then.
void KQInquiryHelper::askForHelpWithDoctor(const Doctor& doctor, const QString& recordId, const HealthActionModel& actionModel) {
    platform::ProgressHUD::show(QStringLiteral("创建新问诊"));
    // An action id such as "A1" makes this true and the confirmation gets origin 5; an empty id
    // gives 4.
    const bool fromPlanAction = !actionModel.actionId.isEmpty();
    const QString doctorName = doctor.doctorName;
    inquiry::service::doctorServices(
        doctor.doctorId, InquiryServiceModel::kClassInquiry,
        [recordId, fromPlanAction, doctorName](const QList<InquiryServiceModel>& services) {
            // The HUD covers only the price list request; the booking that follows runs without
            // one.
            platform::ProgressHUD::dismiss();
            if (services.isEmpty()) {
                KQUtils::showHudError(QStringLiteral("该医生未提供问诊服务"));
                return;
            }
            // first() needs a non-empty list, which the check above guarantees.
            bookHelpOrder(services.first(), recordId, fromPlanAction, doctorName);
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("创建订单失败")); });
}

void KQInquiryHelper::appointPlusWithDoctor(const Doctor& doctor, platform::Button* button) {
    QPointer<platform::Button> pressed(button);
    if (KQUtils::currentUserId().isEmpty()) {
        // This method never disables the button; enabling it here gives it back to a caller that
        // did so before the call.
        if (pressed) pressed->setEnabled(true);
        KQUtils::showLoginViewController();
        return;
    }
    const QString doctorId = doctor.doctorId;
    const QString doctorName = doctor.doctorName;
    inquiry::service::memberPlaces(
        doctorId,
        [pressed, doctorId, doctorName](qint64 places) {
            if (pressed) pressed->setEnabled(true);
            // 0 places pass false and 1 or more pass true; the booking screen is opened in both
            // cases.
            route::open(KQUtils::displayedNavigationController(), AppointPlusRoute{doctorId, doctorName, places >= 1});
        },
        [pressed](const QJsonValue&) {
            if (pressed) pressed->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("请求失败"));
        });
}

void KQInquiryHelper::offlineConsultationWithDoctor(const Doctor& doctor, platform::Button* button) {
    QPointer<platform::Button> pressed(button);
    platform::ProgressHUD::show(QStringLiteral("正在创建线下会诊"));
    // Read once, so the request and the application form carry the same name even if the session's
    // user changes in between.
    const QString userName = KQUtils::currentUserName();
    const QString doctorId = doctor.doctorId;
    const QString doctorName = doctor.doctorName;
    inquiry::service::createOfflineConsultation(
        doctorId, userName, doctorName,
        [pressed, doctorId, doctorName, userName](const QString& consultationId) {
            platform::ProgressHUD::dismiss();
            if (pressed) pressed->setEnabled(true);
            // A reply without an id has no form to open; the HUD is already gone and the button
            // usable, so the user can try again.
            if (consultationId.isEmpty()) return;
            route::open(KQUtils::displayedNavigationController(),
                        ApplyConsultationRoute{consultationId, 2, doctorId, doctorName, userName});
        },
        [pressed](const QJsonValue& reply) {
            if (pressed) pressed->setEnabled(true);
            // The failure text is chosen from the reply, with the fixed wording handed along.
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("创建表格失败")));
        });
}

void KQInquiryHelper::doctorConsultationWithDoctor(const Doctor&) {}

// The completion block is not called, so a caller must not wait for it.
void KQInquiryHelper::doctorTeamTransferInquiryWithEventId(const QString&, const QString&, Block) {}
