#pragma once
#include "doctor/AttentionDoctorModel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <functional>

// The followed-doctor query behind the screen shown after a first login (the screen itself is
// created by class name through the screen registry and given its list as "attentionList").
class WechatAttentionDoctorsViewController {
public:
    using SuccessBlock = std::function<void(const QList<AttentionDoctorModel>& list)>;
    using FaliureBlock = std::function<void(const QJsonValue& reply)>;
    // GET queryWeixinAttentionListUrl with the action name "QueryAttention"; the reply's data mapped
    // to models, each with currentUserId set, in the server's order. The list is not stored.
    static void queryAttentionListWithParams(const QJsonObject& params, SuccessBlock success, FaliureBlock faliure);
};
