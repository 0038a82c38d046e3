#include "doctor/WechatAttentionDoctorsViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQSessionHooks.h"
#include "core/session/KQUtilsUser.h"

namespace {
// The first-login follow-up of the session: the doctors already followed, handed on as the screen
// takes them. A failure hands nothing on.
const KQSessionHookRegistration kFollowedDoctorsOnFirstLogin(
    &KQSessionHooks::queryFollowedDoctors, [](KQSessionHooks::FollowedDoctorsBlock done) {
        WechatAttentionDoctorsViewController::queryAttentionListWithParams(
            QJsonObject(),
            [done](const QList<AttentionDoctorModel>& list) {
                if (done) done(QVariant::fromValue(list), list.size());
            },
            nullptr);
    });
} // namespace

void WechatAttentionDoctorsViewController::queryAttentionListWithParams(const QJsonObject& params, SuccessBlock success,
                                                                        FaliureBlock faliure) {
    auto api = KQNetWorkApi::create(params, KQWebHost::queryWeixinAttentionListUrl(), QStringLiteral("QueryAttention"));
    api->setRequestMethod(QRNRequestMethodGet);
    api->requestWithSuccessBlock(
        [success](const QJsonValue& data) {
            QList<AttentionDoctorModel> list = model::fromJsonArray<AttentionDoctorModel>(data);
            const QString userId = KQUtils::currentUserId();
            for (auto& m : list) m.currentUserId = userId;
            if (success) success(list);
        },
        [faliure](const QJsonValue& reply) {
            if (faliure) faliure(reply);
        });
}
