/*
 * Turns each medicine operation into one request: the arguments become a JSON body, and start
 * receives it with an address, a display or action name, a method and the two blocks. Replies that
 * carry data go through reading with a function that builds the records, while plain
 * acknowledgements go through done. Several operations share an address and differ only in the
 * method, so address and method have to be changed together. Nothing is kept between calls; the
 * returned handle belongs to the caller.
 */
#include "medicine/MedicineService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "medicine/MedicineModels.h"

#include <QJsonArray>

namespace medicine::service {

using kqrequest::start;
using kqrequest::putIfSet;
using kqrequest::done;
using kqrequest::reading;
using kqrequest::recordOf;
using kqrequest::recordsOf;

// Serves new and existing plans alike: the body from saveBody names a medicineInfoId only when the
// plan already has one. The entry is passed through to the request untouched.
Api savePlan(const HealthMedicineModel& plan, DoneBlock success, FailBlock failure, const kqrequest::Entry& entry) {
    return kqrequest::start(plan.saveBody(), KQWebHost::makeTokenMedicinePlanUrl(), QStringLiteral("添加用药计划"),
                 QRNRequestMethodPut, done(std::move(success)), std::move(failure), entry);
}

Api queryPlan(const QString& formId, const QString& medicineInfoId, RecordBlock<std::optional<HealthMedicineModel>> success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "medicineInfoId", medicineInfoId);
    // recordOf reads a single record, where the list queries use recordsOf; the optional lets the
    // caller tell a reply of another kind from a record with default values.
    return start(p, KQWebHost::queryTokenMedicinePlanDetailUrl(), QStringLiteral("查询药品信息"), QRNRequestMethodGet,
                 reading(std::move(success), &recordOf<HealthMedicineModel>), std::move(failure));
}

Api deletePlan(const QString& medicineInfoId, DoneBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "medicineInfoId", medicineInfoId);
    // This is the address savePlan uses; the DELETE method alone makes it a removal.
    return start(p, KQWebHost::makeTokenMedicinePlanUrl(), QStringLiteral("删除用药计划"), QRNRequestMethodDelete,
                 done(std::move(success)), std::move(failure));
}

Api queryPlanList(const QString& formId, RecordBlock<std::optional<QList<TakeMedicinePlanModel>>> success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::queryTokenMedicinePlanListUrl(), QStringLiteral("查询用药计划列表"), QRNRequestMethodGet,
                 reading(std::move(success), &recordsOf<TakeMedicinePlanModel>), std::move(failure));
}

Api setPlanNotice(bool on, const QString& formId, DoneBlock success, FailBlock failure) {
    // The flag is written directly into the body, so switching the reminder off sends an explicit
    // false rather than leaving the key out.
    QJsonObject p{{QStringLiteral("noticeFlag"), on}};
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::modifyMedicinePlanNoticeUrl(), QStringLiteral("修改用药提醒开关"), QRNRequestMethodPut,
                 done(std::move(success)), std::move(failure));
}

Api queryDaily(const QString& dailyId, RecordBlock<std::optional<QList<DailyTokenMedicineModel>>> success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    return start(p, KQWebHost::queryDailyMedicineV2Url(), QStringLiteral("查询今日用药列表2.2"), QRNRequestMethodGet,
                 reading(std::move(success), &recordsOf<DailyTokenMedicineModel>), std::move(failure));
}

Api setDoseTaken(const QString& planId, const QString& formId, bool token, DoneBlock success, FailBlock failure) {
    // As with the notice flag, false is a real value here: it takes back a dose recorded as taken,
    // so the key is present in both cases.
    QJsonObject p{{QStringLiteral("token"), token}};
    putIfSet(p, "planId", planId);
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    // The change goes to queryDailyMedicineUrl with PUT, while queryDaily reads from the separate
    // V2 address.
    return start(p, KQWebHost::queryDailyMedicineUrl(), QStringLiteral("修改用户用药情况状态"), QRNRequestMethodPut,
                 done(std::move(success)), std::move(failure));
}

Api moveDoseTime(const QString& planId, const QString& time, qint64 type, const QString& actionName, DoneBlock success,
                 FailBlock failure) {
    // The type is in the body whatever its value, 0 included. The plan id travels under the key
    // "dailyTokenMedicineId", unlike in setDoseTaken, which sends it as "planId".
    QJsonObject p{{QStringLiteral("type"), type}};
    putIfSet(p, "dailyTokenMedicineId", planId);
    putIfSet(p, "tokenTime", time);
    // The action name comes from the caller, so one request can appear under different names
    // depending on what the user did.
    return start(p, KQWebHost::modifyMedicineTimeUrl(), actionName, QRNRequestMethodPut, done(std::move(success)),
                 std::move(failure));
}

Api addExtraMedicine(const QJsonObject& params, RecordBlock<ExtraMedicineResult> success, FailBlock failure, const kqrequest::Entry& entry) {
    // The parameters are sent as the caller built them; no key is added or checked here.
    return kqrequest::start(params, KQWebHost::addMoreMedicineUrl(), QStringLiteral("添加多用药信息"), QRNRequestMethodPost,
                 reading(std::move(success), &ExtraMedicineResult::fromJson), std::move(failure), entry);
}

Api deleteExtraMedicine(const QString& extraId, DoneBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "extraTokenMedicineId", extraId);
    // Shares its address with addExtraMedicine, which posts to it.
    return start(p, KQWebHost::addMoreMedicineUrl(), QStringLiteral("删除多用药"), QRNRequestMethodDelete,
                 done(std::move(success)), std::move(failure));
}

Api queryHistory(const QString& date, RecordBlock<HistoryPage> success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "date", date);
    return start(p, KQWebHost::queryMedicineHistoryUrl(), QStringLiteral("用药历史"), QRNRequestMethodGet,
                 reading(std::move(success),
                         [](const QJsonValue& d) { return HistoryPage::fromJson(d, QStringLiteral("dailyTokenPlanVOs")); }),
                 std::move(failure));
}

Api queryCatalogue(const QString& version, RecordBlock<std::optional<MedicineBaseInfoWarehouseModel>> success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "version", version);
    return start(p, KQWebHost::queryCommonUseMedicineUrl(), QStringLiteral("常用药"), QRNRequestMethodGet,
                 reading(std::move(success), &recordOf<MedicineBaseInfoWarehouseModel>), std::move(failure));
}

Api queryUserHealth(const QString& memberId, RecordBlock<QList<DrugHistoryRecord>> success, FailBlock failure) {
    // Sent as the text "14", whereas deleteHealthFiles sends its "sence" as the number 10; both
    // the spelling and the value type are part of the request.
    QJsonObject p{{QStringLiteral("scence"), QStringLiteral("14")}};
    putIfSet(p, "userId", memberId);
    return start(p, KQWebHost::baseUrl(), QStringLiteral("QueryUserHealth"), QRNRequestMethodPost,
                 reading(std::move(success), &drughistory::recordsFromReply),
                 std::move(failure));
}

Api createDrugRecord(const QJsonObject& body, DoneBlock success, FailBlock failure, const kqrequest::Entry& entry) {
    // Posts to the same base address as queryUserHealth, so the two differ in their action name
    // and body.
    return kqrequest::start(body, KQWebHost::baseUrl(), QStringLiteral("CreateMedicineInfo"), QRNRequestMethodPost,
                 done(std::move(success)), std::move(failure), entry);
}

Api deleteHealthFiles(const QString& modifyId, DoneBlock success, FailBlock failure) {
    // The list key takes an array even for one record: a modifyId of "7" gives "ids": ["7"].
    const QJsonObject p{{QStringLiteral("ids"), QJsonArray{modifyId}}, {QStringLiteral("sence"), 10},
                        {QStringLiteral("type"), 0}};
    return start(p, KQWebHost::reomveFileUrl(), QString(), QRNRequestMethodPost, done(std::move(success)), std::move(failure));
}

} // namespace medicine::service
