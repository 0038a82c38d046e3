// Health plans, second part: the plan's assessments and visit reports, the read receipt of a
// message-centre event, the asthma control test history (27 tests, paged), the daily health goals
// (kept per user and plan, record kind "planHealthTarget"), the asthma management service: its
// introduction, the trial order and the paid order ("type" 1, paid through the order book; the
// record "planAsthmaOrder" gets "paid" when it is), and the bought service's detail.
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>

namespace sandbox {
namespace pay_orders {
QJsonObject bookPlanOrder(Context& ctx, const QJsonObject& doctor, const QString& teamId, const QString& teamName,
                          int serviceClass, double price, double originalPrice, const QString& goodsName,
                          const QString& businessDataId);
}
namespace {

constexpr double kAsthmaServicePrice = 199;   // the introduction's "discountPrice"
constexpr int kActTests = 27;

QString fbParam(const Request& req, const char* key) { return req.json().value(QString::fromLatin1(key)).toString(); }

Registration fbAssessment("GET", "/ks-api/recovery/appraisal/user/detail", Auth::User, [](const Request& req, Context& ctx) {
    const QString id = fbParam(req, "planControlInfoId");
    if (id.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少评估编号"));
    const bool doctor = !id.startsWith(QLatin1String("sys"));
    const qint64 ms = ctx.server.now().toMSecsSinceEpoch();
    QJsonObject data{
        {QStringLiteral("assessmentTime"), QString::number(ms)},
        {QStringLiteral("date"), ctx.server.now().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("control"), QStringLiteral("1")},
        {QStringLiteral("clinicSeverity"), QStringLiteral("2")},
        {QStringLiteral("medicationAdvises"), QStringLiteral("继续规律使用吸入药物，外出随身携带急救药。")},
        {QStringLiteral("pefSituation"), QStringLiteral("2")},
        {QStringLiteral("subsequent"), doctor ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("taskAdjustmentRemark"), QStringLiteral("每日记录两次PEF")},
        {QStringLiteral("taskAdjustmentOptions"), QJsonArray{QJsonObject{
            {QStringLiteral("taskI"), QStringLiteral("t-pef")}, {QStringLiteral("taskName"), QStringLiteral("记录PEF")},
            {QStringLiteral("optionDetails"), QJsonArray{
                QJsonObject{{QStringLiteral("optionId"), QStringLiteral("o1")}, {QStringLiteral("optionName"), QStringLiteral("早晚各一次")}, {QStringLiteral("selected"), true}},
                QJsonObject{{QStringLiteral("optionId"), QStringLiteral("o2")}, {QStringLiteral("optionName"), QStringLiteral("每天一次")}, {QStringLiteral("selected"), false}}}}}}},
        {QStringLiteral("planDefineType"), doctor ? 2 : 1},
        {QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("rp-1001")},
        {QStringLiteral("serviceDoctorId"), doctor ? QStringLiteral("d-1") : QString()},
        {QStringLiteral("serviceDoctorName"), doctor ? QStringLiteral("王医生") : QString()},
    };
    return Reply::ok(data);
});

Registration fbOutpatient("GET", "/ks-api/outpatient/detail", Auth::User, [](const Request& req, Context& ctx) {
    if (fbParam(req, "outpatientStreamFormId").isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少就医编号"));
    return Reply::ok(QJsonObject{
        {QStringLiteral("assessmentControlInfo"), QStringLiteral("0")},
        {QStringLiteral("assessmentTime"), QString::number(ctx.server.now().toMSecsSinceEpoch())},
        {QStringLiteral("clinicSeverity"), QStringLiteral("1")},
        {QStringLiteral("medicationAdvises"), QStringLiteral("维持当前用药。")},
        {QStringLiteral("taskAdjustmentRemark"), QStringLiteral("无")},
        {QStringLiteral("serviceDoctorId"), QStringLiteral("d-1")},
        {QStringLiteral("serviceDoctorName"), QStringLiteral("王医生")},
        {QStringLiteral("receiverType"), 1},
    });
});

Registration fbActHistory("GET", "/ks-api/disease_self_test/actHistory", Auth::User, [](const Request& req, Context& ctx) {
    const int page = fbParam(req, "pageNo").toInt();
    const int size = fbParam(req, "pageSize").toInt();
    if (page < 1 || size < 1) return Reply::fail(codes::kBadRequest, QStringLiteral("分页参数有误"));
    QJsonArray list;
    const qint64 now = ctx.server.now().toMSecsSinceEpoch();
    for (int i = (page - 1) * size; i < std::min(kActTests, page * size); ++i) {
        const int mark = 10 + (i * 7) % 16;
        list.append(QJsonObject{{QStringLiteral("examTime"), double(now - qint64(i) * 7 * 24 * 3600 * 1000)},
                                {QStringLiteral("ctrlType"), mark >= 20 ? QStringLiteral("控制良好") : QStringLiteral("未控制")},
                                {QStringLiteral("examMark"), mark}, {QStringLiteral("finished"), i % 5 != 4}});
    }
    return Reply::ok(list);
});

QJsonArray fbOptions(const QStringList& names, const QString& chosen, const char* prefix) {
    QJsonArray out;
    for (int i = 0; i < names.size(); ++i) {
        const QString code = QString::fromLatin1(prefix) + QString::number(i + 1);
        out.append(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("name"), names.at(i)},
                               {QStringLiteral("select"), code == chosen}});
    }
    return out;
}

Registration fbTargetGet("GET", "/ks-api/recovery/target", Auth::User, [](const Request& req, Context& ctx) {
    const QString form = fbParam(req, "recoveryPlanStreamFormId");
    if (form.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少计划编号"));
    QString breath, sport, id = QStringLiteral("ht-") + form;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::planHealthTarget)) {
        if (r.value(QStringLiteral("recoveryPlanStreamFormId")).toString() != form) continue;
        breath = r.value(QStringLiteral("breathExerciseTarget")).toString();
        sport = r.value(QStringLiteral("sportTarget")).toString();
        break;
    }
    return Reply::ok(QJsonObject{
        {QStringLiteral("recoveryPlanStreamFormId"), form}, {QStringLiteral("healthTargetId"), id},
        {QStringLiteral("breathTargetOptionList"), fbOptions({QStringLiteral("5分钟"), QStringLiteral("10分钟"), QStringLiteral("15分钟")}, breath, "b")},
        {QStringLiteral("sportTargetOptionList"), fbOptions({QStringLiteral("20分钟"), QStringLiteral("30分钟"), QStringLiteral("45分钟")}, sport, "s")},
    });
});

Registration fbTargetPut("PUT", "/ks-api/recovery/target", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject body = req.json();
    const QString form = body.value(QStringLiteral("recoveryPlanStreamFormId")).toString();
    if (form.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少计划编号"));
    ctx.db.saveRecord(ctx.userId, kind::planHealthTarget, body);
    return Reply::ok();
});

Registration fbIntro("GET", "/ks-api/asthma/asthmaGuarderIntro", Auth::User, [](const Request& req, Context& ctx) {
    Q_UNUSED(req);
    return Reply::ok(QJsonObject{
        {QStringLiteral("canAffordAsthmaTrialService"), true}, {QStringLiteral("canUseAsthmaTrialService"), 1},
        {QStringLiteral("doctorHasTrialService"), true}, {QStringLiteral("ksCoinNeed"), 0},
        {QStringLiteral("pageUrl"), ctx.server.baseUrl() + QStringLiteral("/pages/plan/asthma_service.html")},
        {QStringLiteral("serviceClass"), 1}, {QStringLiteral("discountPrice"), kAsthmaServicePrice},
        {QStringLiteral("doctorServicePriceId"), QStringLiteral("price-1")},
    });
});

Registration fbTrialOrder("POST", "/ks-api/recovery/asthma_order", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject body = req.json();
    const QString id = ctx.db.saveRecord(ctx.userId, kind::planAsthmaOrder, body);
    // The paid version ("type" 1) is an order of the order book at the service's price, to be paid.
    if (body.value(QStringLiteral("type")).toVariant().toInt() == 1) {
        const QString doctorId = body.value(QStringLiteral("doctorId")).toVariant().toString();
        const auto doctor = doctorId.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctor, doctorId);
        const QJsonObject order = pay_orders::bookPlanOrder(ctx, doctor.value_or(QJsonObject()),
                                                            body.value(QStringLiteral("doctorTeamId")).toVariant().toString(), QString(), 1,
                                                            kAsthmaServicePrice, kAsthmaServicePrice, QStringLiteral("哮喘管理服务"),
                                                            QStringLiteral("asthma-") + id);
        return Reply::ok(QJsonObject{{QStringLiteral("needPay"), 1}, {QStringLiteral("createOrder"), order}});
    }
    return Reply::ok(QJsonObject{{QStringLiteral("needPay"), 0},
                                 {QStringLiteral("createOrder"), QJsonObject{{QStringLiteral("orderGroupId"), QStringLiteral("og-") + id},
                                                                             {QStringLiteral("orderGroupNo"), QStringLiteral("NO") + id},
                                                                             {QStringLiteral("price"), 0}, {QStringLiteral("ksCoin"), 0}}}});
});

// The bought service as its detail shows it, computed from the user's running plan (the paid
// "rehabilitation" record of plan_purchase.cpp): a year plan runs 365 days and a quarter plan 90
// from the day it was paid; the consultations used are the user's consultations with the plan's
// doctor since then, the assessments used the weeks of the service completed (the doctor assesses
// each finished week). A user without a running plan has no service detail.
Registration fbServiceDetail("GET", "/ks-api/user/order_detail", Auth::User, [](const Request&, Context& ctx) {
    const auto bought = ctx.db.listRecords(ctx.userId, kind::rehabilitation, 0, 1);
    if (bought.empty()) return Reply::fail(codes::kBadRequest, QStringLiteral("您还没有购买服务"));
    const QJsonObject plan = bought.front();
    QString paid = plan.value(QStringLiteral("paidTime")).toString();
    if (paid.isEmpty()) paid = plan.value(QStringLiteral("createTime")).toString();
    const QDate today = ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).date();
    QDate start = QDate::fromString(paid.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!start.isValid()) start = today;
    const int serviceClass = plan.value(QStringLiteral("serviceClass")).toVariant().toInt();
    const bool year = serviceClass == 12 || serviceClass == 14;
    const qint64 totalDay = year ? 365 : 90;
    const QDate end = start.addDays(totalDay - 1);
    const qint64 day = std::clamp<qint64>(start.daysTo(today) + 1, 1, totalDay);

    const QString doctorId = plan.value(QStringLiteral("doctorId")).toVariant().toString();
    const auto doctor = doctorId.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctor, doctorId);
    QString doctorName = doctor ? doctor->value(QStringLiteral("name")).toString() : QString();
    const auto homePlans = ctx.db.listRecords(ctx.userId, kind::healthPlan, 0, 1);
    if (doctorName.isEmpty() && !homePlans.empty())   // a team's plan: the team as the home record names it
        doctorName = homePlans.front().value(QStringLiteral("intelligenceCenter")).toObject().value(QStringLiteral("doctorName")).toString();
    qint64 consultations = 0;
    if (!doctorId.isEmpty()) {
        const QString since = start.toString(QStringLiteral("yyyy-MM-dd"));
        for (const QJsonObject& q : ctx.db.listRecords(ctx.userId, kind::inquiry, 0, -1, false))
            if (q.value(QStringLiteral("doctorId")).toVariant().toString() == doctorId
                && q.value(QStringLiteral("createTime")).toString().left(10) >= since)
                ++consultations;
    }
    const qint64 weeks = totalDay / 7, weeksDone = std::min<qint64>(weeks, (day - 1) / 7);
    return Reply::ok(QJsonObject{
        {QStringLiteral("day"), day}, {QStringLiteral("totalDay"), totalDay},
        {QStringLiteral("doctorName"), doctorName},
        {QStringLiteral("doctorHeadUrl"), doctor ? doctor->value(QStringLiteral("headUrl")).toString() : QString()},
        {QStringLiteral("startTime"), start.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("endTime"), end.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("useDetails"), QJsonArray{
            QJsonObject{{QStringLiteral("serviceName"), QStringLiteral("图文问诊")}, {QStringLiteral("totalTimes"), year ? 24 : 6},
                        {QStringLiteral("usedTimes"), consultations}},
            QJsonObject{{QStringLiteral("serviceName"), QStringLiteral("病情评估")}, {QStringLiteral("totalTimes"), weeks},
                        {QStringLiteral("usedTimes"), weeksDone}}}},
    });
});

} // namespace
} // namespace sandbox
