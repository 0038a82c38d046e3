/*
 * Starts the feature's server requests and turns their replies into typed values for the caller's
 * success block. Day and week reports and option lists go through kqrequest::start directly, while
 * the health file's records go through send(), which fixes the method to POST. In both cases
 * reading() pairs the success block with a converter, and the request object is returned to the
 * caller.
 */
#include "healthdata/HealthdataService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"

#include "healthdata/records/UserHealthModel.h"

#include <QJsonArray>
#include <QUrl>

namespace healthdata::service {

using kqrequest::start;
using kqrequest::putIfSet;
using kqrequest::done;
using kqrequest::reading;

std::shared_ptr<KQNetWorkApi> queryDay(const QString& formId, const QString& date, RecordBlock<DayReportReply> success,
                                       FailBlock failure) {
    QJsonObject p;
    putIfSet(p, "recoveryPlanStreamFormId", formId);
    putIfSet(p, "date", date);
    return start(p, KQWebHost::userRecoveryReportDayUrl(), QStringLiteral("哮喘管理每日数据"), QRNRequestMethodGet,
                 reading(std::move(success), &DayReportReply::fromJson), std::move(failure));
}

// Uses the same address as queryDay(); only the method, PUT instead of GET, makes it a save. The
// reply is read as a full day report again.
std::shared_ptr<KQNetWorkApi> saveDay(const QJsonObject& body, RecordBlock<DayReportReply> success, FailBlock failure) {
    return start(body, KQWebHost::userRecoveryReportDayUrl(), QStringLiteral("编辑日报告保存"), QRNRequestMethodPut,
                 reading(std::move(success), &DayReportReply::fromJson), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> queryWeek(const QJsonObject& params, RecordBlock<std::optional<QJsonObject>> success,
                                        FailBlock failure) {
    return start(params, KQWebHost::userRecoveryReportWeekUrl(), QStringLiteral("哮喘管理周数据"), QRNRequestMethodGet,
                 reading(std::move(success),
                         [](const QJsonValue& d) -> std::optional<QJsonObject> {
                             // Keeps "no report" apart from an empty one: a null reply gives
                             // nullopt, while {} gives an object without keys.
                             if (!d.isObject()) return std::nullopt;
                             return d.toObject();
                         }),
                 std::move(failure));
}

// A blank category gives an empty address, which queryOptions() takes as "do not ask". Otherwise "
// a/b " is trimmed and encoded to a%2Fb, so its slash cannot add a path level. The encoded text is
// plain ASCII, which makes fromLatin1 lossless.
QString optionListUrl(const QString& category) {
    const QString c = category.trimmed();
    if (c.isEmpty()) return {};
    // The category comes from the server: one encoded path segment, never a path of its own.
    return KQWebHost::getCodeEntryUrl(QStringLiteral("/code_entry/"), QString::fromLatin1(QUrl::toPercentEncoding(c)));
}

std::shared_ptr<KQNetWorkApi> queryOptions(const QString& category, RecordBlock<QList<OptionModel>> success,
                                           FailBlock failure) {
    const QString url = optionListUrl(category);
    // No request is started and neither block is called, so a caller that waits for an answer has
    // to check for a null result.
    if (url.isEmpty()) return nullptr;
    return start(QJsonObject(), url, QStringLiteral("动态选项获取") + category, QRNRequestMethodGet,
                 reading(std::move(success),
                         [](const QJsonValue& d) {
                             QList<OptionModel> list;
                             // A reply that is not an array becomes an empty list, and entries
                             // that are not objects are skipped: two objects with a number between
                             // them give two options.
                             for (const QJsonValue& v : d.toArray()) {
                                 if (!v.isObject()) continue;
                                 list.append(model::fromJson<OptionModel>(v.toObject()));
                             }
                             return list;
                         }),
                 std::move(failure));
}

// ---- the health file's records ----

namespace {
// The health file's operations are all posts.
Api send(const QJsonObject& params, const QString& url, const QString& action, KQNetWorkApi::SuccessBlock success,
         FailBlock failure, const kqrequest::Entry& entry = {}) {
    return kqrequest::start(params, url, action, QRNRequestMethodPost, std::move(success), std::move(failure), entry);
}
} // namespace

// Without a memberId the request carries no "userId". The scence is sent as text and also captured
// for the converter, which needs it to read the records.
Api queryUserHealth(qint64 scence, const QString& memberId, RecordBlock<std::optional<QList<UserHealthModel>>> success,
                    FailBlock failure) {
    QJsonObject p{{QStringLiteral("scence"), healthrecords::scenceText(scence)}};
    if (!memberId.isEmpty()) p.insert(QStringLiteral("userId"), memberId);
    return send(p, KQWebHost::baseUrl(), QStringLiteral("QueryUserHealth"),
                reading(std::move(success),
                        [scence](const QJsonValue& d) -> std::optional<QList<UserHealthModel>> {
                            // A reply that is not an array is reported as nullopt, so the caller
                            // can tell it from a history with no records.
                            if (!d.isArray()) return std::nullopt;
                            return healthrecords::recordsFromReply(d, scence);
                        }),
                std::move(failure));
}

Api modifyUserHealth(const QJsonObject& params, DoneBlock success, FailBlock failure, const kqrequest::Entry& entry) {
    return send(params, KQWebHost::baseUrl(), QStringLiteral("ModifyUserHealth"), done(std::move(success)), std::move(failure),
                entry);
}

Api deleteHealthFiles(const QStringList& ids, qint64 type, DoneBlock success, FailBlock failure) {
    // A type of 0 is sent as 5 and other types as they are, so 0 goes out as 5 and 2 as 2.
    // createHealthImages() sends its type unchanged.
    const QJsonObject p{{QStringLiteral("ids"), QJsonArray::fromStringList(ids)}, {QStringLiteral("sence"), 9},
                        {QStringLiteral("type"), type == 0 ? 5 : type}};
    return send(p, KQWebHost::reomveFileUrl(), QString(), done(std::move(success)), std::move(failure));
}

Api createHealthImages(const QStringList& addresses, qint64 type, const QString& createTime, const QString& memberId,
                       DoneBlock success, FailBlock failure, const kqrequest::Entry& entry) {
    // The addresses are sent as given, so the pictures have to be uploaded before this call. This
    // request spells its key "sence", queryUserHealth() spells it "scence"; the spelling is part
    // of what is sent.
    QJsonObject p{{QStringLiteral("images"), QJsonArray::fromStringList(addresses)}, {QStringLiteral("sence"), 9},
                  {QStringLiteral("type"), type}, {QStringLiteral("createTime"), createTime}};
    if (!memberId.isEmpty()) p.insert(QStringLiteral("userId"), memberId);
    return send(p, KQWebHost::baseUrl(), QStringLiteral("CreateUserHealthImage"), done(std::move(success)),
                std::move(failure), entry);
}

} // namespace healthdata::service
