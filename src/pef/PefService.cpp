/*
 * Builds one request per PEF operation and hands it to the shared request starter with its
 * address, action name, HTTP method and callbacks. Parameters travel as a JSON object. The success
 * block is wrapped so that the reply is parsed into a typed record before the block gets it;
 * deletion and setup have no record to read and use the plainer done wrapper. Failure blocks are
 * passed on unwrapped, and the caller receives the request object that the starter returns.
 */
#include "pef/PefService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"

namespace pef {

QString guideUrl() { return KQWebHost::getMainUrl() + QString::fromLatin1(kGuidePath); }

namespace service {

using kqrequest::start;
using kqrequest::putIfSet;
using kqrequest::done;
using kqrequest::reading;

std::shared_ptr<KQNetWorkApi> savePef(const QJsonObject& params, RecordBlock<PefSaveResult> success,
                                      FailBlock failure, const kqrequest::Entry& entry) {
    // Saving, deleting and reading the estimate share this address; the HTTP method alone tells
    // them apart.
    return kqrequest::start(params, KQWebHost::modifyPefUrl(), QStringLiteral("添加/修改PEF值"), QRNRequestMethodPut,
                 reading(std::move(success), &PefSaveResult::fromJson), std::move(failure), entry);
}

std::shared_ptr<KQNetWorkApi> deletePef(const QString& pefId, const QString& actionName, DoneBlock success,
                                        FailBlock failure, const kqrequest::Entry& entry) {
    QJsonObject p;
    putIfSet(p, "pefId", pefId);
    return kqrequest::start(p, KQWebHost::modifyPefUrl(), actionName, QRNRequestMethodDelete, done(std::move(success)),
                 std::move(failure), entry);
}

std::shared_ptr<KQNetWorkApi> queryEstimatePef(const QString& formId, RecordBlock<PefEstimate> success,
                                               FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    // No entry is passed, so the starter's own default applies, whereas savePef and deletePef let
    // the caller supply one.
    return start(p, KQWebHost::modifyPefUrl(), QStringLiteral("查询用户预测PEF值"), QRNRequestMethodGet,
                 reading(std::move(success), &PefEstimate::fromJson), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> initPef(qint64 height, const QString& formId, DoneBlock success, FailBlock failure) {
    // The height goes in unconditionally, so a zero would be sent as it stands; the caller settles
    // on a valid height first.
    QJsonObject p{{QStringLiteral("height"), height}};
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::initPefUrl(), QStringLiteral("初始化PEF值"), QRNRequestMethodPost,
                 done(std::move(success)), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryDailyList(const QString& dailyId, RecordBlock<std::optional<DailyPEFList>> success,
                                             FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "asthmaPlanDailyDataId", dailyId);
    // The parser yields an optional, so the success block must test for a value before using it.
    return start(p, KQWebHost::queryPefRecordListV2Url(), QStringLiteral("查询PEF列表2.2"), QRNRequestMethodGet,
                 reading(std::move(success), &kqrequest::recordOf<DailyPEFList>),
                 std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryHistory(const QString& formId, const QString& date,
                                           RecordBlock<HistoryPage> success, FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "date", date);
    // The history parser also needs the name of the field that holds the records. The lambda binds
    // it, so that the wrapper still gets a parser taking one argument, like the plain function
    // pointers used elsewhere.
    return start(p, KQWebHost::queryPefHistoryUrl(), QStringLiteral("PEF历史"), QRNRequestMethodGet,
                 reading(std::move(success),
                         [](const QJsonValue& d) { return HistoryPage::fromJson(d, QStringLiteral("pefRecordsVOs")); }),
                 std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryList(const QString& formId, RecordBlock<std::optional<QList<HealthPEFModel>>> success,
                                        FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    return start(p, KQWebHost::queryPefRecordListUrl(), QStringLiteral("查询PEF列表"), QRNRequestMethodGet,
                 reading(std::move(success), &kqrequest::recordsOf<HealthPEFModel>),
                 std::move(failure));
}

std::shared_ptr<KQNetWorkApi> modifyUserInfo(const QJsonObject& params, RecordBlock<UserPointsResult> success,
                                             FailBlock failure) {
    // The caller's object is sent unchanged, so its field names must already be those the server
    // expects.
    return start(params, KQWebHost::modifyUserInfoUrl(), QStringLiteral("修改用户基本信息"), QRNRequestMethodPut,
                 reading(std::move(success), &UserPointsResult::fromJson), std::move(failure));
}

} // namespace service
} // namespace pef
