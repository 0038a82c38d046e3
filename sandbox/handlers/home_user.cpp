// The home record of a user: computed on each request from what the server holds for the user
// (the health plan, the last PEF reading, the medication plans and today's doses, today's symptom,
// today's check-in, the basic assessment, banners) and the weather of the named city (Beijing when
// none is named), as the weather operation computes it. A request without a valid session gets the
// logged-out record ("login" false, no personal data). Also the control-test address and the step upload.
//
// Per-user inputs beside the other operations' records: records of kind "healthPlan" (the newest is
// the current plan, sent as it is stored, with "controlGraphs" as the weekly control points), the
// check-ins the check-in operation saves (kind "planCheckIn", {day}), the self-test results (a
// declined basic assessment "-1" or a finished control test counts as the basic assessment), the
// profile flag "actTest" and the profile values "lastAsthmaOrder" ({orderId, doctorId,
// doctorName}); records of kind "step" are written by the upload. Days are the server clock's, in
// Asia/Shanghai, as the check-in counts them.
//
// Pages and pictures the record names are served from seed/pages/ ("/pages/..."): the banners'
// pictures and articles, the plan's instructions and the control test with its bridge call that
// submits the result.
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

namespace sandbox {
namespace plan_tasks {
// Today's counted plan actions: done, and all (plan_tasks.cpp).
std::pair<qint64, qint64> todayCounts(Context& ctx);
} // namespace plan_tasks
namespace medicine_sb {
// The doses the medication plans schedule for a day, with their states (medicine_plans.cpp).
std::vector<QJsonObject> dosesOf(Context& ctx, const QDate& day);
} // namespace medicine_sb

namespace {

QDateTime homeNow(const Context& ctx) { return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")); }

// The kind of record the check-in operation saves.
// The control test among the self-tests; "-1" is a declined basic assessment.
const QString kControlTestId = QStringLiteral("1");
const QString kDeclinedAssessmentId = QStringLiteral("-1");

bool basicAssessmentDone(Context& ctx, const QJsonObject& profile) {
    if (param::flag(profile.value(QStringLiteral("actTest")))) return true;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::selfTestResult, 0, -1)) {
        const QString id = r.value(QStringLiteral("selfExamInfoId")).toString();
        if (id == kDeclinedAssessmentId || id == kControlTestId) return true;
    }
    return false;
}

// The weather digest of the city, from the server's own weather operation.
QJsonObject weatherDigest(const Request& req, Context& ctx) {
    for (const Operation& op : builtInOperations()) {
        if (op.method != QLatin1String("GET") || op.path != QLatin1String("/ks-api/weather/detail")) continue;
        Request inner = req;
        inner.path = op.path;
        // No city chosen yet (a first start where the device cannot be located): the server answers
        // for its default city, and the app takes that city over.
        if (req.query.queryItemValue(QStringLiteral("cityCode")).isEmpty() && req.query.queryItemValue(QStringLiteral("cityName")).isEmpty()) {
            inner.query.addQueryItem(QStringLiteral("cityCode"), QStringLiteral("1110100"));
            inner.query.addQueryItem(QStringLiteral("cityName"), QStringLiteral("北京"));
        }
        Reply r = op.handler(inner, ctx);
        const QJsonObject data = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("data")).toObject();
        QJsonObject digest;
        for (const char* k : {"cityName", "kesiIndex", "kesiLevel", "tip"}) digest.insert(QLatin1String(k), data.value(QLatin1String(k)));
        digest.insert(QStringLiteral("cityCode"), inner.query.queryItemValue(QStringLiteral("cityCode")));
        return digest;
    }
    return {};
}

// Milliseconds to the next open dose; 0 today's doses all taken; -1 no plan; -2 reminders off;
// -3 a dose of today due. The doses are those the plans schedule, with the states the user gave
// them (a dose nobody has touched is open). A day without doses (a plan that starts tomorrow, a
// day off) is not "done": the countdown runs to the first dose of the next day that has one.
qint64 medicineCountdown(Context& ctx, const QJsonObject& profile) {
    if (ctx.db.countRecords(ctx.userId, kind::medicinePlan) == 0) return -1;
    if (profile.contains(QStringLiteral("medicineNotice")) && !param::flag(profile.value(QStringLiteral("medicineNotice")))) return -2;
    const QTimeZone zone("Asia/Shanghai");
    const QDateTime now = ctx.server.now().toTimeZone(zone);
    constexpr int kDaysAhead = 60;
    for (int ahead = 0; ahead <= kDaysAhead; ++ahead) {
        const QDate day = now.date().addDays(ahead);
        const std::vector<QJsonObject> doses = medicine_sb::dosesOf(ctx, day);
        qint64 next = -1;
        bool due = false;
        for (const QJsonObject& d : doses) {
            if (param::flag(d.value(QStringLiteral("token")))) continue;
            const QTime t = QTime::fromString(d.value(QStringLiteral("medicineTokenTime")).toString(), QStringLiteral("HH:mm"));
            if (!t.isValid()) continue;
            const qint64 ms = now.msecsTo(QDateTime(day, t, zone));
            if (ms <= 0) due = true;
            else if (next < 0 || ms < next) next = ms;
        }
        if (due) return -3;
        if (next > 0) return next;
        if (ahead == 0 && !doses.empty()) return 0;
    }
    return 0;
}

QJsonArray homeBanners(const Request& req) {
    const QString host = req.header(QStringLiteral("host")).isEmpty() ? QStringLiteral("127.0.0.1") : req.header(QStringLiteral("host"));
    const QString base = QStringLiteral("http://") + host;
    QJsonArray list;
    const char* titles[] = {"春季哮喘防护指南", "峰流速仪使用方法", "哮喘康复计划"};
    for (int i = 0; i < 3; ++i)
        list.append(QJsonObject{{QStringLiteral("mediaUrl"), base + QStringLiteral("/pages/home/banner%1.png").arg(i + 1)},
                                {QStringLiteral("title"), QString::fromUtf8(titles[i])},
                                {QStringLiteral("detailUrl"), base + QStringLiteral("/pages/home/banner%1.html").arg(i + 1)}});
    list.append(QJsonObject{{QStringLiteral("mediaUrl"), base + QStringLiteral("/pages/home/banner4.png")},
                            {QStringLiteral("title"), QStringLiteral("找医生")},
                            {QStringLiteral("detailUrl"), QStringLiteral("ksqxnimb://open?scene=doctor&action=doctorList&disease=%E8%82%BA%E7%82%8E")}});
    return list;
}

Reply homeUser(const Request& req, Context& ctx) {
    QJsonObject data{
        {QStringLiteral("asthmaSickId"), QStringLiteral("1001")},   // the encyclopedia's asthma entry
        {QStringLiteral("actUrl"), QStringLiteral("/pages/home/act.html")},
        {QStringLiteral("promotionPageTopList"), homeBanners(req)},
        {QStringLiteral("weatherDigestInfo"), weatherDigest(req, ctx)},
        {QStringLiteral("login"), !ctx.userId.isEmpty()},
    };
    if (ctx.userId.isEmpty()) return Reply::ok(data);

    const QJsonObject profile = ctx.db.user(ctx.userId).value_or(QJsonObject());
    const QString today = homeNow(ctx).date().toString(Qt::ISODate);
    // Plan.
    const auto plans = ctx.db.listRecords(ctx.userId, kind::healthPlan, 0, 1);
    const bool service = !plans.empty();
    data.insert(QStringLiteral("asthmaService"), service);
    if (service) {
        QJsonObject plan = plans.front();
        data.insert(QStringLiteral("planControlGraphsInfos"), plan.value(QStringLiteral("controlGraphs")).toArray());
        plan.remove(QStringLiteral("controlGraphs"));
        // Today's task progress is the day's reports, as the task screen counts them.
        const auto [finished, planned] = plan_tasks::todayCounts(ctx);
        plan.insert(QStringLiteral("finishPlanNum"), finished);
        plan.insert(QStringLiteral("planNum"), planned);
        // The plan's instructions page ("使用说明"), served here.
        if (plan.value(QStringLiteral("recoveryPlanHelp")).toString().isEmpty())
            plan.insert(QStringLiteral("recoveryPlanHelp"), ctx.server.baseUrl() + QStringLiteral("/pages/plan/plan_help.html"));
        data.insert(QStringLiteral("userRecoveryPlan"), plan);
    }
    // PEF: the last reading measured (by its day and clock time), not the last one entered: a
    // reading added afterwards for an earlier day does not replace today's.
    std::optional<QJsonObject> lastPef;
    QString lastMoment;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::pef, 0, -1, false)) {
        const QString moment = r.value(QStringLiteral("day")).toString() + QLatin1Char(' ') + r.value(QStringLiteral("date")).toString();
        if (!lastPef || moment >= lastMoment) {   // the later entered of two at the same moment
            lastPef = r;
            lastMoment = moment;
        }
    }
    if (lastPef) {
        data.insert(QStringLiteral("lastMeasurePEF"), lastPef->value(QStringLiteral("estimatePEF")).toInteger());
        data.insert(QStringLiteral("pefAccidentLevel"), lastPef->value(QStringLiteral("level")).toString());
    }
    data.insert(QStringLiteral("initPEF"), param::flag(profile.value(QStringLiteral("pefInit"))));
    // Medicine, symptoms, check-in, assessment.
    data.insert(QStringLiteral("tokenMedicineCountDown"), medicineCountdown(ctx, profile));
    QString symptom;
    for (const QJsonObject& s : ctx.db.listRecords(ctx.userId, kind::symptom, 0, 20)) {
        if (s.value(QStringLiteral("day")).toString() != today) continue;
        symptom = s.value(QStringLiteral("level")).toString();
        if (symptom.isEmpty()) symptom = QStringLiteral("有");
        break;
    }
    data.insert(QStringLiteral("symptom"), symptom);
    bool signedToday = false;
    for (const QJsonObject& c : ctx.db.listRecords(ctx.userId, kind::planCheckIn, 0, 5))
        if (c.value(QStringLiteral("day")).toString() == today) signedToday = true;
    data.insert(QStringLiteral("currentDaySign"), signedToday);
    data.insert(QStringLiteral("actTest"), basicAssessmentDone(ctx, profile));
    data.insert(QStringLiteral("initBaseInfo"), param::flag(profile.value(QStringLiteral("initBaseInfo"))));
    const QJsonObject last = profile.value(QStringLiteral("lastAsthmaOrder")).toObject();
    if (!service && !last.isEmpty()) {
        data.insert(QStringLiteral("lastAsthmaOrderId"), last.value(QStringLiteral("orderId")));
        data.insert(QStringLiteral("lastAsthmaDoctorId"), last.value(QStringLiteral("doctorId")));
        data.insert(QStringLiteral("lastAsthmaDoctorName"), last.value(QStringLiteral("doctorName")));
    }
    return Reply::ok(data);
}

Registration queryUserHome("GET", "/ks-api/home/user", Auth::None, homeUser);

Registration actExamUrl("GET", "/ks-api/home/actExamUrl", Auth::None, [](const Request& req, Context&) {
    const QString host = req.header(QStringLiteral("host")).isEmpty() ? QStringLiteral("127.0.0.1") : req.header(QStringLiteral("host"));
    return Reply::ok(QStringLiteral("http://%1/pages/home/act.html").arg(host));
});

Registration uploadYesterdayStepCount("PUT", "/ks-api/recovery/asthmaPlanDailyData/step", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    // A step count is a whole number of steps, never below zero.
    const QJsonValue step = p.value(QStringLiteral("step"));
    if (!step.isDouble() || step.toDouble() < 0 || step.toDouble() != double(step.toInteger()))
        return Reply::fail(codes::kBadRequest, QStringLiteral("步数有误"));
    ctx.db.saveRecord(ctx.userId, kind::step,
                      QJsonObject{{QStringLiteral("day"), homeNow(ctx).date().addDays(-1).toString(Qt::ISODate)},
                                  {QStringLiteral("step"), p.value(QStringLiteral("step")).toInteger()},
                                  {QStringLiteral("recoveryPlanStreamFormId"), p.value(QStringLiteral("recoveryPlanStreamFormId")).toString()}});
    return Reply::ok();
});

} // namespace
} // namespace sandbox
