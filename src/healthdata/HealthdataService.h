#pragma once
#include "core/request/KQEntry.h"
// The health data service: the server operations of the plan reports (the day report read and
// save, the week report read, the option lists of the choice items) and of the health file's
// records (vital signs and photographs). Each is named as the sandbox names it; blocks run on the
// main queue and either may be empty. Success hands the reply read into its records ("nothing"
// where the reply is not of the expected kind); failure the failing reply.
#include "core/request/ReplyBlocks.h"
#include "healthdata/records/UserHealthModel.h"
#include "healthdata/report/DayReportReply.h"
#include "ui/pickers/OptionModel.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace healthdata::service {

template <typename T>
using RecordBlock = kqrequest::RecordBlock<T>;
using DoneBlock = kqrequest::DoneBlock;
using FailBlock = std::function<void(const QJsonValue& reply)>;

// GET the day report; empty values are left out (the server then chooses).
std::shared_ptr<KQNetWorkApi> queryDay(const QString& formId, const QString& date, RecordBlock<DayReportReply> success,
                                       FailBlock failure);
// PUT the day's answers; the answer is the day as stored.
std::shared_ptr<KQNetWorkApi> saveDay(const QJsonObject& body, RecordBlock<DayReportReply> success, FailBlock failure);
// GET one plan week: the week's object (read by the week report's helper), nothing when the reply is
// no object.
std::shared_ptr<KQNetWorkApi> queryWeek(const QJsonObject& params, RecordBlock<std::optional<QJsonObject>> success, FailBlock failure);
// The address of a category's option list; empty when there is no category to ask for.
QString optionListUrl(const QString& category);
// GET a category's options; nullptr (and nothing sent) without a category.
std::shared_ptr<KQNetWorkApi> queryOptions(const QString& category, RecordBlock<QList<OptionModel>> success, FailBlock failure);


// ---- the health file's records ----
using Api = std::shared_ptr<KQNetWorkApi>;
// "QueryUserHealth": the records of one entry kind ("scence"), of a family member when memberId is set.
// Nothing when the reply is no list.
Api queryUserHealth(qint64 scence, const QString& memberId, RecordBlock<std::optional<QList<UserHealthModel>>> success,
                    FailBlock failure);
// "ModifyUserHealth": stores one record.
Api modifyUserHealth(const QJsonObject& params, DoneBlock success, FailBlock failure, const kqrequest::Entry& entry = {});
// Deletes the photographs of one image record ("sence" 9; kind 0 is sent as 5).
Api deleteHealthFiles(const QStringList& ids, qint64 type, DoneBlock success, FailBlock failure);
// "CreateUserHealthImage": registers uploaded photographs as one image record of entry kind `type`
// (1..5) taken at createTime.
Api createHealthImages(const QStringList& addresses, qint64 type, const QString& createTime, const QString& memberId,
                       DoneBlock success, FailBlock failure, const kqrequest::Entry& entry = {});

} // namespace healthdata::service
