#include "doctor/WechatAttentionDoctorsViewController.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQUtilsUser.h"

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
