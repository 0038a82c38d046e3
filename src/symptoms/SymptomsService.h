#pragma once
#include "core/request/KQEntry.h"
// The server's symptom, acute-attack and trigger operations, each one KQNetWorkApi request.
// Blocks run on the main queue; either may be empty. Success hands the reply read into its records
// ("nothing" where the reply is not of the expected kind); failure the failing reply.
#include "core/model/DayHistoryPage.h"
#include "core/model/SaveResultRecords.h"
#include "core/model/SymptomModels.h"
#include "core/model/SymptomReplyRecords.h"
#include "core/request/ReplyBlocks.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace symptoms::service {

template <typename T>
using RecordBlock = kqrequest::RecordBlock<T>;
using DoneBlock = kqrequest::DoneBlock;
using HistoryPage = DayHistoryPage<SymptomHistoryModel>;
using FailBlock = std::function<void(const QJsonValue& reply)>;

// PUT "/asthma/symptom" with a ready body and the caller's action label.
std::shared_ptr<KQNetWorkApi> saveSymptom(const QJsonObject& body, const QString& actionName,
                                          RecordBlock<SymptomSaveResult> success,
                                          FailBlock failure, const kqrequest::Entry& entry = {});
// DELETE "/asthma/symptom", "删除症状".
std::shared_ptr<KQNetWorkApi> deleteSymptom(const QString& symptomId, DoneBlock success, FailBlock failure);
// GET "/asthma/symptom/detail", "查询症状详情": one symptom record.
std::shared_ptr<KQNetWorkApi> querySymptomDetail(const QString& symptomId, const QString& recoveryPlanStreamFormId,
                                                 RecordBlock<std::optional<SymptomRecordModel>> success,
                                                 FailBlock failure);
// The same operation without a symptom, "查询哮喘症状": the questionnaire's options.
std::shared_ptr<KQNetWorkApi> querySymptomOptions(const QString& recoveryPlanStreamFormId,
                                                  RecordBlock<std::optional<AsthmaSymptomOptions>> success,
                                                  FailBlock failure);
// GET "/asthma/symptom/list", "今日症状".
std::shared_ptr<KQNetWorkApi> querySymptomList(const QString& recoveryPlanStreamFormId,
                                               const QString& asthmaPlanDailyDataId,
                                               RecordBlock<std::optional<QList<SymptomRecordModel>>> success,
                                               FailBlock failure);
// GET "/asthma/symptom/records/list", "症状历史".
std::shared_ptr<KQNetWorkApi> querySymptomHistory(const QString& recoveryPlanStreamFormId, const QString& date,
                                                  RecordBlock<HistoryPage> success, FailBlock failure);

// PUT "/seizure", "添加/修改急性发作".
std::shared_ptr<KQNetWorkApi> saveAcuteAttack(const QJsonObject& body, RecordBlock<SymptomSaveResult> success, FailBlock failure, const kqrequest::Entry& entry = {});
// GET "/seizure/detail", "查询急性发作详情" (with "newVersion" true).
std::shared_ptr<KQNetWorkApi> queryAcuteAttackDetail(const QString& seizureId, const QString& recoveryPlanStreamFormId,
                                                     const QString& asthmaPlanDailyDataId,
                                                     RecordBlock<std::optional<HealthAcuteAttackModel>> success,
                                                     FailBlock failure);
// GET "/seizure/list", "查询急性发作列表".
std::shared_ptr<KQNetWorkApi> queryAcuteAttackList(const QString& recoveryPlanStreamFormId,
                                                   const QString& asthmaPlanDailyDataId,
                                                   RecordBlock<std::optional<QList<HealthAcuteAttackModel>>> success,
                                                   FailBlock failure);
// GET "/seizure/records/list", "查询急性发作历史".
std::shared_ptr<KQNetWorkApi> queryAcuteAttackHistory(const QString& recoveryPlanStreamFormId,
                                                      RecordBlock<QList<QList<HealthAcuteAttackModel>>> success,
                                                      FailBlock failure);

// GET "/asthma/incentive_info", "查询用户危险因素接触".
std::shared_ptr<KQNetWorkApi> queryIncentiveInfo(const QString& recoveryPlanStreamFormId, RecordBlock<IncentiveInfoModel> success,
                                                 FailBlock failure);
// GET "/asthma/incentive_info/list", "查询哮喘诱发因素所有选项".
std::shared_ptr<KQNetWorkApi> queryIncentiveList(const QString& recoveryPlanStreamFormId,
                                                 RecordBlock<QList<AsthmaTriggerModel>> success,
                                                 FailBlock failure);
// PUT "/asthma/incentive_info/list", "添加用户哮喘诱发因素".
std::shared_ptr<KQNetWorkApi> saveIncentiveList(const QJsonObject& body, DoneBlock success, FailBlock failure);
// PUT "/asthma/incentive_info", "查询用户危险因素接触".
std::shared_ptr<KQNetWorkApi> saveIncentiveInfo(const QJsonObject& body, DoneBlock success, FailBlock failure);

} // namespace symptoms::service
