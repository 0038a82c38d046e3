// The helper's entry points that go through a doctor's services: the help request's order, the
// add-on booking and the offline consultation.
#include "inquiry/KQInquiryHelper.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/HealthActionModel.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQViewHelpers.h"
#include "core/model/Doctor.h"
#include "followup/FollowupRoutes.h"
#include "followup/ServicePriceModels.h"
#include "pay/PayModels.h"
#include "pay/orders/OrderScreens.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/views/Button.h"

#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <cmath>

namespace {

QString serviceReplyText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QString::fromLatin1(key));
    if (v.isDouble()) return QString::number(v.toInteger());
    return v.toString();
}

// The number of a reply that is a bare number (or numeric text); -1 when it is none.
qint64 serviceReplyCount(const QJsonValue& data) {
    if (data.isDouble() && std::isfinite(data.toDouble())) return qint64(std::floor(data.toDouble()));
    bool ok = false;
    const qint64 n = data.toString().trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

void bookHelpOrder(const InquiryServiceModel& service, const QString& recordId, bool fromPlanAction,
                   const QString& doctorName) {
    QJsonObject params{{QStringLiteral("doctorServicePriceId"), service.doctorServicePriceId}};
    if (!recordId.isEmpty()) params.insert(QStringLiteral("inquiryId"), recordId);
    auto api = KQNetWorkApi::create(params, KQWebHost::orderBookingUrl(), QStringLiteral("创建订单接口"));
    api->markAsCreate();
    api->setRequestMethod(QRNRequestMethodPost);
    api->requestWithSuccessBlock(
        [fromPlanAction, doctorName](const QJsonValue& data) {
            if (!data.isObject() || data.toObject().isEmpty()) {
                KQUtils::showHudError(QStringLiteral("创建订单失败"));
                return;
            }
            platform::NavigationController* nav = KQUtils::displayedNavigationController();
            if (!nav) return;
            auto* confirm = new ConfirmOrderViewController();
            confirm->setFromType(fromPlanAction ? 5 : 4);
            confirm->setServiceName(QStringLiteral("问诊咨询"));
            confirm->setDoctorName(doctorName);
            confirm->setConfirmOrderModel(model::fromJson<ConfirmOrderModel>(data.toObject()));
            confirm->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(confirm, true);
        },
        [](const QJsonValue& reply) { KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("创建订单失败"))); });
}

} // namespace

void KQInquiryHelper::askForHelpWithDoctor(const Doctor& doctor, const QString& recordId, const HealthActionModel& actionModel) {
    platform::ProgressHUD::show(QStringLiteral("创建新问诊"));
    auto api = KQNetWorkApi::create(InquiryServiceModel::queryParams(doctor.doctorId, InquiryServiceModel::kClassInquiry),
                                    KQWebHost::baseUrl(), QStringLiteral("QueryDoctorService"));
    api->setRequestMethod(QRNRequestMethodPost);
    const bool fromPlanAction = !actionModel.actionId.isEmpty();
    const QString doctorName = doctor.doctorName;
    api->requestWithSuccessBlock(
        [recordId, fromPlanAction, doctorName](const QJsonValue& data) {
            platform::ProgressHUD::dismiss();
            const QList<InquiryServiceModel> services = InquiryServiceModel::listFromReply(data);
            if (services.isEmpty()) {
                KQUtils::showHudError(QStringLiteral("该医生未提供问诊服务"));
                return;
            }
            bookHelpOrder(services.first(), recordId, fromPlanAction, doctorName);
        },
        [](const QJsonValue&) { KQUtils::showHudError(QStringLiteral("创建订单失败")); });
}

void KQInquiryHelper::appointPlusWithDoctor(const Doctor& doctor, platform::Button* button) {
    QPointer<platform::Button> pressed(button);
    if (KQUtils::currentUserId().isEmpty()) {
        if (pressed) pressed->setEnabled(true);
        KQUtils::showLoginViewController();
        return;
    }
    auto api = KQNetWorkApi::create(QJsonObject{{QStringLiteral("doctorId"), doctor.doctorId}}, KQWebHost::baseUrl(),
                                    QStringLiteral("QueryMemberPlusRemainingNumber"));
    api->setRequestMethod(QRNRequestMethodPost);
    const QString doctorId = doctor.doctorId;
    const QString doctorName = doctor.doctorName;
    api->requestWithSuccessBlock(
        [pressed, doctorId, doctorName](const QJsonValue& data) {
            if (pressed) pressed->setEnabled(true);
            route::open(KQUtils::displayedNavigationController(),
                        AppointPlusRoute{doctorId, doctorName, serviceReplyCount(data) >= 1});
        },
        [pressed](const QJsonValue&) {
            if (pressed) pressed->setEnabled(true);
            KQUtils::showHudError(QStringLiteral("请求失败"));
        });
}

void KQInquiryHelper::offlineConsultationWithDoctor(const Doctor& doctor, platform::Button* button) {
    QPointer<platform::Button> pressed(button);
    platform::ProgressHUD::show(QStringLiteral("正在创建线下会诊"));
    const QString userName = KQUtils::currentUserName();
    QJsonObject params{{QStringLiteral("doctorId"), doctor.doctorId}};
    if (!userName.isEmpty()) params.insert(QStringLiteral("userName"), userName);
    if (!doctor.doctorName.isEmpty()) params.insert(QStringLiteral("doctorName"), doctor.doctorName);
    auto api = KQNetWorkApi::create(params, KQWebHost::createOfflineConsultationUrl(), QStringLiteral("新建线下会诊"));
    api->markAsCreate();
    api->setRequestMethod(QRNRequestMethodPost);
    const QString doctorId = doctor.doctorId;
    const QString doctorName = doctor.doctorName;
    api->requestWithSuccessBlock(
        [pressed, doctorId, doctorName, userName](const QJsonValue& data) {
            platform::ProgressHUD::dismiss();
            if (pressed) pressed->setEnabled(true);
            const QString consultationId = serviceReplyText(data.toObject(), "id");
            if (consultationId.isEmpty()) return;
            route::open(KQUtils::displayedNavigationController(),
                        ApplyConsultationRoute{consultationId, 2, doctorId, doctorName, userName});
        },
        [pressed](const QJsonValue& reply) {
            if (pressed) pressed->setEnabled(true);
            KQUtils::showHudError(KQNetWorkApi::failureText(reply, QStringLiteral("创建表格失败")));
        });
}

void KQInquiryHelper::doctorConsultationWithDoctor(const Doctor&) {}

void KQInquiryHelper::doctorTeamTransferInquiryWithEventId(const QString&, const QString&, Block) {}
