#pragma once
// The server operations of the health file, the asthma file and the self-tests.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

class KQNetWorkApi;

namespace profile::service {

using Api = std::shared_ptr<KQNetWorkApi>;
using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

// GET "/asthma/initInfo".
Api queryAsthmaInitInfo(DataBlock success, FailBlock failure);
// PUT "/asthma/initInfo" with one part of the file (the body carries "saveType").
Api saveAsthmaInitInfo(const QJsonObject& body, const QString& actionName, DataBlock success, FailBlock failure);
// GET / PUT "/asthma/incentive_info/list".
Api queryAsthmaTriggerOptions(DataBlock success, FailBlock failure);
Api saveAsthmaTriggers(const QJsonObject& body, DataBlock success, FailBlock failure);
// GET "/asthma/basicDoc": the account holder's summary, or a person's by id (the server decides
// whether the caller may see it).
Api queryAsthmaBasicDoc(DataBlock success, FailBlock failure);
Api queryAsthmaBasicDoc(const QString& userId, DataBlock success, FailBlock failure);

// "QueryUserHealth" / "ModifyUserHealth" for one scene. A person's id names the family member
// (empty: the account holder) in the query and in the save.
Api queryUserHealth(int scene, const QString& memberId, DataBlock success, FailBlock failure);
Api modifyUserHealth(int scene, const QString& memberId, const QString& recordId, const QString& value,
                     DataBlock success, FailBlock failure);

// Self-tests and videos.
Api queryDiseaseExamList(DataBlock success, FailBlock failure);
Api queryVideoTutorials(qint64 pageNo, DataBlock success, FailBlock failure);
Api searchVideos(const QString& keyword, qint64 pageNo, DataBlock success, FailBlock failure);
Api submitDiseaseExamResult(const QJsonObject& body, DataBlock success, FailBlock failure);

} // namespace profile::service
