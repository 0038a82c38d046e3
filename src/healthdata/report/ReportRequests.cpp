/*
 * Each request pairs an address with an HTTP method and a label, and hands them with the caller's
 * two callbacks to the shared start function, whose handle it returns. Reading and saving a day
 * share one address and differ by GET and PUT. Only the option list builds its address from a
 * value.
 */
#include "healthdata/report/ReportRequests.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"

#include <QUrl>

namespace reportapi {

using kqrequest::start;
using kqrequest::putIfSet;

std::shared_ptr<KQNetWorkApi> queryDay(const QString& formId, const QString& date, DataBlock success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "date", date);
    return start(p, KQWebHost::userRecoveryReportDayUrl(), QStringLiteral("哮喘管理每日数据"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> saveDay(const QJsonObject& body, DataBlock success, FailBlock failure) {
    return start(body, KQWebHost::userRecoveryReportDayUrl(), QStringLiteral("编辑日报告保存"), QRNRequestMethodPut,
                 std::move(success), std::move(failure));
}

// Passes the parameters on as given: unlike queryDay, it drops no empty values, so that is up to
// the caller.
std::shared_ptr<KQNetWorkApi> queryWeek(const QJsonObject& params, DataBlock success, FailBlock failure) {
    return start(params, KQWebHost::userRecoveryReportWeekUrl(), QStringLiteral("哮喘管理周数据"), QRNRequestMethodGet,
                 std::move(success), std::move(failure));
}

QString optionListUrl(const QString& category) {
    // Trimming makes a blank-only category count as none; " a/b " ends up as the segment "a%2Fb".
    const QString c = category.trimmed();
    if (c.isEmpty()) return {};
    // The category comes from the server: one encoded path segment, never a path of its own.
    return KQWebHost::getCodeEntryUrl(QStringLiteral("/code_entry/"), QString::fromLatin1(QUrl::toPercentEncoding(c)));
}

std::shared_ptr<KQNetWorkApi> queryOptions(const QString& category, DataBlock success, FailBlock failure) {
    const QString url = optionListUrl(category);
    // Neither callback runs on this path, so a caller waiting for one must check for nullptr.
    if (url.isEmpty()) return nullptr;
    return start(QJsonObject(), url, QStringLiteral("动态选项获取") + category, QRNRequestMethodGet, std::move(success),
                 std::move(failure));
}

} // namespace reportapi
