#pragma once
// The server's medicine operations, each one KQNetWorkApi request. Blocks run on the main queue;
// either may be empty.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>

class KQNetWorkApi;
struct HealthMedicineModel;

namespace medicine {


namespace service {

using DataBlock = std::function<void(const QJsonValue& data)>;
using FailBlock = std::function<void(const QJsonValue& reply)>;
using Api = std::shared_ptr<KQNetWorkApi>;

// Plans.
Api savePlan(const HealthMedicineModel& plan, DataBlock success, FailBlock failure);            // PUT /token_medicine/plan
Api queryPlan(const QString& formId, const QString& medicineInfoId, DataBlock success, FailBlock failure);
Api deletePlan(const QString& medicineInfoId, DataBlock success, FailBlock failure);
Api queryPlanList(const QString& formId, DataBlock success, FailBlock failure);
Api setPlanNotice(bool on, const QString& formId, DataBlock success, FailBlock failure);

// The day's doses.
Api queryDaily(const QString& asthmaPlanDailyDataId, DataBlock success, FailBlock failure);
// "token" true records the dose as taken, false as not taken.
Api setDoseTaken(const QString& planId, const QString& formId, bool token, DataBlock success, FailBlock failure);
Api moveDoseTime(const QString& planId, const QString& time, qint64 type, const QString& actionName,
                 DataBlock success, FailBlock failure);
Api addExtraMedicine(const QJsonObject& params, DataBlock success, FailBlock failure);   // POST /token_medicine/more
Api deleteExtraMedicine(const QString& extraId, DataBlock success, FailBlock failure);

// History and catalogue.
Api queryHistory(const QString& date, DataBlock success, FailBlock failure);
Api queryCatalogue(const QString& version, DataBlock success, FailBlock failure);

// The health file's medication records.
Api queryUserHealth(const QString& memberId, DataBlock success, FailBlock failure);      // "QueryUserHealth", scence 14
Api createDrugRecord(const QJsonObject& body, DataBlock success, FailBlock failure);     // "CreateMedicineInfo"
Api deleteHealthFiles(const QString& modifyId, DataBlock success, FailBlock failure);     // /file/batch?delete

} // namespace service
} // namespace medicine
