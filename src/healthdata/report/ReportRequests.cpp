#include "healthdata/report/ReportRequests.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"

#include <QUrl>

namespace reportapi {

namespace {
std::shared_ptr<KQNetWorkApi> send(const QJsonObject& params, const QString& url, const QString& action, qint64 method,
                                   DataBlock success, FailBlock failure) {
    auto api = KQNetWorkApi::create(params, url, action);
    api->setRequestMethod(method);
    api->requestWithSuccessBlock(
        [success = std::move(success)](const QJsonValue& data) { if (success) success(data); },
        [failure = std::move(failure)](const QJsonValue& reply) { if (failure) failure(reply); });
    return api;
}
} // namespace

std::shared_ptr<KQNetWorkApi> queryDay(const QString& formId, const QString& date, DataBlock success, FailBlock failure) {
    QJsonObject p;
    if (!formId.isEmpty()) p.insert(QStringLiteral("recoveryPlanStreamFormId"), formId);
    if (!date.isEmpty()) p.insert(QStringLiteral("date"), date);
    return send(p, KQWebHost::userRecoveryReportDayUrl(), QStringLiteral("哮喘管理每日数据"), QRNRequestMethodGet,
                std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> saveDay(const QJsonObject& body, DataBlock success, FailBlock failure) {
    return send(body, KQWebHost::userRecoveryReportDayUrl(), QStringLiteral("编辑日报告保存"), QRNRequestMethodPut,
                std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryWeek(const QJsonObject& params, DataBlock success, FailBlock failure) {
    return send(params, KQWebHost::userRecoveryReportWeekUrl(), QStringLiteral("哮喘管理周数据"), QRNRequestMethodGet,
                std::move(success), std::move(failure));
}

QString optionListUrl(const QString& category) {
    const QString c = category.trimmed();
    if (c.isEmpty()) return {};
    // The category comes from the server: one encoded path segment, never a path of its own.
    return KQWebHost::getCodeEntryUrl(QStringLiteral("/code_entry/"), QString::fromLatin1(QUrl::toPercentEncoding(c)));
}

std::shared_ptr<KQNetWorkApi> queryOptions(const QString& category, DataBlock success, FailBlock failure) {
    const QString url = optionListUrl(category);
    if (url.isEmpty()) return nullptr;
    return send(QJsonObject(), url, QStringLiteral("动态选项获取") + category, QRNRequestMethodGet, std::move(success),
                std::move(failure));
}

} // namespace reportapi
