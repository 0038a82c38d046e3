// A bought rehabilitation plan (the plans and teams of plan_common.h; offered and ordered in
// pay_plans.cpp): the order book's word that its order (of a "rehabilitationPending" record of the
// user) was paid makes the plan the user's running plan: one "rehabilitation" record per user, a
// new plan replaces the old, and one "healthPlan" record, the plan as the home record shows it.
// Teams are those of doctor_search.cpp; their page lists the plans as "mainServicePrices".
#include "plan_common.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

namespace sandbox {
namespace plan_purchase {
QJsonArray teamPlanPrices(const QString& teamId);
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);

using plan_common::kPlans;
using plan_common::Plan;
using plan_common::teamName;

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
