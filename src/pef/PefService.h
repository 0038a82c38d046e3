#pragma once
// The peak-flow service: the server's PEF operations, each one request named as the sandbox names
// it, and the notifications a PEF change posts. Blocks run on the main queue; either may be empty.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

class KQNetWorkApi;

namespace pef {

// The PEF guide page.
inline constexpr const char* kGuidePath = "/page/share/healthplan/asthma/pef/pef_desc.html";
QString guideUrl();

namespace service {

using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

// PUT "/pef", "添加/修改PEF值".
std::shared_ptr<KQNetWorkApi> savePef(const QJsonObject& params, DataBlock success, FailBlock failure);
// DELETE "/pef" with "pefId"; the action name differs by caller ("删除PEF", "删除PEF数据").
std::shared_ptr<KQNetWorkApi> deletePef(const QString& pefId, const QString& actionName, DataBlock success,
                                        FailBlock failure);
// GET "/pef", "查询用户预测PEF值".
std::shared_ptr<KQNetWorkApi> queryEstimatePef(const QString& recoveryPlanStreamFormId, DataBlock success,
                                               FailBlock failure);
// POST "/pef/init", "初始化PEF值".
std::shared_ptr<KQNetWorkApi> initPef(qint64 height, const QString& recoveryPlanStreamFormId, DataBlock success,
                                      FailBlock failure);
// GET "/pef/list/v2", "查询PEF列表2.2".
std::shared_ptr<KQNetWorkApi> queryDailyList(const QString& asthmaPlanDailyDataId, DataBlock success,
                                             FailBlock failure);
// GET "/pef/records/list", "PEF历史".
std::shared_ptr<KQNetWorkApi> queryHistory(const QString& recoveryPlanStreamFormId, const QString& date,
                                           DataBlock success, FailBlock failure);
// GET "/pef/list", "查询PEF列表".
std::shared_ptr<KQNetWorkApi> queryList(const QString& recoveryPlanStreamFormId, DataBlock success,
                                        FailBlock failure);
// PUT "/user/baseinfo", "修改用户基本信息".
std::shared_ptr<KQNetWorkApi> modifyUserInfo(const QJsonObject& params, DataBlock success, FailBlock failure);

} // namespace service
} // namespace pef
