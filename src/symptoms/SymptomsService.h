#pragma once
// The server's symptom, acute-attack and trigger operations, each one KQNetWorkApi request.
// Blocks run on the main queue; either may be empty.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

class KQNetWorkApi;

namespace symptoms::service {

using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

// PUT "/asthma/symptom" with a ready body and the caller's action label.
std::shared_ptr<KQNetWorkApi> saveSymptom(const QJsonObject& body, const QString& actionName, DataBlock success,
                                          FailBlock failure);
// DELETE "/asthma/symptom", "删除症状".
std::shared_ptr<KQNetWorkApi> deleteSymptom(const QString& symptomId, DataBlock success, FailBlock failure);
// GET "/asthma/symptom/detail" ("查询症状详情", or the questionnaire's "查询哮喘症状").
std::shared_ptr<KQNetWorkApi> querySymptomDetail(const QString& symptomId, const QString& recoveryPlanStreamFormId,
                                                 const QString& actionName, DataBlock success, FailBlock failure);
// GET "/asthma/symptom/list", "今日症状".
std::shared_ptr<KQNetWorkApi> querySymptomList(const QString& recoveryPlanStreamFormId,
                                               const QString& asthmaPlanDailyDataId, DataBlock success,
                                               FailBlock failure);
// GET "/asthma/symptom/records/list", "症状历史".
std::shared_ptr<KQNetWorkApi> querySymptomHistory(const QString& recoveryPlanStreamFormId, const QString& date,
                                                  DataBlock success, FailBlock failure);

// PUT "/seizure", "添加/修改急性发作".
std::shared_ptr<KQNetWorkApi> saveAcuteAttack(const QJsonObject& body, DataBlock success, FailBlock failure);
// GET "/seizure/detail", "查询急性发作详情" (with "newVersion" true).
std::shared_ptr<KQNetWorkApi> queryAcuteAttackDetail(const QString& seizureId, const QString& recoveryPlanStreamFormId,
                                                     const QString& asthmaPlanDailyDataId, DataBlock success,
                                                     FailBlock failure);
// GET "/seizure/list", "查询急性发作列表".
std::shared_ptr<KQNetWorkApi> queryAcuteAttackList(const QString& recoveryPlanStreamFormId,
                                                   const QString& asthmaPlanDailyDataId, DataBlock success,
                                                   FailBlock failure);
// GET "/seizure/records/list", "查询急性发作历史".
std::shared_ptr<KQNetWorkApi> queryAcuteAttackHistory(const QString& recoveryPlanStreamFormId, DataBlock success,
                                                      FailBlock failure);

// GET "/asthma/incentive_info", "查询用户危险因素接触".
std::shared_ptr<KQNetWorkApi> queryIncentiveInfo(const QString& recoveryPlanStreamFormId, DataBlock success,
                                                 FailBlock failure);
// GET "/asthma/incentive_info/list", "查询哮喘诱发因素所有选项".
std::shared_ptr<KQNetWorkApi> queryIncentiveList(const QString& recoveryPlanStreamFormId, DataBlock success,
                                                 FailBlock failure);
// PUT "/asthma/incentive_info/list", "添加用户哮喘诱发因素".
std::shared_ptr<KQNetWorkApi> saveIncentiveList(const QJsonObject& body, DataBlock success, FailBlock failure);
// PUT "/asthma/incentive_info", "查询用户危险因素接触".
std::shared_ptr<KQNetWorkApi> saveIncentiveInfo(const QJsonObject& body, DataBlock success, FailBlock failure);

} // namespace symptoms::service
