/*
 * Follows or unfollows a doctor or a team, and passes starting an inquiry and routing a sent form
 * on to the follow-up service. One pair of reply lambdas serves both directions of following, with
 * the attention flag choosing the request and the wording. A success refreshes the listeners
 * before the caller's block runs.
 */
#include "inquiry/KQInquiryHelper.h"
#include "inquiry/InquiryService.h"

#include "core/model/Doctor.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/util/KQQueueHelpers.h"
#include "followup/FollowupService.h"
#include "core/session/SessionNotifications.h"
#include "inquiry/InquiryNotifications.h"
#include "platform/foundation/Notify.h"
#include "core/model/PayModels.h"
#include "ui/util/KQViewHelpers.h"

namespace {

// Called only from the success lambda, so a failed request triggers no refresh.
void postAttentionRefresh() {
    notify::post(AttentionDoctorsChanged{});
    notify::post(UserInfoChanged{});

}

} // namespace

void KQInquiryHelper::attentionDoctorWithId(const QString& doctorId, const QString& doctorTeamId, bool attention,
                                            const QString& channel, Block successBlock, Block failureBlock) {
    // The flag and the block are captured by value because the reply can come after this method
    // has returned.
    auto done = [attention, successBlock] {
        postAttentionRefresh();
        KQUtils::showHudSuccess(attention ? QStringLiteral("已收藏") : QStringLiteral("已取消收藏"));
        if (successBlock) successBlock();
    };
    auto failed = [attention, failureBlock](const QJsonValue&) {
        KQUtils::showHudError(attention ? QStringLiteral("收藏失败") : QStringLiteral("取消收藏失败"));
        if (failureBlock) failureBlock();
    };
    // Only the follow request takes the channel; for an unfollow the argument has no effect.
    if (attention) inquiry::service::follow(doctorId, doctorTeamId, channel, done, failed);
    else inquiry::service::unfollow(doctorId, doctorTeamId, done, failed);
}

// Starting an inquiry and routing a sent form are shared with the follow-up forms.
void KQInquiryHelper::createInquiryWithDoctor(const Doctor& doctor, platform::Button* button) {
    followup::service::createInquiryWithDoctor(doctor, button);
}

// Adds nothing of its own: a change to the routing belongs in the service and then also reaches
// the follow-up forms.
void KQInquiryHelper::submitInquiryFormWithRecordId(const QString& recordId, const CreateOrderModel& orderModel,
                                                    int orderFromType, const QString& serviceName,
                                                    const QString& doctorName, const QString& promptMessgae,
                                                    platform::Button* button, platform::NavigationController* nav) {
    followup::service::submitInquiryFormWithRecordId(recordId, orderModel, orderFromType, serviceName, doctorName,
                                                     promptMessgae, button, nav);
}
