// Buying a rehabilitation plan of a doctor (service classes 12 year, 13 quarter) or of a doctor
// team (14 year, 15 quarter; the plans and teams of plan_common.h), and the bought plan's service
// detail. The offer ("/recovery/rehabilitation_service_info") names each plan with its price; an
// order ("/recovery/rehabilitation_order") is booked unpaid in the order book (pay_orders.cpp) for
// a "rehabilitationPending" record of the user, and only its payment makes the plan the user's
// running plan (plan_purchase.cpp). Each offer carries its description page (seed/pages/plan/).
#include "plan_common.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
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
namespace pay_plans {
namespace {

using plan_common::kPlans;
using plan_common::Plan;
using plan_common::teamName;

const Plan* planOf(int serviceClass, bool team) {
    for (const Plan& p : kPlans)
        if (p.serviceClass == serviceClass && (p.serviceClass >= 14) == team) return &p;
    return nullptr;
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

// The bought service as its detail shows it, computed from the user's running plan (the paid
// "rehabilitation" record of plan_purchase.cpp): a year plan runs 365 days and a quarter plan 90
// from the day it was paid; the consultations used are the user's consultations with the plan's
// doctor since then, the assessments used the weeks of the service completed (the doctor assesses
// each finished week). A user without a running plan has no service detail.
Registration asthmaServiceDetail("GET", "/ks-api/user/order_detail", Auth::User, [](const Request&, Context& ctx) {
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
} // namespace pay_plans
} // namespace sandbox
