/*
 * Sends Home's requests and turns the replies into callbacks or cache updates; each function
 * returns the handle that start() gives it. A home page reply is used only if its user is still
 * the current one, and only a JSON object can replace the cached record.
 */
#include "home/HomeService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/session/KQUtilsUser.h"

namespace home::service {

using kqrequest::start;

namespace {
constexpr qint64 kGet = 0, kPut = 3;
} // namespace

Api queryUserHome(const QString& cityCode, const QString& cityName, const QString& userId,
                  std::function<void(const std::optional<HomeUserReply>& reply)> success, Fail failure) {
    QJsonObject params;
    kqrequest::putIfSet(params, "cityCode", cityCode);
    kqrequest::putIfSet(params, "cityName", cityName);
    // The user id is captured when the request starts. If the account changes before the reply
    // arrives, the caller gets nullopt and nothing is cached.
    return start(params, KQWebHost::queryUserHomeUrl(), QStringLiteral("首页"), kGet,
                 [userId, success](const QJsonValue& data) {
                     // A reply counts only for the user who asked for it.
                     if (KQUtils::currentUserId() != userId) {
                         if (success) success(std::nullopt);
                         return;
                     }
                     // Data that is not an object still reports success, with no record and
                     // default flags.
                     HomeUserReply reply;
                     if (data.isObject()) {
                         reply.record = replaceCachedHomeModel(userId, data);
                         reply.flags = HomeUserFlags::fromReply(data.toObject());
                     }
                     if (success) success(reply);
                 },
                 std::move(failure));
}

// Both callbacks are empty, so the caller learns nothing about the outcome from them.
Api uploadYesterdayStepCount(qint64 steps, const QString& recoveryPlanStreamFormId) {
    QJsonObject params{{QStringLiteral("step"), steps}};
    kqrequest::putIfSet(params, "recoveryPlanStreamFormId", recoveryPlanStreamFormId);
    return start(params, KQWebHost::uploadYesterdayStepCount(), QStringLiteral("上传昨日步数"), kPut,
                 [](const QJsonValue&) {}, [](const QJsonValue&) {});
}

Api actExamUrl(std::function<void(const QString& url)> success, Fail failure) {
    return start(QJsonValue(), KQWebHost::getActUrl(), QStringLiteral("获取ACT评测URL"), kGet,
                 [success](const QJsonValue& data) { if (success) success(data.toString()); }, std::move(failure));
}

} // namespace home::service
