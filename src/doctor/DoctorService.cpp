/*
 * Sends the requests of the doctor pages and turns the JSON replies into model objects. Each
 * operation packs its parameters, names an address and an action, and passes a lambda that checks
 * the reply's shape before the caller's success block sees a record. A wrong shape ends in one of
 * three ways, depending on the operation: the failure block with a null value, an empty list, or
 * nullopt through success. Queries don't write the record store themselves; the two cache
 * functions do, and they find a user's rows by the currentUserId stamped on them.
 */
#include "doctor/DoctorService.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/session/KQUtilsUser.h"

#include <QJsonArray>

namespace doctor::service {

using kqrequest::start;

namespace {

// A value that is no array converts to an empty one, so a missing key gives an empty list.
// Elements that are no objects are skipped, so the result can be shorter than the list.
QList<DoctorTeamModel> teamsFrom(const QJsonValue& v) {
    QList<DoctorTeamModel> out;
    for (const QJsonValue& e : v.toArray())
        if (e.isObject()) out.append(DoctorTeamModel::ParseWithDict(e.toObject()));
    return out;
}

// The reply keys of the all-kinds results, in kind order.
const char* const kKindKeys[DoctorSearchPage::kKindCount] = {"doctorSearchs", "pevSearchs", "faqSearchs",
                                                             "encyclopediaSearchs", "infoSearchs"};

// Shared body of the four team operations, which differ in address and action name alone. It
// accepts two reply shapes: a bare list of teams, or an object with the found teams and the user's
// own under separate keys.
std::shared_ptr<KQNetWorkApi> teamList(const QJsonObject& params, const QString& url, const QString& action,
                                       Block<DoctorTeamPage> success, FailBlock failure) {
    // The failure block is used twice: start gets it for failing requests, and the lambda keeps a
    // copy for replies that arrive but have the wrong shape.
    return start(params, url, action, QRNRequestMethodGet,
                 [success, failure](const QJsonValue& data) {
                     if (!data.isObject() && !data.isArray()) {
                         if (failure) failure(QJsonValue());
                         return;
                     }
                     // For a bare list this is an empty object, so the lookup of "userDoctorTeams"
                     // finds nothing and the user's own teams stay empty.
                     const QJsonObject o = data.toObject();
                     DoctorTeamPage page{teamsFrom(data.isArray() ? data : o.value(QStringLiteral("doctorTeamSearchs"))),
                                         teamsFrom(o.value(QStringLiteral("userDoctorTeams")))};
                     if (success) success(page);
                 },
                 failure);
}

// Reports a reply of the wrong shape. The block gets a null value because there is no error reply
// to read a text from, so callers must cope with a null reply.
void failWithNothing(const FailBlock& failure) {
    if (failure) failure(QJsonValue());
}

} // namespace

std::shared_ptr<KQNetWorkApi> queryAttention(int pageNo, int pageSize, Block<QList<AttentionDoctorModel>> success,
                                             FailBlock failure) {
    const QJsonObject params{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize}};
    return start(params, KQWebHost::baseUrl(), QStringLiteral("QueryAttention"), QRNRequestMethodPost,
                 [success, failure](const QJsonValue& data) {
                     if (!data.isArray()) return failWithNothing(failure);   // not a list: rows and cache stay
                     QList<AttentionDoctorModel> rows = model::fromJsonArray<AttentionDoctorModel>(data);
                     // The user is read when the reply arrives, not when the request is sent. The
                     // stamp is what cacheAttention later deletes by; rows saved without it would
                     // not be found again.
                     const QString userId = KQUtils::currentUserId();
                     for (auto& r : rows) r.currentUserId = userId;
                     if (success) success(rows);
                 },
                 failure);
}

// The rows must already carry userId in currentUserId, as queryAttention sets it; unlike
// cacheEvaluations, nothing is stamped here.
void cacheAttention(const QString& userId, const QList<AttentionDoctorModel>& rows) {
    // The old rows go first, so a doctor no longer followed disappears and an empty list just
    // clears the user's cache. With an empty userId the delete still runs, for rows with an empty
    // owner, but nothing is saved.
    model::Store::removeWhere<AttentionDoctorModel>(QStringLiteral("currentUserId = ?"), {userId});
    if (!userId.isEmpty()) model::Store::saveAll(rows);
}

// Shares its action name with queryAttention but goes to another address by GET, and makes no
// check for a list: a reply of another shape doesn't lead to the failure block here.
std::shared_ptr<KQNetWorkApi> queryAttentionPath(const QJsonObject& params, Block<QList<AttentionDoctorModel>> success,
                                                 FailBlock failure) {
    return start(params, KQWebHost::queryWeixinAttentionListUrl(), QStringLiteral("QueryAttention"), QRNRequestMethodGet,
                 [success](const QJsonValue& data) {
                     QList<AttentionDoctorModel> list = model::fromJsonArray<AttentionDoctorModel>(data);
                     const QString userId = KQUtils::currentUserId();
                     for (auto& m : list) m.currentUserId = userId;
                     if (success) success(list);
                 },
                 failure);
}

std::shared_ptr<KQNetWorkApi> consultedDoctors(Block<QList<Doctor>> success, FailBlock failure) {
    return start(QJsonObject(), KQWebHost::baseUrl(), QStringLiteral("QueryUserDoctor"), QRNRequestMethodPost,
                 [success](const QJsonValue& data) {
                     QList<Doctor> rows;
                     // A reply of another shape becomes an empty list and still counts as success,
                     // so the caller can't tell it from a user without consulted doctors.
                     const QJsonArray list = data.isArray() ? data.toArray() : QJsonArray();
                     for (const QJsonValue& v : list) {
                         const QJsonObject o = v.toObject();
                         // Copied field by field because the reply's keys differ from the model's
                         // names: "deptName" fills deptname and "photoUrl" fills headUrl. The id
                         // passes through a variant so that a number works as well as a string:
                         // 123 becomes "123", where toString on the JSON value would give an empty
                         // string.
                         Doctor d = Doctor::initWithDoctorId(o.value(QStringLiteral("id")).toVariant().toString(),
                                                             o.value(QStringLiteral("name")).toString());
                         d.clinicLevel = o.value(QStringLiteral("clinicLevel")).toString();
                         d.deptname = o.value(QStringLiteral("deptName")).toString();
                         d.drLabel = o.value(QStringLiteral("drLabel")).toString();
                         d.hospitalName = o.value(QStringLiteral("hospitalName")).toString();
                         d.keyWord = o.value(QStringLiteral("keyWord")).toString();
                         d.headUrl = o.value(QStringLiteral("photoUrl")).toString();
                         rows.append(d);
                     }
                     if (success) success(rows);
                 },
                 failure);
}

std::shared_ptr<KQNetWorkApi> queryNotice(Block<std::optional<DoctorNotice>> success, FailBlock failure) {
    return start(QJsonObject(), KQWebHost::baseUrl(), QStringLiteral("QueryDoctorNotice"), QRNRequestMethodPost,
                 [success](const QJsonValue& data) {
                     if (!success) return;
                     // No notice is a normal answer, so it goes to success as nullopt and not to
                     // failure; the caller has to test the optional.
                     if (!data.isObject()) return success(std::nullopt);
                     success(DoctorNotice::fromJson(data.toObject()));
                 },
                 failure);
}

// The reply's content is ignored: that the request succeeded is all the caller learns, so a page
// that shows the notice must use its own text or query again.
std::shared_ptr<KQNetWorkApi> createNotice(const QString& notice, DoneBlock success, FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("notice"), notice}}, KQWebHost::baseUrl(), QStringLiteral("CreateDoctorNotice"),
                 QRNRequestMethodPost, [success](const QJsonValue&) { if (success) success(); }, failure);
}

std::shared_ptr<KQNetWorkApi> search(const QJsonObject& params, Block<DoctorSearchPage> success, FailBlock failure) {
    return start(params, KQWebHost::quertSearchList(), QStringLiteral("全局搜索"), QRNRequestMethodGet,
                 [success, failure](const QJsonValue& data) {
                     // An object is required here, but its keys are optional: a missing one gives
                     // an empty list, so a search without hits is a success with an empty page.
                     if (!data.isObject()) return failWithNothing(failure);
                     const QJsonObject o = data.toObject();
                     DoctorSearchPage page;
                     page.doctors = Doctor::ParseDoctorsWithArray(o.value(QStringLiteral("doctorSearchs")).toArray());
                     page.userDoctors = Doctor::ParseDoctorsWithArray(o.value(QStringLiteral("userDoctors")).toArray());
                     // The position in kKindKeys is the index into page.kinds, so the keys must
                     // keep the order of the kinds. These entries stay raw JSON. "doctorSearchs"
                     // is read twice: parsed into page.doctors above, and raw into kinds[0] here.
                     for (int k = 0; k < DoctorSearchPage::kKindCount; ++k)
                         for (const QJsonValue& e : o.value(QLatin1String(kKindKeys[k])).toArray())
                             if (e.isObject()) page.kinds[k].append(e);   // anything else in the list is dropped
                     if (success) success(page);
                 },
                 failure);
}

// The blocks are taken by value and moved on, which saves copying them. The parameters go out
// unchanged, so paging and filters are the caller's part, as in the three operations below.
std::shared_ptr<KQNetWorkApi> teamSearch(const QJsonObject& params, Block<DoctorTeamPage> success, FailBlock failure) {
    return teamList(params, KQWebHost::queryDoctorTeamsUrl(), QStringLiteral("查询医生团队列表"), std::move(success),
                    std::move(failure));
}

std::shared_ptr<KQNetWorkApi> myTeams(const QJsonObject& params, Block<DoctorTeamPage> success, FailBlock failure) {
    return teamList(params, KQWebHost::queryMyDoctorTeamUrl(), QStringLiteral("查询我的医生团队列表"), std::move(success),
                    std::move(failure));
}

std::shared_ptr<KQNetWorkApi> consultedTeams(const QJsonObject& params, Block<DoctorTeamPage> success, FailBlock failure) {
    return teamList(params, KQWebHost::queryConsultedDoctorTeamsUrl(), QStringLiteral("查询我的已咨询医生团队列表"),
                    std::move(success), std::move(failure));
}

std::shared_ptr<KQNetWorkApi> followedTeams(const QJsonObject& params, Block<DoctorTeamPage> success, FailBlock failure) {
    return teamList(params, KQWebHost::queryAttentionedDoctorTeamsUrl(), QStringLiteral("查询我的已关注医生团队列表"),
                    std::move(success), std::move(failure));
}

// Hands over nullopt through success when the reply is no object; failure is left to requests that
// fail.
std::shared_ptr<KQNetWorkApi> doctorProfile(const QString& doctorId, Block<std::optional<DoctorProfileModel>> success,
                                            FailBlock failure) {
    return start(QJsonObject{{QStringLiteral("doctorId"), doctorId}}, KQWebHost::queryDoctorProfileInfoUrl(),
                 QStringLiteral("查看医生简介(IM中点击医生头像)"), QRNRequestMethodGet,
                 [success](const QJsonValue& data) {
                     if (!success) return;
                     if (!data.isObject()) return success(std::nullopt);
                     success(model::fromJson<DoctorProfileModel>(data.toObject()));
                 },
                 failure);
}

std::shared_ptr<KQNetWorkApi> evaluationList(const QString& doctorId, int pageNo, int pageSize,
                                             Block<QList<DoctorEvalute>> success, FailBlock failure) {
    const QJsonObject params{{QStringLiteral("doctorId"), doctorId}, {QStringLiteral("pageNo"), pageNo},
                             {QStringLiteral("pageSize"), pageSize}};
    return start(params, KQWebHost::queryEvaluationUrl(), QStringLiteral("评价查询"), QRNRequestMethodGet,
                 [success, failure, doctorId](const QJsonValue& data) {
                     // An empty list passes this check and counts as success, so a doctor without
                     // evaluations is kept apart from a reply of the wrong shape.
                     if (!data.isArray()) return failWithNothing(failure);   // the rows and the cache stay
                     QList<DoctorEvalute> rows;
                     for (const QJsonValue& v : data.toArray()) {
                         if (!v.isObject()) continue;
                         DoctorEvalute e = model::fromJson<DoctorEvalute>(v.toObject());
                         // Fills the id just where the reply left it out; an id sent by the server
                         // wins. cacheEvaluations is stricter and overwrites both ids.
                         if (e.doctorId.isEmpty()) e.doctorId = doctorId;
                         rows.append(e);
                     }
                     if (success) success(rows);
                 },
                 failure);
}

// The rows come by value because they are stamped here, and the caller's list must not change.
// Both stamps are needed: the deletes below select by user, or by user and doctor.
void cacheEvaluations(const QString& userId, const QString& doctorId, int pageNo, QList<DoctorEvalute> rows) {
    for (DoctorEvalute& e : rows) {
        e.currentUserId = userId;
        e.doctorId = doctorId;
    }
    // Page 1 for doctor A clears the user's rows of all doctors and saves A's page. Page 2 for A
    // then removes A's rows and saves the second page alone, so the cache holds the page loaded
    // last and not the pages together. Deleting must come before saving, or the new rows would be
    // removed as well.
    if (pageNo <= 1)
        model::Store::removeWhere<DoctorEvalute>(QStringLiteral("currentUserId = ?"), {userId});
    else
        model::Store::removeWhere<DoctorEvalute>(QStringLiteral("currentUserId = ? AND doctorId = ?"), {userId, doctorId});
    // Signed out there is no owner to file the rows under, so nothing is saved; the delete above
    // has then touched just rows with an empty owner.
    if (!userId.isEmpty()) model::Store::saveAll(rows);
}

std::shared_ptr<KQNetWorkApi> createEvaluation(const QString& businessId, qint64 businessType, int evaluationLevel,
                                               const QString& content, DoneBlock success, FailBlock failure, const kqrequest::Entry& entry) {
    const QJsonObject params{{QStringLiteral("businessId"), businessId},
                             {QStringLiteral("businessType"), businessType},
                             {QStringLiteral("evaluationLevel"), evaluationLevel},
                             {QStringLiteral("content"), content}};
    // The one operation here that passes the caller's entry on to start; the others leave it at
    // the default. The reply's content is dropped, as in createNotice.
    return kqrequest::start(params, KQWebHost::createEvaluationUrl(), QStringLiteral("创建评价"), QRNRequestMethodPost,
                 [success](const QJsonValue&) { if (success) success(); }, failure, entry);
}

std::shared_ptr<KQNetWorkApi> recommendDoctors(Block<QList<Doctor>> success, FailBlock failure) {
    return start(QJsonObject(), KQWebHost::baseUrl(), QStringLiteral("QueryRecommendDoctor"), QRNRequestMethodPost,
                 [success](const QJsonValue& data) { if (success) success(Doctor::ParseDoctorsWithArray(data.toArray())); },
                 failure);
}

std::shared_ptr<KQNetWorkApi> queryDoctorDetail(const QString& doctorId, Block<std::optional<Doctor>> success,
                                                FailBlock failure) {
    // The doctor's id travels as "id" here, but as "doctorId" in doctorPage. The paging pair
    // limits the evaluations that come with the doctor to the first four.
    const QJsonObject params{{QStringLiteral("id"), doctorId}, {QStringLiteral("pageNo"), 1}, {QStringLiteral("pageSize"), 4}};
    return start(params, KQWebHost::baseUrl(), QStringLiteral("QueryDoctorDetail"), QRNRequestMethodPost,
                 [success](const QJsonValue& data) {
                     if (!success) return;
                     if (!data.isObject()) return success(std::nullopt);
                     success(Doctor::ParseWithDict(data.toObject()));
                 },
                 failure);
}

namespace {
// The keys of the service on offer, which sit at the top level of the reply beside the doctor's or
// team's own fields. doctorPage and teamDetail both copy them from there, so a key added here
// reaches both pages.
const char* const kSelectServiceKeys[] = {"selectServiceClass", "selectServiceDiscountPrices", "selectServiceName",
                                          "selectServiceOpenSituation"};
} // namespace

std::shared_ptr<KQNetWorkApi> doctorPage(const QString& doctorId, qint64 serviceClass, PageBlock<DoctorPage> success,
                                         FailBlock failure) {
    QJsonObject params{{QStringLiteral("doctorId"), doctorId}, {QStringLiteral("pageNo"), 1}, {QStringLiteral("pageSize"), 4}};
    // A class of 0 or below means no particular one, and the key is then left out altogether;
    // teamDetail, by contrast, sends the value as it is.
    if (serviceClass > 0) params.insert(QStringLiteral("serviceClass"), serviceClass);
    // Calls KQNetWorkApi directly and not through start, because the block needs the isCache flag.
    // The success block can run twice for one call, so it must replace what it showed before and
    // not add to it.
    return KQNetWorkApi::startRequestWithParams(
        params, KQWebHost::queryDoctorDetailUrl(), QStringLiteral("查询医生详情"), QRNRequestMethodGet, -1,
        [success](const QJsonValue& data, bool isCache) {
            if (!success) return;
            // The flag goes along with nullopt too, so the caller can tell an unusable cached copy
            // from an unusable server reply.
            if (!data.isObject()) return success(std::nullopt, isCache);
            const QJsonObject d = data.toObject();
            DoctorPage page{Doctor::ParseWithDict(d), {}};
            for (const char* key : kSelectServiceKeys) {
                const QJsonValue v = d.value(QLatin1String(key));
                // Missing and null keys are both left out, so a key's presence in selectService
                // means a real value. Values are stored as variants.
                if (!v.isUndefined() && !v.isNull()) page.selectService.insert(QLatin1String(key), v.toVariant());
            }
            success(page, isCache);
        },
        failure);
}

// Sends no parameters. The reply is parsed as a whole by ConsultDoctorModel, and as in doctorPage
// the block may be called for the cached copy and again for the server's.
std::shared_ptr<KQNetWorkApi> consultHome(PageBlock<ConsultDoctorModel> success, FailBlock failure) {
    return KQNetWorkApi::startRequestWithParams(
        QJsonObject(), KQWebHost::queryConsultDoctorUrl(), QStringLiteral("问医生首页"), QRNRequestMethodGet, -1,
        [success](const QJsonValue& data, bool isCache) {
            if (!success) return;
            if (!data.isObject()) return success(std::nullopt, isCache);
            success(ConsultDoctorModel::fromReply(data.toObject()), isCache);
        },
        failure);
}

// Follows the pattern of doctorPage for a team, with the same rules for nullopt and repeated
// calls.
std::shared_ptr<KQNetWorkApi> teamDetail(const QString& teamId, qint64 serviceClass, PageBlock<DoctorTeamPageDetail> success,
                                         FailBlock failure) {
    const QJsonObject params{{QStringLiteral("doctorTeamId"), teamId}, {QStringLiteral("serviceClass"), serviceClass}};
    return KQNetWorkApi::startRequestWithParams(
        params, KQWebHost::queryDoctorTeamInfoUserUrl(), QStringLiteral("查询医生团队详情"), QRNRequestMethodGet, -1,
        [success](const QJsonValue& data, bool isCache) {
            if (!success) return;
            if (!data.isObject()) return success(std::nullopt, isCache);
            const QJsonObject o = data.toObject();
            DoctorTeamPageDetail page{DoctorTeamModel::ParseWithDict(o), {}};
            // The test is for presence alone, so a key sent as null is copied as a JSON null,
            // whereas doctorPage drops it. Readers of a team's selectService have to check the
            // value and not just the key.
            for (const char* key : kSelectServiceKeys)
                if (o.contains(QLatin1String(key))) page.selectService.insert(QLatin1String(key), o.value(QLatin1String(key)));
            success(page, isCache);
        },
        failure);
}

} // namespace doctor::service
