#include "pef/PefService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"

namespace pef {

QString guideUrl() { return KQWebHost::getMainUrl() + QString::fromLatin1(kGuidePath); }

namespace service {

using kqrequest::start;
using kqrequest::putIfSet;

std::shared_ptr<KQNetWorkApi> savePef(const QJsonObject& params, DataBlock success, FailBlock failure) {
    return kqrequest::startCreate(params, KQWebHost::modifyPefUrl(), QStringLiteral("添加/修改PEF值"), QRNRequestMethodPut,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> deletePef(const QString& pefId, const QString& actionName, DataBlock success,
                                        FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "pefId", pefId);
    return start(p, KQWebHost::modifyPefUrl(), actionName, QRNRequestMethodDelete, std::move(success),
                 std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryEstimatePef(const QString& formId, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::modifyPefUrl(), QStringLiteral("查询用户预测PEF值"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> initPef(qint64 height, const QString& formId, DataBlock success, FailBlock failure) {
    QJsonObject p{{QStringLiteral("height"), height}};
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::initPefUrl(), QStringLiteral("初始化PEF值"), QRNRequestMethodPost,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryDailyList(const QString& dailyId, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    return start(p, KQWebHost::queryPefRecordListV2Url(), QStringLiteral("查询PEF列表2.2"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryHistory(const QString& formId, const QString& date, DataBlock success,
                                           FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "date", date);
    return start(p, KQWebHost::queryPefHistoryUrl(), QStringLiteral("PEF历史"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryList(const QString& formId, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::queryPefRecordListUrl(), QStringLiteral("查询PEF列表"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> modifyUserInfo(const QJsonObject& params, DataBlock success, FailBlock failure) {
    return start(params, KQWebHost::modifyUserInfoUrl(), QStringLiteral("修改用户基本信息"), QRNRequestMethodPut,
                 std::move(success), std::move(failure));
}

} // namespace service
} // namespace pef
