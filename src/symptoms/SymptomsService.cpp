#include "symptoms/SymptomsService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"

namespace symptoms::service {

using kqrequest::start;
using kqrequest::putIfSet;

std::shared_ptr<KQNetWorkApi> saveSymptom(const QJsonObject& body, const QString& actionName, DataBlock success,
                                          FailBlock failure) {
    return kqrequest::startCreate(body, KQWebHost::queryAsthmaSymptomUrl(), actionName, QRNRequestMethodPut, std::move(success),
                 std::move(failure));
}

std::shared_ptr<KQNetWorkApi> deleteSymptom(const QString& symptomId, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "symptomId", symptomId);
    return start(p, KQWebHost::queryAsthmaSymptomUrl(), QStringLiteral("删除症状"), QRNRequestMethodDelete,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> querySymptomDetail(const QString& symptomId, const QString& formId,
                                                 const QString& actionName, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "symptomId", symptomId);
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::querySymptomDetailUrl(), actionName, QRNRequestMethodGet, std::move(success),
                 std::move(failure));
}

std::shared_ptr<KQNetWorkApi> querySymptomList(const QString& formId, const QString& dailyId, DataBlock success,
                                               FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    return start(p, KQWebHost::querySymptomListUrl(), QStringLiteral("今日症状"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> querySymptomHistory(const QString& formId, const QString& date, DataBlock success,
                                                  FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "date", date);
    return start(p, KQWebHost::querySymptomHistoryUrl(), QStringLiteral("症状历史"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> saveAcuteAttack(const QJsonObject& body, DataBlock success, FailBlock failure) {
    return kqrequest::startCreate(body, KQWebHost::modifyAcuteAttackUrl(), QStringLiteral("添加/修改急性发作"), QRNRequestMethodPut,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryAcuteAttackDetail(const QString& seizureId, const QString& formId,
                                                     const QString& dailyId, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "seizureId", seizureId);
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    p.insert(QStringLiteral("newVersion"), true);
    return start(p, KQWebHost::queryAcuteAttackDetailUrl(), QStringLiteral("查询急性发作详情"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryAcuteAttackList(const QString& formId, const QString& dailyId, DataBlock success,
                                                   FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    return start(p, KQWebHost::queryAcuteAttackListUrl(), QStringLiteral("查询急性发作列表"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryAcuteAttackHistory(const QString& formId, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::querySeizureRecordsListUrl(), QStringLiteral("查询急性发作历史"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryIncentiveInfo(const QString& formId, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::queryAsthmaIncentiveInfoUrl(), QStringLiteral("查询用户危险因素接触"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryIncentiveList(const QString& formId, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::queryAsthmaIncentiveListUrl(), QStringLiteral("查询哮喘诱发因素所有选项"),
                 QRNRequestMethodGet, std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> saveIncentiveList(const QJsonObject& body, DataBlock success, FailBlock failure) {
    return start(body, KQWebHost::queryAsthmaIncentiveListUrl(), QStringLiteral("添加用户哮喘诱发因素"),
                 QRNRequestMethodPut, std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> saveIncentiveInfo(const QJsonObject& body, DataBlock success, FailBlock failure) {
    return start(body, KQWebHost::queryAsthmaIncentiveInfoUrl(), QStringLiteral("查询用户危险因素接触"),
                 QRNRequestMethodPut, std::move(success), std::move(failure));
}

} // namespace symptoms::service
