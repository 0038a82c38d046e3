/*
 * Sends the requests of the health file and the self-tests and turns their replies into records.
 * Each query or save builds its parameters, passes them to kqrequest::start with an address, an
 * action name and a method number, and wraps the caller's success block in a lambda that converts
 * the reply. These wrappers test the block first, so a caller may pass an empty one. Several
 * operations share an address and differ in method or action name, so these have to be kept
 * distinct.
 */
#include "profile/ProfileService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "profile/DiseaseSelfTestViewController.h"
#include "profile/ProfileRules.h"

namespace profile::service {

using kqrequest::start;
using kqrequest::putIfSet;

namespace {
// The method numbers handed to kqrequest::start; they are not consecutive, so they must not be
// renumbered.
constexpr qint64 kGet = 0, kPost = 1, kPut = 3;

// Adapts a block without arguments to the one `start` expects, for saves whose reply data the
// caller does not need.
KQNetWorkApi::SuccessBlock ignoring(Done success) {
    return [success](const QJsonValue&) { if (success) success(); };
}
// Takes the raw data beside the list because toArray() gives an empty array both for missing data
// and for an empty page. Null data gives nullopt, [] gives an empty list, and [{...}, 5] gives two
// records, the second read from an empty object.
template <typename T> std::optional<QList<T>> everyEntry(const QJsonValue& data, const QJsonArray& list) {
    if (data.isUndefined() || data.isNull()) return std::nullopt;
    QList<T> out;
    out.reserve(list.size());
    for (const QJsonValue& v : list) out << model::fromJson<T>(v.toObject());
    return out;
}
} // namespace

Api queryAsthmaInitInfo(Block<AsthmaInitInfoModel> success, FailBlock failure) {
    return start(QJsonObject(), KQWebHost::asthmaInitUrl(), QStringLiteral("查询初始化信息"), kGet,
                 [success, failure](const QJsonValue& data) {
                     if (!data.isObject()) {
                         if (failure) failure(QJsonValue());
                         return;
                     }
                     if (success) success(model::fromJson<AsthmaInitInfoModel>(data.toObject()));
                 },
                 std::move(failure));
}

// The two overloads differ only in the success block, so the lambda's parameter list picks one: no
// parameter selects this one, a result parameter the other. A bare {} or nullptr fits both and
// does not compile.
Api saveAsthmaInitInfo(const QJsonObject& body, const QString& actionName, Done success, FailBlock failure) {
    return start(body, KQWebHost::asthmaInitUrl(), actionName, kPut, ignoring(std::move(success)), std::move(failure));
}

Api saveAsthmaInitInfo(const QJsonObject& body, const QString& actionName, Block<AsthmaTypeResultModel> success,
                       FailBlock failure) {
    return start(body, KQWebHost::asthmaInitUrl(), actionName, kPut,
                 [success](const QJsonValue& data) {
                     // toObject() yields an empty object for data of another kind, so the block
                     // still runs here, with a model read from nothing; queryAsthmaInitInfo treats
                     // such a reply as a failure.
                     if (success) success(model::fromJson<AsthmaTypeResultModel>(data.toObject()));
                 },
                 std::move(failure));
}

Api queryAsthmaTriggerOptions(Block<QList<AsthmaTriggerModel>> success, FailBlock failure) {
    return start(QJsonObject(), KQWebHost::queryAsthmaIncentiveListUrl(), QStringLiteral("查询哮喘诱发因素所有选项"),
                 kGet, [success](const QJsonValue& data) { if (success) success(model::fromJsonArray<AsthmaTriggerModel>(data)); },
                 std::move(failure));
}

// Writes to the address queryAsthmaTriggerOptions reads from; the method tells the save from the
// query.
Api saveAsthmaTriggers(const QJsonObject& body, Done success, FailBlock failure) {
    return start(body, KQWebHost::queryAsthmaIncentiveListUrl(), QStringLiteral("添加用户过敏史"), kPut,
                 ignoring(std::move(success)), std::move(failure));
}

Api queryAsthmaBasicDoc(BasicDocBlock success, FailBlock failure) {
    // An empty id stands for the account holder, so both overloads share one request.
    return queryAsthmaBasicDoc(QString(), std::move(success), std::move(failure));
}

Api queryAsthmaBasicDoc(const QString& userId, BasicDocBlock success, FailBlock failure) {
    QJsonObject params;
    putIfSet(params, "userId", userId);
    return start(params, KQWebHost::queryAsthmaBasicDocUrl(), QStringLiteral("查询健康基础档案"), kGet,
                 [success](const QJsonValue& data) { if (success) success(AsthmaBasicDocRecord::fromJson(data)); },
                 std::move(failure));
}

Api queryUserHealth(int scene, const QString& memberId, Block<UserHealthRecord> success, FailBlock failure) {
    // The scene goes as text under the key "scence", spelled the same way in modifyUserHealth.
    QJsonObject p{{QStringLiteral("scence"), QString::number(scene)}};
    putIfSet(p, "userId", memberId);
    // The key is worked out now and captured by value, because the reply arrives after this
    // function has returned. It tells the record which field of the reply belongs to the scene.
    const QString key = sceneFieldKey(scene);
    return start(p, KQWebHost::baseUrl(), QStringLiteral("QueryUserHealth"), kPost,
                 [success, key](const QJsonValue& data) { if (success) success(UserHealthRecord::fromJson(data, key)); },
                 std::move(failure));
}

// Stores one scene's value under the field name that queryUserHealth reads: scene 6 with value
// "感冒" sends "scence": "6" and "pastMedicalHistory": "感冒", next to the ids.
Api modifyUserHealth(int scene, const QString& memberId, const QString& recordId, const QString& value,
                     Done success, FailBlock failure, const kqrequest::Entry& entry) {
    QJsonObject p{{QStringLiteral("scence"), QString::number(scene)}};
    putIfSet(p, "id", recordId);
    // The save names the person as the query did, so a member's record is never written as the
    // account holder's (the server checks the caller may change it).
    putIfSet(p, "userId", memberId);
    const QString key = sceneFieldKey(scene);
    // The value is inserted even when empty, so clearing a field reaches the server. A scene
    // outside 1 to 7 has no key and sends no value.
    if (!key.isEmpty()) p.insert(key, value);
    return kqrequest::start(p, KQWebHost::baseUrl(), QStringLiteral("ModifyUserHealth"), kPost, ignoring(std::move(success)),
                 std::move(failure), entry);
}

Api queryDiseaseExamList(PageBlock<DiseaseSelfTestModel> success, FailBlock failure) {
    // The reply's data is itself the list here. Data that is present but not an array gives an
    // empty list, not nullopt.
    return start(QJsonObject(), KQWebHost::queryDiseaseExamListUrl(), QStringLiteral("健康自测列表"), kGet,
                 [success](const QJsonValue& data) { if (success) success(everyEntry<DiseaseSelfTestModel>(data, data.toArray())); },
                 std::move(failure));
}

Api queryVideoTutorials(qint64 pageNo, PageBlock<VideoTutorialModel> success, FailBlock failure) {
    // The page size is fixed here and not handed to the caller; a screen that takes a short page
    // for the last one has to compare with the same 20, as searchVideos does not report it either.
    return start(QJsonObject{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), 20}},
                 KQWebHost::queryVideoTutorialUrl(), QStringLiteral("查询患教视频接口"), kGet,
                 [success](const QJsonValue& data) { if (success) success(everyEntry<VideoTutorialModel>(data, data.toArray())); },
                 std::move(failure));
}

Api searchVideos(const QString& keyword, qint64 pageNo, PageBlock<VideoTutorialModel> success, FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("keyword"), keyword}, {QStringLiteral("searchType"), 16},
                 {QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), 20}},
                 KQWebHost::quertSearchList(), QStringLiteral("查看更多视频"), kGet,
                 [success](const QJsonValue& data) {
                     // The list sits one level down, but the null test looks at the whole data: a
                     // reply object without "pevSearchs" is an empty page, and only missing data
                     // gives nullopt.
                     if (success) success(everyEntry<VideoTutorialModel>(data, data.toObject().value(QStringLiteral("pevSearchs")).toArray()));
                 },
                 std::move(failure));
}

Api submitDiseaseExamResult(const QJsonObject& body, Block<SelfTestRewardRecord> success, FailBlock failure, const kqrequest::Entry& entry) {
    return kqrequest::start(body, KQWebHost::modifyDiseaseExamResultUrl(), QStringLiteral("添加用户疾病自测信息"), kPost,
                 [success](const QJsonValue& data) { if (success) success(SelfTestRewardRecord::fromJson(data)); },
                 std::move(failure), entry);
}

// Runs the self-test screen's own submit flow, so results posted from elsewhere behave the same.
// Unlike submitDiseaseExamResult it returns no request and takes no failure block; the outcome
// reaches the caller only through `done`.
void submitExamResult(const DiseaseTestResultModel& result, const kqrequest::Entry& entry, std::function<void(bool stored)> done) {
    DiseaseSelfTestViewController::submitExamResult(result, entry, std::move(done));
}

} // namespace profile::service
