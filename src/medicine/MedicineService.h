#pragma once
#include "core/request/KQEntry.h"
// The server's medicine operations, each one KQNetWorkApi request. Blocks run on the main queue;
// either may be empty. Success hands the reply read into its records ("nothing" where the reply is
// not of the expected kind); failure the failing reply.
#include "core/model/DayHistoryPage.h"
#include "core/model/SaveResultRecords.h"
#include "core/request/ReplyBlocks.h"
#include "ui/lists/DrugHistoryCell.h"
#include "medicine/MedicineModels.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;

namespace medicine {


namespace service {

template <typename T>
using RecordBlock = kqrequest::RecordBlock<T>;
using DoneBlock = kqrequest::DoneBlock;
using HistoryPage = DayHistoryPage<MedicineHistoryModel>;
using FailBlock = std::function<void(const QJsonValue& reply)>;
using Api = std::shared_ptr<KQNetWorkApi>;

// Plans.
Api savePlan(const HealthMedicineModel& plan, DoneBlock success, FailBlock failure, const kqrequest::Entry& entry = {});            // PUT /token_medicine/plan
Api queryPlan(const QString& formId, const QString& medicineInfoId, RecordBlock<std::optional<HealthMedicineModel>> success,
              FailBlock failure);
Api deletePlan(const QString& medicineInfoId, DoneBlock success, FailBlock failure);
Api queryPlanList(const QString& formId, RecordBlock<std::optional<QList<TakeMedicinePlanModel>>> success, FailBlock failure);
Api setPlanNotice(bool on, const QString& formId, DoneBlock success, FailBlock failure);

// The day's doses.
Api queryDaily(const QString& asthmaPlanDailyDataId, RecordBlock<std::optional<QList<DailyTokenMedicineModel>>> success,
               FailBlock failure);
// "token" true records the dose as taken, false as not taken.
Api setDoseTaken(const QString& planId, const QString& formId, bool token, DoneBlock success, FailBlock failure);
Api moveDoseTime(const QString& planId, const QString& time, qint64 type, const QString& actionName,
                 DoneBlock success, FailBlock failure);
Api addExtraMedicine(const QJsonObject& params, RecordBlock<ExtraMedicineResult> success, FailBlock failure, const kqrequest::Entry& entry = {});   // POST /token_medicine/more
Api deleteExtraMedicine(const QString& extraId, DoneBlock success, FailBlock failure);

// History and catalogue.
Api queryHistory(const QString& date, RecordBlock<HistoryPage> success, FailBlock failure);
Api queryCatalogue(const QString& version, RecordBlock<std::optional<MedicineBaseInfoWarehouseModel>> success,
                   FailBlock failure);

// The health file's medication records.
Api queryUserHealth(const QString& memberId, RecordBlock<QList<DrugHistoryRecord>> success, FailBlock failure);      // "QueryUserHealth", scence 14
Api createDrugRecord(const QJsonObject& body, DoneBlock success, FailBlock failure, const kqrequest::Entry& entry = {});     // "CreateMedicineInfo"
Api deleteHealthFiles(const QString& modifyId, DoneBlock success, FailBlock failure);     // /file/batch?delete

} // namespace service
} // namespace medicine
