/*
 * Turns each symptom, attack and trigger operation into one kqrequest::start call. A function
 * collects its parameters in a JSON object, or takes a ready body, and picks the URL, action label
 * and HTTP method. The caller's success block is wrapped by reading, which converts the reply with
 * the given reader function, or by done where no data is handed over. The functions keep no state
 * between calls; the request object goes back to the caller.
 */
#include "symptoms/SymptomsService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"

namespace symptoms::service {

using kqrequest::start;
using kqrequest::putIfSet;
using kqrequest::done;
using kqrequest::reading;
using kqrequest::recordOf;
using kqrequest::recordsOf;

// Sends the body as it stands, so the caller must have filled in each field. The action label is a
// parameter because the caller names the operation, and entry is handed through to start
// unchanged.
std::shared_ptr<KQNetWorkApi> saveSymptom(const QJsonObject& body, const QString& actionName,
                                          RecordBlock<SymptomSaveResult> success, FailBlock failure, const kqrequest::Entry& entry) {
    return kqrequest::start(body, KQWebHost::queryAsthmaSymptomUrl(), actionName, QRNRequestMethodPut,
                 reading(std::move(success), &SymptomSaveResult::fromJson), std::move(failure), entry);
}

// Uses the same URL as saveSymptom; the DELETE method is what makes it a removal. The reply
// carries nothing the caller needs, so done wraps a block without arguments.
std::shared_ptr<KQNetWorkApi> deleteSymptom(const QString& symptomId, DoneBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "symptomId", symptomId);
    return start(p, KQWebHost::queryAsthmaSymptomUrl(), QStringLiteral("删除症状"), QRNRequestMethodDelete,
                 done(std::move(success)), std::move(failure));
}

namespace {
// Shared request behind querySymptomDetail and querySymptomOptions. It takes a success block that
// is already wrapped, because the two read the same endpoint's reply into different types.
std::shared_ptr<KQNetWorkApi> symptomDetail(const QString& symptomId, const QString& formId, const QString& actionName,
                                            KQNetWorkApi::SuccessBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "symptomId", symptomId);
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::querySymptomDetailUrl(), actionName, QRNRequestMethodGet, std::move(success),
                 std::move(failure));
}
} // namespace

// Reads the reply with recordOf, so the success block must be ready for an empty optional.
std::shared_ptr<KQNetWorkApi> querySymptomDetail(const QString& symptomId, const QString& formId,
                                                 RecordBlock<std::optional<SymptomRecordModel>> success,
                                                 FailBlock failure) {
    return symptomDetail(symptomId, formId, QStringLiteral("查询症状详情"),
                         reading(std::move(success), &recordOf<SymptomRecordModel>), std::move(failure));
}

// Passes an empty symptom id to symptomDetail, which is how the request asks for the options
// instead of one record.
std::shared_ptr<KQNetWorkApi> querySymptomOptions(const QString& formId,
                                                  RecordBlock<std::optional<AsthmaSymptomOptions>> success,
                                                  FailBlock failure) {
    return symptomDetail(QString(), formId, QStringLiteral("查询哮喘症状"),
                         reading(std::move(success),
                                 [](const QJsonValue& d) -> std::optional<AsthmaSymptomOptions> {
                                     // Without this check a reply of another kind, such as null or
                                     // an array, would be read into an options object and look
                                     // like a real answer. The caller gets nullopt instead.
                                     if (!d.isObject()) return std::nullopt;
                                     return AsthmaSymptomOptions::fromJson(d);
                                 }),
                         std::move(failure));
}

// An empty optional and an empty list mean different things here: the first is a reply that was
// not a list, the second a day without records. TodaySymptomViewController relies on this to keep
// its rows in the first case.
std::shared_ptr<KQNetWorkApi> querySymptomList(const QString& formId, const QString& dailyId,
                                               RecordBlock<std::optional<QList<SymptomRecordModel>>> success,
                                               FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    return start(p, KQWebHost::querySymptomListUrl(), QStringLiteral("今日症状"), QRNRequestMethodGet,
                 reading(std::move(success), &recordsOf<SymptomRecordModel>), std::move(failure));
}

// The date goes out as the string given, so its format is up to the caller.
std::shared_ptr<KQNetWorkApi> querySymptomHistory(const QString& formId, const QString& date,
                                                  RecordBlock<HistoryPage> success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "date", date);
    // The page reader is told the name of the reply field for this history, so a lambda supplies
    // the second argument that a plain function pointer could not.
    return start(p, KQWebHost::querySymptomHistoryUrl(), QStringLiteral("症状历史"), QRNRequestMethodGet,
                 reading(std::move(success),
                         [](const QJsonValue& d) { return HistoryPage::fromJson(d, QStringLiteral("symptomRecordsVOs")); }),
                 std::move(failure));
}

// Adding and changing an attack share this one PUT, so any difference between them has to be in
// the body.
std::shared_ptr<KQNetWorkApi> saveAcuteAttack(const QJsonObject& body, RecordBlock<SymptomSaveResult> success,
                                              FailBlock failure, const kqrequest::Entry& entry) {
    return kqrequest::start(body, KQWebHost::modifyAcuteAttackUrl(), QStringLiteral("添加/修改急性发作"), QRNRequestMethodPut,
                 reading(std::move(success), &SymptomSaveResult::fromJson), std::move(failure), entry);
}

std::shared_ptr<KQNetWorkApi> queryAcuteAttackDetail(const QString& seizureId, const QString& formId,
                                                     const QString& dailyId,
                                                     RecordBlock<std::optional<HealthAcuteAttackModel>> success,
                                                     FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "seizureId", seizureId);
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    // Inserted directly, so it goes out with each detail request whichever ids are given.
    p.insert(QStringLiteral("newVersion"), true);
    return start(p, KQWebHost::queryAcuteAttackDetailUrl(), QStringLiteral("查询急性发作详情"), QRNRequestMethodGet,
                 reading(std::move(success), &recordOf<HealthAcuteAttackModel>), std::move(failure));
}

// Takes the same two ids as querySymptomList and gives the same kind of optional list, but of
// attack records.
std::shared_ptr<KQNetWorkApi> queryAcuteAttackList(const QString& formId, const QString& dailyId,
                                                   RecordBlock<std::optional<QList<HealthAcuteAttackModel>>> success,
                                                   FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    return start(p, KQWebHost::queryAcuteAttackListUrl(), QStringLiteral("查询急性发作列表"), QRNRequestMethodGet,
                 reading(std::move(success), &recordsOf<HealthAcuteAttackModel>), std::move(failure));
}

// The success block gets a list of lists, put together by acuteAttackHistoryFromJson. Unlike the
// two list queries there is no optional, so the block can't tell an unusable reply from an empty
// history by type.
std::shared_ptr<KQNetWorkApi> queryAcuteAttackHistory(const QString& formId,
                                                      RecordBlock<QList<QList<HealthAcuteAttackModel>>> success,
                                                      FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::querySeizureRecordsListUrl(), QStringLiteral("查询急性发作历史"), QRNRequestMethodGet,
                 reading(std::move(success), &acuteAttackHistoryFromJson), std::move(failure));
}

// toObject gives an empty object when the reply is not an object, so the success block still runs,
// with a model read from no fields.
std::shared_ptr<KQNetWorkApi> queryIncentiveInfo(const QString& formId, RecordBlock<IncentiveInfoModel> success,
                                                 FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::queryAsthmaIncentiveInfoUrl(), QStringLiteral("查询用户危险因素接触"), QRNRequestMethodGet,
                 reading(std::move(success),
                         [](const QJsonValue& d) { return model::fromJson<IncentiveInfoModel>(d.toObject()); }),
                 std::move(failure));
}

// Reads the reply as an array of trigger models. The block receives a plain list, not an optional.
std::shared_ptr<KQNetWorkApi> queryIncentiveList(const QString& formId, RecordBlock<QList<AsthmaTriggerModel>> success,
                                                 FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::queryAsthmaIncentiveListUrl(), QStringLiteral("查询哮喘诱发因素所有选项"),
                 QRNRequestMethodGet, reading(std::move(success), &model::fromJsonArray<AsthmaTriggerModel>),
                 std::move(failure));
}

// Writes to the URL that queryIncentiveList reads; only the method differs, so a change to that
// URL affects both.
std::shared_ptr<KQNetWorkApi> saveIncentiveList(const QJsonObject& body, DoneBlock success, FailBlock failure) {
    return start(body, KQWebHost::queryAsthmaIncentiveListUrl(), QStringLiteral("添加用户哮喘诱发因素"),
                 QRNRequestMethodPut, done(std::move(success)), std::move(failure));
}

// The write side of queryIncentiveInfo, on the same URL. The caller is told only that it succeeded
// and must query again to see the stored state.
std::shared_ptr<KQNetWorkApi> saveIncentiveInfo(const QJsonObject& body, DoneBlock success, FailBlock failure) {
    return start(body, KQWebHost::queryAsthmaIncentiveInfoUrl(), QStringLiteral("查询用户危险因素接触"),
                 QRNRequestMethodPut, done(std::move(success)), std::move(failure));
}

} // namespace symptoms::service
