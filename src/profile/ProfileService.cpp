#include "profile/ProfileService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "profile/ProfileModels.h"

namespace profile::service {

using kqrequest::start;
using kqrequest::putIfSet;

namespace {
constexpr qint64 kGet = 0, kPost = 1, kPut = 3;
} // namespace

Api queryAsthmaInitInfo(DataBlock success, FailBlock failure) {
    return start(QJsonObject(), KQWebHost::asthmaInitUrl(), QStringLiteral("查询初始化信息"), kGet,
                 std::move(success), std::move(failure));
}

Api saveAsthmaInitInfo(const QJsonObject& body, const QString& actionName, DataBlock success, FailBlock failure) {
    return start(body, KQWebHost::asthmaInitUrl(), actionName, kPut, std::move(success), std::move(failure));
}

Api queryAsthmaTriggerOptions(DataBlock success, FailBlock failure) {
    return start(QJsonObject(), KQWebHost::queryAsthmaIncentiveListUrl(), QStringLiteral("查询哮喘诱发因素所有选项"),
                 kGet, std::move(success), std::move(failure));
}

Api saveAsthmaTriggers(const QJsonObject& body, DataBlock success, FailBlock failure) {
    return start(body, KQWebHost::queryAsthmaIncentiveListUrl(), QStringLiteral("添加用户过敏史"), kPut,
                 std::move(success), std::move(failure));
}

Api queryAsthmaBasicDoc(DataBlock success, FailBlock failure) {
    return queryAsthmaBasicDoc(QString(), std::move(success), std::move(failure));
}

Api queryAsthmaBasicDoc(const QString& userId, DataBlock success, FailBlock failure) {
    QJsonObject params;
    putIfSet(params, "userId", userId);
    return start(params, KQWebHost::queryAsthmaBasicDocUrl(), QStringLiteral("查询健康基础档案"), kGet,
                 std::move(success), std::move(failure));
}

Api queryUserHealth(int scene, const QString& memberId, DataBlock success, FailBlock failure) {
    QJsonObject p{{QStringLiteral("scence"), QString::number(scene)}};
    putIfSet(p, "userId", memberId);
    return start(p, KQWebHost::baseUrl(), QStringLiteral("QueryUserHealth"), kPost, std::move(success),
                 std::move(failure));
}

Api modifyUserHealth(int scene, const QString& memberId, const QString& recordId, const QString& value,
                     DataBlock success, FailBlock failure) {
    QJsonObject p{{QStringLiteral("scence"), QString::number(scene)}};
    putIfSet(p, "id", recordId);
    // The save names the person as the query did, so a member's record is never written as the
    // account holder's (the server checks the caller may change it).
    putIfSet(p, "userId", memberId);
    const QString key = sceneFieldKey(scene);
    if (!key.isEmpty()) p.insert(key, value);
    return start(p, KQWebHost::baseUrl(), QStringLiteral("ModifyUserHealth"), kPost, std::move(success),
                 std::move(failure));
}

Api queryDiseaseExamList(DataBlock success, FailBlock failure) {
    return start(QJsonObject(), KQWebHost::queryDiseaseExamListUrl(), QStringLiteral("健康自测列表"), kGet,
                 std::move(success), std::move(failure));
}

Api queryVideoTutorials(qint64 pageNo, DataBlock success, FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), 20}},
                 KQWebHost::queryVideoTutorialUrl(), QStringLiteral("查询患教视频接口"), kGet, std::move(success),
                               std::move(failure));
}

Api searchVideos(const QString& keyword, qint64 pageNo, DataBlock success, FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("keyword"), keyword}, {QStringLiteral("searchType"), 16},
                 {QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), 20}},
                               KQWebHost::quertSearchList(), QStringLiteral("查看更多视频"), kGet, std::move(success),
                               std::move(failure));
}

Api submitDiseaseExamResult(const QJsonObject& body, DataBlock success, FailBlock failure) {
    return start(body, KQWebHost::modifyDiseaseExamResultUrl(), QStringLiteral("添加用户疾病自测信息"), kPost,
                 std::move(success), std::move(failure));
}

} // namespace profile::service
