#pragma once
#include "core/request/KQEntry.h"
// The server operations of the health file, the asthma file and the self-tests. Each sends its
// request and hands the screen the records read from the reply; a failing reply goes to the
// failure block as the server sent it. Blocks may be empty.
#include "core/model/ProfileRecords.h"
#include "profile/ProfileRules.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

class KQNetWorkApi;

namespace profile::service {

using Api = std::shared_ptr<KQNetWorkApi>;
using Done = std::function<void()>;
using FailBlock = std::function<void(const QJsonValue& reply)>;
template <typename T> using Block = std::function<void(const T&)>;

// GET "/asthma/initInfo". A reply that is not an object fails with an empty reply.
Api queryAsthmaInitInfo(Block<AsthmaInitInfoModel> success, FailBlock failure);
// PUT "/asthma/initInfo" with one part of the file (the body carries "saveType").
Api saveAsthmaInitInfo(const QJsonObject& body, const QString& actionName, Done success, FailBlock failure);
// The same save of the asthma type (saveType 4), handing the server's verdict on the type.
Api saveAsthmaInitInfo(const QJsonObject& body, const QString& actionName, Block<AsthmaTypeResultModel> success,
                       FailBlock failure);
// GET / PUT "/asthma/incentive_info/list".
Api queryAsthmaTriggerOptions(Block<QList<AsthmaTriggerModel>> success, FailBlock failure);
Api saveAsthmaTriggers(const QJsonObject& body, Done success, FailBlock failure);
// GET "/asthma/basicDoc": the account holder's summary, or a person's by id (the server decides
// whether the caller may see it). A reply that is not an object is handed as nullopt.
using BasicDocBlock = std::function<void(const std::optional<AsthmaBasicDocRecord>&)>;
Api queryAsthmaBasicDoc(BasicDocBlock success, FailBlock failure);
Api queryAsthmaBasicDoc(const QString& userId, BasicDocBlock success, FailBlock failure);

// "QueryUserHealth" / "ModifyUserHealth" for one scene. A person's id names the family member
// (empty: the account holder) in the query and in the save.
Api queryUserHealth(int scene, const QString& memberId, Block<UserHealthRecord> success, FailBlock failure);
Api modifyUserHealth(int scene, const QString& memberId, const QString& recordId, const QString& value,
                     Done success, FailBlock failure, const kqrequest::Entry& entry = {});

// Self-tests and videos: every entry of the list is handed (one that is not an object as an empty
// record), so a page's size is the size of its reply; nullopt when the reply carried no data.
template <typename T> using PageBlock = std::function<void(const std::optional<QList<T>>&)>;
Api queryDiseaseExamList(PageBlock<DiseaseSelfTestModel> success, FailBlock failure);
Api queryVideoTutorials(qint64 pageNo, PageBlock<VideoTutorialModel> success, FailBlock failure);
// The videos of the reply's "pevSearchs".
Api searchVideos(const QString& keyword, qint64 pageNo, PageBlock<VideoTutorialModel> success, FailBlock failure);
Api submitDiseaseExamResult(const QJsonObject& body, Block<SelfTestRewardRecord> success, FailBlock failure, const kqrequest::Entry& entry = {});
// Posts a finished self-test's result as the self-test list does, the user told of the reward or
// the failure (DiseaseSelfTestViewController::submitExamResult); `done` hears the outcome once it
// is known: stored or not.
void submitExamResult(const DiseaseTestResultModel& result, const kqrequest::Entry& entry = {},
                      std::function<void(bool stored)> done = {});

} // namespace profile::service
