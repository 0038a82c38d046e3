#pragma once
// The health data service: the server operations of the plan reports (the day report read and
// save, the week report read, the option lists of the choice items) and of the health file's
// records (vital signs and photographs). Each is named as the sandbox names it; blocks run on the
// main queue and either may be empty.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class KQNetWorkApi;

namespace healthdata::service {

using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

// GET the day report; empty values are left out (the server then chooses).
std::shared_ptr<KQNetWorkApi> queryDay(const QString& formId, const QString& date, DataBlock success, FailBlock failure);
// PUT the day's answers.
std::shared_ptr<KQNetWorkApi> saveDay(const QJsonObject& body, DataBlock success, FailBlock failure);
// GET one plan week.
std::shared_ptr<KQNetWorkApi> queryWeek(const QJsonObject& params, DataBlock success, FailBlock failure);
// The address of a category's option list; empty when there is no category to ask for.
QString optionListUrl(const QString& category);
// GET a category's options; nullptr (and nothing sent) without a category.
std::shared_ptr<KQNetWorkApi> queryOptions(const QString& category, DataBlock success, FailBlock failure);


// ---- the health file's records ----
using Api = std::shared_ptr<KQNetWorkApi>;
// "QueryUserHealth": the records of one entry kind ("scence"), of a family member when memberId is set.
Api queryUserHealth(qint64 scence, const QString& memberId, DataBlock success, FailBlock failure);
// "ModifyUserHealth": stores one record.
Api modifyUserHealth(const QJsonObject& params, DataBlock success, FailBlock failure);
// Deletes the photographs of one image record ("sence" 9; kind 0 is sent as 5).
Api deleteHealthFiles(const QStringList& ids, qint64 type, DataBlock success, FailBlock failure);
// "CreateUserHealthImage": registers uploaded photographs as one image record of entry kind `type`
// (1..5) taken at createTime.
Api createHealthImages(const QStringList& addresses, qint64 type, const QString& createTime, const QString& memberId,
                       DataBlock success, FailBlock failure);

} // namespace healthdata::service
