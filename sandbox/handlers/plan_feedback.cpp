// Health plans, second part: the plan's assessments and visit reports, the read receipt of a
// message-centre event, the asthma control test history (the user's stored control tests, paged), the daily health goals
// (kept per user and plan, record kind "planHealthTarget"), the asthma management service: its
// introduction, the trial order and the paid order ("type" 1, paid through the order book; the
// record "planAsthmaOrder" gets "paid" when it is). The bought service's detail is in pay_plans.cpp.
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
const char* const kActTestId = "1";   // the control test of the self-test list

QString fbParam(const Request& req, const char* key) { return req.json().value(QString::fromLatin1(key)).toString(); }

// An assessment of the user's plan, as its doctor stored it (the doctor-side debug page
// "doctor_assessment"); another user's or an unknown one is refused.
Registration assessmentDetail("GET", "/ks-api/recovery/appraisal/user/detail", Auth::User, [](const Request& req, Context& ctx) {
    const QString id = fbParam(req, "planControlInfoId");
    if (id.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少评估编号"));
    const auto stored = ctx.db.record(ctx.userId, kind::planAssessment, id);
    if (!stored) return Reply::fail(codes::kBadRequest, QStringLiteral("评估不存在"));
    QJsonObject data = *stored;
    data.remove(QStringLiteral("planControlInfoId"));
    return Reply::ok(data);
});

// The report of one of the user's quality-care visits (an "outpatientApply" record of
// followup_service.cpp): its doctor, its time and, once the doctor wrote it, his report ("report":
// control, severity, advice, remark); a visit without a report answers those empty.
Registration outpatientDetail("GET", "/ks-api/outpatient/detail", Auth::User, [](const Request& req, Context& ctx) {
    const QString id = fbParam(req, "outpatientStreamFormId");
    if (id.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少就医编号"));
    const auto visit = ctx.db.record(ctx.userId, kind::outpatientApply, id);
    if (!visit) return Reply::fail(codes::kBadRequest, QStringLiteral("就医记录不存在"));
    const QJsonObject report = visit->value(QStringLiteral("report")).toObject();
    const QDateTime created = QDateTime::fromString(visit->value(QStringLiteral("createTime")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime at = created.isValid() ? QDateTime(created.date(), created.time(), QTimeZone("Asia/Shanghai")) : ctx.server.now();
    const int receiverType = visit->value(QStringLiteral("receiverType")).toVariant().toInt();
    return Reply::ok(QJsonObject{
        {QStringLiteral("assessmentControlInfo"), report.value(QStringLiteral("control")).toString()},
        {QStringLiteral("assessmentTime"), QString::number(at.toMSecsSinceEpoch())},
        {QStringLiteral("clinicSeverity"), report.value(QStringLiteral("clinicSeverity")).toString()},
        {QStringLiteral("medicationAdvises"), report.value(QStringLiteral("medicationAdvises")).toString()},
        {QStringLiteral("taskAdjustmentRemark"), report.value(QStringLiteral("taskAdjustmentRemark")).toString()},
        {QStringLiteral("serviceDoctorId"), receiverType == 1 ? visit->value(QStringLiteral("receiverId")).toVariant().toString() : QString()},
        {QStringLiteral("serviceDoctorName"), visit->value(QStringLiteral("receiverName")).toString()},
        {QStringLiteral("receiverType"), receiverType},
    });
});

// The control test's history: the user's own stored results of the control test (self-test "1"),
// newest first, each with the time, score and verdict stored when it was sent.
Registration actHistory("GET", "/ks-api/disease_self_test/actHistory", Auth::User, [](const Request& req, Context& ctx) {
    const int page = fbParam(req, "pageNo").toInt();
    const int size = fbParam(req, "pageSize").toInt();
    if (page < 1 || size < 1 || size > 100) return Reply::fail(codes::kBadRequest, QStringLiteral("分页参数有误"));
    std::vector<QJsonObject> tests;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::selfTestResult))
        if (r.value(QStringLiteral("selfExamInfoId")).toString() == QLatin1String(kActTestId)
            && r.contains(QStringLiteral("examTime")))
            tests.push_back(r);
    // Made in order of sending; a stored time decides where two records disagree.
    std::stable_sort(tests.begin(), tests.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("examTime")).toDouble() > b.value(QStringLiteral("examTime")).toDouble();
    });
    QJsonArray list;
    const qint64 first = qint64(page - 1) * size;
    for (qint64 i = first; i < std::min<qint64>(qint64(tests.size()), first + size); ++i) {
        const QJsonObject& t = tests[size_t(i)];
        list.append(QJsonObject{{QStringLiteral("examTime"), t.value(QStringLiteral("examTime")).toDouble()},
                                {QStringLiteral("ctrlType"), t.value(QStringLiteral("ctrlType")).toString()},
                                {QStringLiteral("examMark"), t.value(QStringLiteral("examMark")).toString().toInt()},
                                {QStringLiteral("finished"), true}});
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

Registration queryTarget("GET", "/ks-api/recovery/target", Auth::User, [](const Request& req, Context& ctx) {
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

Registration saveTarget("PUT", "/ks-api/recovery/target", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject body = req.json();
    const QString form = body.value(QStringLiteral("recoveryPlanStreamFormId")).toString();
    if (form.isEmpty()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少计划编号"));
    // The plan's one target: a save replaces what was stored for it.
    const bool saved = ctx.db.transaction([&] {
        return ctx.db.exec(QStringLiteral("DELETE FROM records WHERE user_id = ? AND kind = ?"
                                          " AND json_extract(json, '$.recoveryPlanStreamFormId') = ?"),
                           {ctx.userId, kind::planHealthTarget, form})
               && !ctx.db.saveRecord(ctx.userId, kind::planHealthTarget, body).isEmpty();
    });
    if (!saved) return Reply::fail(codes::kServerError, QStringLiteral("保存失败"));
    return Reply::ok();
});

Registration asthmaGuarderIntro("GET", "/ks-api/asthma/asthmaGuarderIntro", Auth::User, [](const Request& req, Context& ctx) {
    Q_UNUSED(req);
    return Reply::ok(QJsonObject{
        {QStringLiteral("canAffordAsthmaTrialService"), true}, {QStringLiteral("canUseAsthmaTrialService"), 1},
        {QStringLiteral("doctorHasTrialService"), true}, {QStringLiteral("ksCoinNeed"), 0},
        {QStringLiteral("pageUrl"), ctx.server.baseUrl() + QStringLiteral("/pages/plan/asthma_service.html")},
        {QStringLiteral("serviceClass"), 1}, {QStringLiteral("discountPrice"), kAsthmaServicePrice},
        {QStringLiteral("doctorServicePriceId"), QStringLiteral("price-1")},
    });
});

Registration asthmaOrder("POST", "/ks-api/recovery/asthma_order", Auth::User, [](const Request& req, Context& ctx) {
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

} // namespace

namespace act_history {

// What a sent self-test result is stored with: the server's time of receipt and, for the control
// test, the verdict of its score as the test page words it (25 full control, 20 to 24 good, below
// 20 not controlled).
void stampResult(Context& ctx, QJsonObject& result) {
    result.insert(QStringLiteral("examTime"), double(ctx.server.now().toMSecsSinceEpoch()));
    if (result.value(QStringLiteral("selfExamInfoId")).toString() != QLatin1String(kActTestId)) return;
    const int mark = result.value(QStringLiteral("examMark")).toString().toInt();
    result.insert(QStringLiteral("ctrlType"), mark >= 25   ? QStringLiteral("完全控制")
                                              : mark >= 20 ? QStringLiteral("良好控制")
                                                           : QStringLiteral("未控制"));
}

} // namespace act_history
} // namespace sandbox
