#include "inquiry/KQInquiryHelper.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Doctor.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQViewHelpers.h"
#include "followup/KQInquiryStarter.h"
#include "core/session/SessionNotifications.h"
#include "inquiry/InquiryNotifications.h"
#include "platform/foundation/Notify.h"
#include "pay/PayModels.h"

namespace {

void postAttentionRefresh() {
    notify::post(AttentionDoctorsChanged{});
    notify::post(UserInfoChanged{});

}

} // namespace

void KQInquiryHelper::attentionDoctorWithId(const QString& doctorId, const QString& doctorTeamId, bool attention,
                                            const QString& channel, Block successBlock, Block failureBlock) {
    QJsonObject params;
    if (attention) {
        if (!doctorId.isEmpty()) params.insert(QStringLiteral("doctorId"), doctorId);
        if (!doctorTeamId.isEmpty()) params.insert(QStringLiteral("doctorTeamId"), doctorTeamId);
        if (!channel.isEmpty()) params.insert(QStringLiteral("channel"), channel);
    } else if (!doctorId.isEmpty()) {
        params.insert(QStringLiteral("doctorId"), doctorId);
    } else if (!doctorTeamId.isEmpty()) {
        params.insert(QStringLiteral("doctorTeamId"), doctorTeamId);
    }
    auto api = KQNetWorkApi::create(params, KQWebHost::modifyAttentionUrl(),
                                    attention ? QStringLiteral("添加关注") : QStringLiteral("取消关注"));
    api->setRequestMethod(attention ? QRNRequestMethodPost : QRNRequestMethodDelete);
    api->requestWithSuccessBlock(
        [attention, successBlock](const QJsonValue&) {
            postAttentionRefresh();
            KQUtils::showHudSuccess(attention ? QStringLiteral("已收藏") : QStringLiteral("已取消收藏"));
            if (successBlock) successBlock();
        },
        [attention, failureBlock](const QJsonValue&) {
            KQUtils::showHudError(attention ? QStringLiteral("收藏失败") : QStringLiteral("取消收藏失败"));
            if (failureBlock) failureBlock();
        });
}

// Starting an inquiry and routing a sent form are shared with the follow-up forms.
void KQInquiryHelper::createInquiryWithDoctor(const Doctor& doctor, platform::Button* button) {
    KQInquiryStarter::createInquiryWithDoctor(doctor, button);
}

void KQInquiryHelper::submitInquiryFormWithRecordId(const QString& recordId, const CreateOrderModel& orderModel,
                                                    int orderFromType, const QString& serviceName,
                                                    const QString& doctorName, const QString& promptMessgae,
                                                    platform::Button* button, platform::NavigationController* nav) {
    KQInquiryStarter::submitInquiryFormWithRecordId(recordId, orderModel, orderFromType, serviceName, doctorName,
                                                    promptMessgae, button, nav);
}
