#pragma once
// The server operations of Home: the home page of the user (kept as the cached home record), the
// upload of yesterday's steps and the address of the asthma control test.
#include "home/HomeUserFlags.h"
#include "home/NimbHomeModel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace home::service {

using Api = std::shared_ptr<KQNetWorkApi>;
using Fail = std::function<void(const QJsonValue& reply)>;

// The home page as it arrived. `record` is the home record the reply was read into and cached as
// the user's (nullopt: the reply was not one, the cached record stays); `flags` are the reply's
// own fields the page acts on once (the day's check-in, the session's state).
struct HomeUserReply {
    std::optional<NimbHomeModel> record;
    HomeUserFlags flags;
};

// GET "/home/user" ("首页") for the chosen city (an empty code or name is left out). The reply is
// cached for userId only while that user is still the session's; success has nothing otherwise.
Api queryUserHome(const QString& cityCode, const QString& cityName, const QString& userId,
                  std::function<void(const std::optional<HomeUserReply>& reply)> success, Fail failure);
// PUT "/recovery/asthmaPlanDailyData/step" ("上传昨日步数"), with the running plan's form when set.
Api uploadYesterdayStepCount(qint64 steps, const QString& recoveryPlanStreamFormId);
// GET "/home/actExamUrl" ("获取ACT评测URL").
Api actExamUrl(std::function<void(const QString& url)> success, Fail failure);

} // namespace home::service
