#pragma once
#include "core/request/KQEntry.h"
// The peak-flow service: the server's PEF operations, each one request named as the sandbox names
// it, and the notifications a PEF change posts. Blocks run on the main queue; either may be empty.
#include "core/model/DayHistoryPage.h"
#include "core/model/PEFModels.h"
#include "core/model/SaveResultRecords.h"
#include "core/request/ReplyBlocks.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace pef {

// The PEF guide page.
inline constexpr const char* kGuidePath = "/page/share/healthplan/asthma/pef/pef_desc.html";
QString guideUrl();

namespace service {

// Success hands the reply read into its records; failure the failing reply (for its message).
template <typename T>
using RecordBlock = kqrequest::RecordBlock<T>;
using DoneBlock = kqrequest::DoneBlock;
using FailBlock = std::function<void(const QJsonValue& reply)>;
using HistoryPage = DayHistoryPage<PEFHistoryModel>;

// PUT "/pef", "添加/修改PEF值".
std::shared_ptr<KQNetWorkApi> savePef(const QJsonObject& params, RecordBlock<PefSaveResult> success, FailBlock failure, const kqrequest::Entry& entry = {});
// DELETE "/pef" with "pefId"; the action name differs by caller ("删除PEF", "删除PEF数据").
std::shared_ptr<KQNetWorkApi> deletePef(const QString& pefId, const QString& actionName, DoneBlock success,
                                        FailBlock failure, const kqrequest::Entry& entry = {});
// GET "/pef", "查询用户预测PEF值".
std::shared_ptr<KQNetWorkApi> queryEstimatePef(const QString& recoveryPlanStreamFormId, RecordBlock<PefEstimate> success,
                                               FailBlock failure);
// POST "/pef/init", "初始化PEF值".
std::shared_ptr<KQNetWorkApi> initPef(qint64 height, const QString& recoveryPlanStreamFormId, DoneBlock success,
                                      FailBlock failure);
// GET "/pef/list/v2", "查询PEF列表2.2": nothing when the reply holds no summary.
std::shared_ptr<KQNetWorkApi> queryDailyList(const QString& asthmaPlanDailyDataId, RecordBlock<std::optional<DailyPEFList>> success,
                                             FailBlock failure);
// GET "/pef/records/list", "PEF历史".
std::shared_ptr<KQNetWorkApi> queryHistory(const QString& recoveryPlanStreamFormId, const QString& date,
                                           RecordBlock<HistoryPage> success, FailBlock failure);
// GET "/pef/list", "查询PEF列表": today's readings; nothing (not an empty list) when the reply is no
// list, so the caller keeps what it shows.
std::shared_ptr<KQNetWorkApi> queryList(const QString& recoveryPlanStreamFormId, RecordBlock<std::optional<QList<HealthPEFModel>>> success,
                                        FailBlock failure);
// PUT "/user/baseinfo", "修改用户基本信息".
std::shared_ptr<KQNetWorkApi> modifyUserInfo(const QJsonObject& params, RecordBlock<UserPointsResult> success, FailBlock failure);

} // namespace service
} // namespace pef
