#pragma once
#include "core/request/KQEntry.h"
// The plan feature's server operations: each sends one request, reads the reply into the plan's
// records and keeps the stored rows the screens show first. Blocks run on the main queue; either
// may be empty. A reply that cannot be read is a failure (`unreadable` true, the server's own
// refusal or a lost answer false): nothing is stored.
#include "core/model/PlanRecords.h"
#include "core/model/AttentionDoctorModel.h"
#include "core/model/ACTHistoryModel.h"
#include "plan/CheckInModels.h"
#include "plan/DailyTaskModels.h"
#include "plan/FeedBackModels.h"
#include "core/model/HealthDestinationModel.h"
#include "core/model/AsthmaGuarderIntroModel.h"
#include "plan/PlanTaskModels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace plan::service {

using Done = std::function<void()>;
using Failed = std::function<void(bool unreadable)>;
using FailedReply = std::function<void(const QJsonValue& reply)>;

// GET "/home/todayAsthmaTasks", "今日哮喘管理服务任务": today's plan tasks, their ids set up.
std::shared_ptr<KQNetWorkApi> todayAsthmaTasks(std::function<void(const TodayAsthmaTasksModel&)> success, Failed failure);

// GET "/user/task/daily", "今日任务": the day's task list (walking tasks left out where steps
// cannot be counted), stored for the user.
std::shared_ptr<KQNetWorkApi> dailyTasks(std::function<void(const DailyTaskModel&)> success, Failed failure);

// GET "/signed/details", "当月签到详情接口": the month's check-in ladder, stored for the user.
std::shared_ptr<KQNetWorkApi> checkInDetails(std::function<void(const CheckInDetailsModel&)> success, Failed failure);

// POST "/signed/sign", "签到接口": checks in today, or on `signedDate` when one is given (a make-up
// check-in), with the reward the server announces; today's check-in posts
// CheckInCompleted. A failure hands the server's reply (its message).
std::shared_ptr<KQNetWorkApi> checkIn(const std::optional<QString>& signedDate, bool showsFailure,
                                      std::function<void(const CheckInReward& reward)> success, FailedReply failure);

// GET "/disease_self_test/actHistory", "历史评测": one page of self-test results; the rows stored for
// the user are replaced by it once `success` takes it (returns true: a page nobody waits for any
// more is not stored). A reply that is not a list is unreadable (nothing stored).
std::shared_ptr<KQNetWorkApi> actHistory(int pageNo, int pageSize,
                                         std::function<bool(const QList<ACTHistoryModel>&)> success, Failed failure);

// GET "/recovery/appraisal/user/detail", "沐家端查询评估详情": the assessment of plan control
// `recordId` (nullopt when the server has none), from the cache first.
std::shared_ptr<KQNetWorkApi> assessmentDetail(
    const QString& recordId, std::function<void(const std::optional<FeedBackModel>&, bool isCache)> success,
    Failed failure);
// GET "/outpatient/detail", "线下就医详情加载接口": the outpatient report `recordId`, from the cache
// first.
std::shared_ptr<KQNetWorkApi> outpatientDetail(const QString& recordId,
                                               std::function<void(const FeedBackModel&, bool isCache)> success,
                                               Failed failure);

// PUT "/message_center", "确认会话/IM接收": marks the event of session `sessionId` read.
std::shared_ptr<KQNetWorkApi> receipt(const QString& sessionId, qint64 type, qint64 lastModifyTime);

// GET "/asthma/asthmaGuarderIntro", "哮喘管理详情": the asthma management introduction (for
// `doctorId` when it is set), stored for the user.
std::shared_ptr<KQNetWorkApi> asthmaGuarderIntro(const QString& doctorId,
                                                 std::function<void(const AsthmaGuarderIntroModel&)> success,
                                                 Failed failure);

// "QueryAttention": the doctors the user follows, with their asthma service open or not.
std::shared_ptr<KQNetWorkApi> queryAttention(std::function<void(const QList<AttentionDoctorModel>&)> success,
                                             Failed failure);

// POST "/recovery/asthma_order", "定制哮喘管理": orders the asthma management trial (with the
// doctor and team when they are set).
std::shared_ptr<KQNetWorkApi> asthmaOrder(const QString& doctorId, const QString& doctorTeamId,
                                          std::function<void(const AsthmaOrderResult&)> success, Failed failure, const kqrequest::Entry& entry = {});

// GET "/recovery/target", "查询健康目标": the health targets of plan form `formId`.
std::shared_ptr<KQNetWorkApi> queryTarget(const QString& formId, std::function<void(const HealthDestinationModel&)> success,
                                          Failed failure);
// PUT "/recovery/target", "添加/修改健康目标": saves the chosen targets (`body` as the screen chose).
std::shared_ptr<KQNetWorkApi> saveTarget(const QJsonObject& body, Done success, Failed failure);

} // namespace plan::service
