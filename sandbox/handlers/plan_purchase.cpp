// Buying a rehabilitation plan of a doctor (service classes 12 year, 13 quarter) or of a doctor
// team (14 year, 15 quarter). The offer ("/recovery/rehabilitation_service_info") names each plan
// with its price; an order ("/recovery/rehabilitation_order") is booked unpaid in the order book
// (pay_orders.cpp) for a "rehabilitationPending" record of the user, and only its payment makes the
// plan the user's running plan: one "rehabilitation" record per user, a new plan replaces the old,
// and one "healthPlan" record, the plan as the home record shows it.
// Teams are those of doctor_search.cpp; their page lists the plans as "mainServicePrices". Each offer
// carries its description page (seed/pages/plan/).
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace sandbox {
namespace pay_orders {
QJsonObject bookPlanOrder(Context& ctx, const QJsonObject& doctor, const QString& teamId, const QString& teamName,
                          int serviceClass, double price, double originalPrice, const QString& goodsName,
                          const QString& businessDataId);
}
namespace plan_purchase {
QJsonArray teamPlanPrices(const QString& teamId);
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
namespace {

struct Plan { int serviceClass; const char* name; double price, original; };
// Doctors' plans, then teams' plans.
constexpr Plan kPlans[] = {{12, "康复计划(年)", 999, 1200}, {13, "康复计划(季)", 299, 400},
                           {14, "康复计划(年)", 999, 1200}, {15, "康复计划(季)", 299, 400}};

struct Team { const char* id; const char* name; };
constexpr Team kTeams[] = {{"team-1", "哮喘管理团队"}, {"team-2", "儿童呼吸团队"}};

const Plan* planOf(int serviceClass, bool team) {
    for (const Plan& p : kPlans)
        if (p.serviceClass == serviceClass && (p.serviceClass >= 14) == team) return &p;
    return nullptr;
}

QString teamName(const QString& id) {
    for (const Team& t : kTeams)
        if (id == QLatin1String(t.id)) return QString::fromUtf8(t.name);
    return {};
}

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

// An offer names the class a doctor sells it under and the class a team sells the same plan under,
// and its description page.
QJsonObject offer(const Plan& p, Context& ctx) {
    const int doctorClass = p.serviceClass >= 14 ? p.serviceClass - 2 : p.serviceClass;
    return QJsonObject{{QStringLiteral("serviceClass"), doctorClass}, {QStringLiteral("doctorTeamServiceClass"), doctorClass + 2},
                       {QStringLiteral("serviceName"), QString::fromUtf8(p.name)},
                       {QStringLiteral("discountPrices"), QString::number(p.price)},
                       {QStringLiteral("descUrl"), ctx.server.baseUrl() + QStringLiteral("/pages/plan/rehabilitation.html")}};
}

Registration rehabilitationServiceInfo("GET", "/ks-api/recovery/rehabilitation_service_info", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString doctorId = param::trimmedText(p, "doctorId"), teamId = param::trimmedText(p, "doctorTeamId");
    if (!doctorId.isEmpty() && !ctx.db.record(QString(), kind::doctor, doctorId)) return refuse(QStringLiteral("医生不存在"));
    if (doctorId.isEmpty() && !teamId.isEmpty() && teamName(teamId).isEmpty()) return refuse(QStringLiteral("团队不存在"));
    const bool team = doctorId.isEmpty() && !teamId.isEmpty();
    QJsonArray infos;
    for (const Plan& plan : kPlans)
        if ((plan.serviceClass >= 14) == team) infos.append(offer(plan, ctx));
    return Reply::ok(QJsonObject{{QStringLiteral("infos"), infos}});
});

Registration rehabilitationOrder("POST", "/ks-api/recovery/rehabilitation_order", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString doctorId = param::trimmedText(p, "doctorId"), teamId = param::trimmedText(p, "doctorTeamId");
    if (doctorId.isEmpty() && teamId.isEmpty()) return refuse(QStringLiteral("请选择医生或团队"));
    const bool team = doctorId.isEmpty();
    std::optional<QJsonObject> doctor;
    if (!team) {
        doctor = ctx.db.record(QString(), kind::doctor, doctorId);
        if (!doctor) return refuse(QStringLiteral("医生不存在"));
    } else if (teamName(teamId).isEmpty()) {
        return refuse(QStringLiteral("团队不存在"));
    }
    bool numeric = false;
    const int asked = param::trimmedText(p, "serviceClass").toInt(&numeric);
    const Plan* plan = planOf(numeric && asked > 0 ? asked : (team ? 14 : 12), team);
    if (!plan) return refuse(QStringLiteral("服务不存在"));
    const QString now = ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString pendingId = ctx.db.saveRecord(ctx.userId, kind::rehabilitationPending, QJsonObject{
        {QStringLiteral("doctorId"), team ? QString() : doctorId}, {QStringLiteral("doctorTeamId"), team ? teamId : QString()},
        {QStringLiteral("serviceClass"), plan->serviceClass}, {QStringLiteral("createTime"), now}}, QStringLiteral("pendingId"));
    if (pendingId.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("定制失败"));
    const QJsonObject booked = pay_orders::bookPlanOrder(ctx, doctor.value_or(QJsonObject()), team ? teamId : QString(),
                                                         team ? teamName(teamId) : QString(), plan->serviceClass, plan->price,
                                                         plan->original, QString::fromUtf8(plan->name), QStringLiteral("plan-") + pendingId);
    return Reply::ok(QJsonObject{{QStringLiteral("createOrder"), booked}});
});

} // namespace

QJsonArray teamPlanPrices(const QString& teamId) {
    QJsonArray out;
    if (teamName(teamId).isEmpty()) return out;
    for (const Plan& p : kPlans) {
        if (p.serviceClass < 14) continue;
        out.append(QJsonObject{{QStringLiteral("doctorServicePriceId"), teamId + QLatin1Char('-') + QString::number(p.serviceClass)},
                               {QStringLiteral("serviceClass"), p.serviceClass}, {QStringLiteral("serviceName"), QString::fromUtf8(p.name)},
                               {QStringLiteral("price"), p.original}, {QStringLiteral("discountPrice"), p.price}});
    }
    return out;
}

// The order book's word that an order of the user was paid: the plan it bought becomes the user's
// running plan, once.
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId) {
    if (userId.isEmpty()) return;
    if (businessDataId.startsWith(QStringLiteral("asthma-"))) {   // the asthma management service (plan_feedback.cpp)
        ctx.db.updateRecord(userId, kind::planAsthmaOrder, businessDataId.mid(7), QJsonObject{{QStringLiteral("paid"), true}});
        return;
    }
    if (!businessDataId.startsWith(QStringLiteral("plan-"))) return;
    const QString pendingId = businessDataId.mid(5);
    const auto pending = ctx.db.record(userId, kind::rehabilitationPending, pendingId);
    if (!pending) return;
    ctx.db.transaction([&] {
        for (const QJsonObject& old : ctx.db.listRecords(userId, kind::rehabilitation))
            ctx.db.deleteRecord(userId, kind::rehabilitation, param::trimmedText(old, "orderId"));
        const QString id = ctx.db.saveRecord(userId, kind::rehabilitation, QJsonObject{
            {QStringLiteral("doctorId"), param::trimmedText(*pending, "doctorId")}, {QStringLiteral("doctorTeamId"), param::trimmedText(*pending, "doctorTeamId")},
            {QStringLiteral("serviceClass"), pending->value(QStringLiteral("serviceClass"))},
            {QStringLiteral("createTime"), param::trimmedText(*pending, "createTime")},
            // The service runs from the day it was paid.
            {QStringLiteral("paidTime"), ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}},
            QStringLiteral("orderId"));
        if (id.isEmpty()) return false;
        // The paid plan is the user's running plan on the home screen too (home_user.cpp), with the
        // doctor who runs it; the day's figures are computed there from the day's reports.
        const QString doctorId = param::trimmedText(*pending, "doctorId");
        const auto doctor = doctorId.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctor, doctorId);
        const QString doctorName = doctor ? param::trimmedText(*doctor, "name") : teamName(param::trimmedText(*pending, "doctorTeamId"));
        for (const QJsonObject& old : ctx.db.listRecords(userId, kind::healthPlan))
            ctx.db.deleteRecord(userId, kind::healthPlan, param::trimmedText(old, "homePlanId"));
        const QString home = ctx.db.saveRecord(userId, kind::healthPlan, QJsonObject{
            {QStringLiteral("planId"), QStringLiteral("plan-1")}, {QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("rp-1001")},
            {QStringLiteral("taskExist"), true}, {QStringLiteral("dayNo"), 1},
            {QStringLiteral("intelligenceCenter"), QJsonObject{{QStringLiteral("doctorId"), doctorId},
                                                               {QStringLiteral("doctorName"), doctorName},
                                                               {QStringLiteral("doctorHeadUrl"), doctor ? param::trimmedText(*doctor, "headUrl") : QString()}}}},
            QStringLiteral("homePlanId"));
        return !home.isEmpty() && ctx.db.deleteRecord(userId, kind::rehabilitationPending, pendingId);
    });
}

} // namespace plan_purchase
} // namespace sandbox
