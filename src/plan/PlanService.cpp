/*
 * Sends the plan feature's requests and turns each JSON reply into a model before the caller's
 * callback sees it. Callers get the request object back and one of two callbacks later, both of
 * which may be left empty. Where a bool goes to the failure callback, true means a reply of the
 * wrong shape and false a request that failed. Some replies are also stored per user, replacing
 * what that user had, so the user id is put into the model before it is stored.
 */
#include "plan/PlanService.h"

#include "plan/CheckInViewController.h"
#include "plan/PlanStore.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/session/KQUtilsUser.h"
#include "plan/PlanNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/services/StepCounter.h"

#include <QJsonArray>

namespace plan::service {

namespace {

using kqrequest::start;

// A failed request: the server's refusal or a lost answer.
KQNetWorkApi::FaliureBlock refused(const Failed& failure) {
    // Wraps the caller's callback for the request layer: the reply is dropped and false is passed,
    // the counterpart of the true for an unreadable reply.
    return [failure](const QJsonValue&) { if (failure) failure(false); };
}

// A GET whose data must be an object: `read` gets it, anything else is an unreadable reply.
std::shared_ptr<KQNetWorkApi> getObject(const QJsonObject& params, const QString& url, const QString& action,
                                        std::function<void(const QJsonObject&)> read, const Failed& failure) {
    // The read function is called without a check, so it must not be empty; the methods below pass
    // a lambda that tests the caller's callback itself.
    return start(params, url, action, QRNRequestMethodGet,
        [read = std::move(read), failure](const QJsonValue& data) {
            if (!data.isObject()) { if (failure) failure(true); return; }
            read(data.toObject());
        },
        refused(failure));
}

} // namespace

// Delivers the day without storing it; setupIds() runs on the parsed model before the callback
// receives it.
std::shared_ptr<KQNetWorkApi> todayAsthmaTasks(std::function<void(const TodayAsthmaTasksModel&)> success, Failed failure) {
    return getObject(QJsonObject(), KQWebHost::queryHomeTaskUrl(), QStringLiteral("今日哮喘管理服务任务"),
        [success](const QJsonObject& data) {
            TodayAsthmaTasksModel day = TodayAsthmaTasksModel::modelWithJson(data);
            day.setupIds();
            if (success) success(day);
        },
        failure);
}

std::shared_ptr<KQNetWorkApi> dailyTasks(std::function<void(const DailyTaskModel&)> success, Failed failure) {
    return getObject(QJsonObject(), KQWebHost::todayTaskUrl(), QStringLiteral("今日任务"),
        [success](const QJsonObject& data) {
            DailyTaskModel m = model::fromJson<DailyTaskModel>(data);
            m.currentUserId = KQUtils::currentUserId();
            // Filtered before the row is stored, so on a device without step counting neither the
            // stored copy nor the callback contains the walking tasks.
            if (!KQStepCounter::sharedInstance().isStepCountingAvailable()) m.removeWalkingTasks();
            replaceRowOfUser(m.currentUserId, m);
            if (success) success(m);
        },
        failure);
}

std::shared_ptr<KQNetWorkApi> checkInDetails(std::function<void(const CheckInDetailsModel&)> success, Failed failure) {
    return getObject(QJsonObject(), KQWebHost::checkInDetailUrl(), QStringLiteral("当月签到详情接口"),
        [success](const QJsonObject& data) {
            CheckInDetailsModel m = model::fromJson<CheckInDetailsModel>(data);
            // The user is read when the reply arrives, not when the request is sent, and has to be
            // set before the row is replaced because that call goes by user.
            m.currentUserId = KQUtils::currentUserId();
            replaceRowOfUser(m.currentUserId, m);
            if (success) success(m);
        },
        failure);
}

// Checks in for today when signedDate is absent, with empty parameters, or for the given date
// otherwise. Unlike its neighbours it passes the failure reply itself to the caller, not a bool.
std::shared_ptr<KQNetWorkApi> checkIn(const std::optional<QString>& signedDate, bool showsFailure,
                                      std::function<void(const CheckInReward& reward)> success, FailedReply failure) {
    const bool today = !signedDate;
    const QJsonObject params = today ? QJsonObject() : QJsonObject{{QStringLiteral("signedDate"), *signedDate}};
    auto api = KQNetWorkApi::create(params, KQWebHost::checkInUrl(), QStringLiteral("签到接口"));
    api->setRequestMethod(QRNRequestMethodPost);
    api->setShowsFailure(showsFailure);
    api->requestWithSuccessBlock(
        [today, success](const QJsonValue& data) {
            // Listeners are told only about today's check-in, and before the caller's callback
            // runs; one for another date goes unannounced.
            if (today) notify::post(CheckInCompleted{});
            // Anything but an object becomes an empty one here, so a reply without data still
            // counts as a successful check-in.
            const QJsonObject d = data.toObject();
            CheckInReward r;
            model::int64FromJson(d.value(QStringLiteral("ksCoin")), r.ksCoin);
            model::int64FromJson(d.value(QStringLiteral("ksCoinRandom")), r.ksCoinRandom);
            model::int64FromJson(d.value(QStringLiteral("ksExp")), r.ksExp);
            model::int64FromJson(d.value(QStringLiteral("ksExpRandom")), r.ksExpRandom);
            if (success) success(r);
        },
        [failure](const QJsonValue& reply) { if (failure) failure(reply); });
    return api;
}

// Loads one page of past tests. The success callback's return value decides about storage: true
// replaces the user's stored rows with this page, false leaves them. Accepting a second page would
// therefore drop the first from the store. Without a callback nothing is stored.
std::shared_ptr<KQNetWorkApi> actHistory(int pageNo, int pageSize, std::function<bool(const QList<ACTHistoryModel>&)> success,
                                         Failed failure) {
    // Taken before sending, so the rows are filed under the user who asked, even if another one is
    // logged in when the reply comes.
    const QString uid = KQUtils::currentUserId();
    const QJsonObject params{{QStringLiteral("pageNo"), pageNo}, {QStringLiteral("pageSize"), pageSize}};
    return start(params, KQWebHost::queryActHistoryListUrl(), QStringLiteral("历史评测"), QRNRequestMethodGet,
        [success, failure, uid](const QJsonValue& data) {
            if (!data.isArray()) { if (failure) failure(true); return; }
            QList<ACTHistoryModel> rows;
            for (const QJsonValue& v : data.toArray()) {
                // A stray entry that is no object is left out, and the rest of the page is still
                // used.
                if (!v.isObject()) continue;
                ACTHistoryModel m = model::fromJson<ACTHistoryModel>(v.toObject());
                m.currentUserId = uid;
                rows.append(m);
            }
            if (!success || !success(rows)) return;
            // Removal and inserts form one transaction, so the old rows are not lost if the
            // inserts do not complete. An accepted empty page clears the user's rows.
            model::Store::inTransaction([&] {
                model::Store::removeWhere<ACTHistoryModel>(QStringLiteral("currentUserId = ?"), {uid});
                for (const ACTHistoryModel& r : rows) model::Store::insert(r);
            });
        },
        refused(failure));
}

// The callback is told through isCache whether the data comes from the cache. It receives an empty
// optional when the reply holds no object or an empty one, so callers must test it before use.
std::shared_ptr<KQNetWorkApi> assessmentDetail(
    const QString& recordId, std::function<void(const std::optional<FeedBackModel>&, bool isCache)> success,
    Failed failure) {
    // No data is the server's way of saying there is no assessment yet.
    return KQNetWorkApi::startRequestWithParams(QJsonObject{{QStringLiteral("planControlInfoId"), recordId}},
        KQWebHost::queryDoctorEvaluationUrl(), QStringLiteral("沐家端查询评估详情"), QRNRequestMethodGet, -1,
        [recordId, success](const QJsonValue& data, bool isCache) {
            const QJsonObject o = data.toObject();
            std::optional<FeedBackModel> got;
            if (!o.isEmpty()) {
                FeedBackModel m = model::fromJson<FeedBackModel>(o);
                m.currentUserId = KQUtils::currentUserId();
                // The id comes from the request, so the model can be matched to its record
                // whatever the reply contains.
                m.recordId = recordId;
                got = m;
            }
            if (success) success(got, isCache);
        },
        refused(failure));
}

// Works like assessmentDetail(), except that the callback gets a model in any case: a reply
// without an object is converted from an empty one.
std::shared_ptr<KQNetWorkApi> outpatientDetail(const QString& recordId,
                                               std::function<void(const FeedBackModel&, bool isCache)> success,
                                               Failed failure) {
    return KQNetWorkApi::startRequestWithParams(QJsonObject{{QStringLiteral("outpatientStreamFormId"), recordId}},
        KQWebHost::queryOutpatientDetailUrl(), QStringLiteral("线下就医详情加载接口"), QRNRequestMethodGet, -1,
        [success](const QJsonValue& data, bool isCache) {
            if (success) success(FeedBackModel::fromOutpatientDetail(data.toObject()), isCache);
        },
        refused(failure));
}

// Reports a session as read up to lastModifyTime. The body is an array with a single entry, and
// both outcomes are ignored, so the caller learns nothing of a failure.
std::shared_ptr<KQNetWorkApi> receipt(const QString& sessionId, qint64 type, qint64 lastModifyTime) {
    const QJsonArray body{QJsonObject{
        {QStringLiteral("sessionId"), sessionId},
        {QStringLiteral("modifyType"), QStringLiteral("read")},
        {QStringLiteral("type"), type},
        {QStringLiteral("lastModifyTime"), lastModifyTime},
    }};
    return start(body, KQWebHost::messageCenterOprationUrl(), QStringLiteral("确认会话/IM接收"), QRNRequestMethodPut,
                 [](const QJsonValue&) {}, [](const QJsonValue&) {});
}

std::shared_ptr<KQNetWorkApi> asthmaGuarderIntro(const QString& doctorId,
                                                 std::function<void(const AsthmaGuarderIntroModel&)> success,
                                                 Failed failure) {
    QJsonObject params;
    kqrequest::putIfSet(params, "doctorId", doctorId);
    return getObject(params, KQWebHost::queryAsthmaGuarderIntroUrl(), QStringLiteral("哮喘管理详情"),
        [success](const QJsonObject& data) {
            const QString uid = KQUtils::currentUserId();
            AsthmaGuarderIntroModel m = model::fromJson<AsthmaGuarderIntroModel>(data);
            m.currentUserId = uid;
            // Without a logged in user nothing is stored, as the row could not be told apart by
            // user, but the callback still gets the model.
            if (!uid.isEmpty()) {
                // Removing and inserting in one transaction leaves one row for the user, with no
                // moment at which the old one is gone and the new one missing.
                model::Store::inTransaction([&] {
                    model::Store::removeWhere<AsthmaGuarderIntroModel>(QStringLiteral("currentUserId = ?"), {uid});
                    model::Store::insert(m);
                });
            }
            if (success) success(m);
        },
        failure);
}

// Asks for the doctors followed through either channel. The data goes to the list conversion
// without a check of its shape, so failure is called here with false only.
std::shared_ptr<KQNetWorkApi> queryAttention(std::function<void(const QList<AttentionDoctorModel>&)> success,
                                             Failed failure) {
    const QJsonObject params{{QStringLiteral("channels"), QJsonArray{QStringLiteral("weixin"), QStringLiteral("app")}},
                             {QStringLiteral("loadAsthmaOpenSituation"), true}};
    return start(params, KQWebHost::baseUrl(), QStringLiteral("QueryAttention"), QRNRequestMethodPost,
        [success](const QJsonValue& data) {
            if (success) success(model::fromJsonArray<AttentionDoctorModel>(data));
        },
        refused(failure));
}

// Places the order and reports whether payment is needed. The order itself is passed on as a plain
// map, which is empty if the reply has no createOrder object.
std::shared_ptr<KQNetWorkApi> asthmaOrder(const QString& doctorId, const QString& doctorTeamId,
                                          std::function<void(const AsthmaOrderResult&)> success, Failed failure, const kqrequest::Entry& entry) {
    QJsonObject params{{QStringLiteral("type"), 0}};
    kqrequest::putIfSet(params, "doctorId", doctorId);
    kqrequest::putIfSet(params, "doctorTeamId", doctorTeamId);
    return kqrequest::start(params, KQWebHost::recoveryAsthmaOrderUrl(), QStringLiteral("定制哮喘管理"), QRNRequestMethodPost,
        [success](const QJsonValue& data) {
            const QJsonObject d = data.toObject();
            qint64 needPay = 0;
            model::int64FromJson(d.value(QStringLiteral("needPay")), needPay);
            AsthmaOrderResult r;
            // Just the number 1 means payment; 0 and 2 alike give false.
            r.needPay = needPay == 1;
            r.createOrder = d.value(QStringLiteral("createOrder")).toObject().toVariantMap();
            if (success) success(r);
        },
        refused(failure), entry);
}

// Reads the health target of one plan form. The user id is added to the model, but nothing is
// stored here.
std::shared_ptr<KQNetWorkApi> queryTarget(const QString& formId, std::function<void(const HealthDestinationModel&)> success,
                                          Failed failure) {
    return getObject(QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), formId}}, KQWebHost::queryRecoveryTargetUrl(),
        QStringLiteral("查询健康目标"),
        [success](const QJsonObject& data) {
            HealthDestinationModel m = model::fromJson<HealthDestinationModel>(data);
            m.currentUserId = KQUtils::currentUserId();
            if (success) success(m);
        },
        failure);
}

// Writes to the same address queryTarget() reads from, with PUT in place of GET. The body is sent
// as given, and the reply's data is ignored, so a caller who needs the saved state has to query it
// again.
std::shared_ptr<KQNetWorkApi> saveTarget(const QJsonObject& body, Done success, Failed failure) {
    return start(body, KQWebHost::queryRecoveryTargetUrl(), QStringLiteral("添加/修改健康目标"), QRNRequestMethodPut,
        [success](const QJsonValue&) { if (success) success(); },
        refused(failure));
}

} // namespace plan::service
