// Debug pages that play a doctor's side for a user, beside "/ks-api/debug/doctor_write": the doctor
// starts a help request, sends his weekly assessment of a plan member, invites the user to an
// offline consultation, books an add-on appointment for the user or gives the user a service package. Each stores what the user's screens load and
// tells the user's message centre through a conversation event and a push delivery, as the
// platform does.
//
// Common parameters: "mobile" (the user; the demo user when absent), "doctorId" (a seeded doctor;
// the first one when absent), "content" (the doctor's words; a default text when absent).
// Loopback peers only, by a POST that carries the server's debug key (DebugAction).
#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

namespace sandbox::debug_doctor_side {
namespace {

constexpr int kMaxContent = 2000;
constexpr qint64 kDayMs = 24 * 3600 * 1000;

QString newId(const char* prefix) {
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

QTimeZone serverZone() { return QTimeZone("Asia/Shanghai"); }

// The user and the doctor a page acts for, or the refusal to answer.
struct Parties {
    QString userId;
    QJsonObject user;
    QJsonObject doctor;
    QString content;
};

std::optional<Parties> partiesOf(const Request& r, Context& ctx, const QString& defaultContent, Reply* refusal) {
    QString mobile = r.query.queryItemValue(QStringLiteral("mobile"), QUrl::FullyDecoded).trimmed();
    if (mobile.isEmpty()) mobile = QStringLiteral("13800000000");
    Parties p;
    p.userId = ctx.db.userIdForMobile(mobile);
    const auto user = p.userId.isEmpty() ? std::nullopt : ctx.db.user(p.userId);
    if (!user) {
        *refusal = refuse(QStringLiteral("用户不存在"));
        return std::nullopt;
    }
    p.user = *user;
    const QString doctorId = r.query.queryItemValue(QStringLiteral("doctorId"), QUrl::FullyDecoded).trimmed();
    std::optional<QJsonObject> doctor;
    if (doctorId.isEmpty()) {
        const auto all = ctx.db.listRecords(QString(), kind::doctor, 0, 1, false);
        if (!all.empty()) doctor = all.front();
    } else {
        doctor = ctx.db.record(QString(), kind::doctor, doctorId);
    }
    if (!doctor) {
        *refusal = refuse(QStringLiteral("医生不存在"));
        return std::nullopt;
    }
    p.doctor = *doctor;
    p.content = r.query.queryItemValue(QStringLiteral("content"), QUrl::FullyDecoded).trimmed().left(kMaxContent);
    if (p.content.isEmpty()) p.content = defaultContent;
    Context userCtx{ctx.server, ctx.db, p.userId};
    chatstate::seedUser(userCtx);
    return p;
}

QString doctorName(const Parties& p) { return p.doctor.value(QStringLiteral("name")).toString(); }
QString userName(const Parties& p) {
    const QString name = p.user.value(QStringLiteral("realName")).toString();
    return name.isEmpty() ? p.user.value(QStringLiteral("mobile")).toString() : name;
}

// The conversation event of the user's message centre and its push delivery ("session": the app
// stores the event and confirms it). A first message of the doctor's (`message`, optional) goes
// with it, undelivered, as the message centre's messages do: it counts as unread until the user
// reads it.
QJsonObject tellEvent(Context& ctx, const Parties& p, const QString& sessionId, int type, int status, const QString& content,
                      const QJsonObject& message = {}) {
    const qint64 now = chatstate::nowMs(ctx);
    QJsonObject s{{QStringLiteral("sessionId"), sessionId},
                  {QStringLiteral("sessionType"), type},
                  {QStringLiteral("sessionStatus"), status},
                  {QStringLiteral("senderId"), param::text(p.doctor, "doctorId")},
                  {QStringLiteral("senderName"), doctorName(p)},
                  {QStringLiteral("senderHeadUrl"), p.doctor.value(QStringLiteral("headUrl")).toString()},
                  {QStringLiteral("title"), doctorName(p)},
                  {QStringLiteral("content"), content},
                  {QStringLiteral("serviceDoctorId"), param::text(p.doctor, "doctorId")},
                  {QStringLiteral("serviceDoctorName"), doctorName(p)},
                  {QStringLiteral("unReceiveNum"), message.isEmpty() ? 1 : 0},   // a message counts itself
                  {QStringLiteral("lastModifyTime"), now}};
    if (const auto old = chatstate::session(ctx.db, p.userId, sessionId))
        s.insert(QStringLiteral("lastModifyTime"), std::max(now, old->value(QStringLiteral("lastModifyTime")).toInteger() + 1));
    chatstate::saveSession(ctx.db, p.userId, s);
    if (!message.isEmpty()) {
        Context userCtx{ctx.server, ctx.db, p.userId};
        chatstate::storeMessage(userCtx, p.userId, message, false);
        s = chatstate::session(ctx.db, p.userId, sessionId).value_or(s);
    }
    QJsonObject pushed = s;
    const QJsonArray pending = chatstate::undelivered(ctx.db, p.userId, sessionId);
    if (!pending.isEmpty()) pushed.insert(QStringLiteral("detailDTOList"), pending);
    chatstate::queuePush(ctx, p.userId,
                         QJsonObject{{QStringLiteral("content_type"), compact(QJsonObject{{QStringLiteral("type"), QStringLiteral("session")}})},
                                     {QStringLiteral("extras"), QJsonObject{{QStringLiteral("content"), compact(pushed)}}}});
    return s;
}

// A plain notice of the system messages (the message centre's "系统消息" conversation), with its push.
QJsonObject tellSystemMessage(Context& ctx, const Parties& p, const QString& title, const QString& content) {
    const qint64 now = chatstate::nowMs(ctx);
    const QJsonObject m{{QStringLiteral("sysMsgId"), newId("sm-")},
                        {QStringLiteral("sysMsgTitle"), title},
                        {QStringLiteral("sysMsgContent"), content},
                        {QStringLiteral("sendTime"), chatstate::sendTimeText(ctx, now)},
                        {QStringLiteral("senderName"), doctorName(p)},
                        {QStringLiteral("senderHeadUrl"), p.doctor.value(QStringLiteral("headUrl")).toString()},
                        {QStringLiteral("msgType"), 1},
                        {QStringLiteral("status"), QStringLiteral("-1")},
                        {QStringLiteral("lastModifyTime"), now}};
    ctx.db.exec(QStringLiteral("INSERT OR REPLACE INTO chat_sys_msgs (user_id, sys_msg_id, json, last_modify) VALUES (?,?,?,?)"),
                {p.userId, m.value(QStringLiteral("sysMsgId")).toString(), m, now});
    std::optional<QJsonObject> s;
    for (const QJsonObject& one : chatstate::sessions(ctx.db, p.userId, 0, true))
        if (one.value(QStringLiteral("sessionType")).toInteger() == 5) s = one;
    QJsonObject sys = s.value_or(QJsonObject{{QStringLiteral("sessionId"), QStringLiteral("sys-") + p.userId},
                                             {QStringLiteral("sessionType"), 5}, {QStringLiteral("sessionStatus"), 1},
                                             {QStringLiteral("senderName"), QStringLiteral("系统消息")},
                                             {QStringLiteral("title"), QStringLiteral("系统消息")}});
    sys.insert(QStringLiteral("content"), content);
    sys.insert(QStringLiteral("lastModifyTime"), std::max(now, sys.value(QStringLiteral("lastModifyTime")).toInteger() + 1));
    sys.insert(QStringLiteral("unReceiveNum"), sys.value(QStringLiteral("unReceiveNum")).toInteger() + 1);
    sys.remove(QStringLiteral("operationType"));
    chatstate::saveSession(ctx.db, p.userId, sys);
    chatstate::queuePush(ctx, p.userId,
                         QJsonObject{{QStringLiteral("content_type"), compact(QJsonObject{{QStringLiteral("type"), QStringLiteral("system")}})},
                                     {QStringLiteral("extras"), QJsonObject{{QStringLiteral("content"), compact(sys)}}}});
    return m;
}

// The doctor opens a help conversation with the user: a running help request of a day (event 12).
Reply doctorHelp(const Request& r, Context& ctx) {
    Reply refusal;
    const auto p = partiesOf(r, ctx, QStringLiteral("看到您最近的峰流速偏低，有什么不适可以在这里告诉我。"), &refusal);
    if (!p) return refusal;
    const QString recordId = newId("help-");
    const qint64 now = chatstate::nowMs(ctx);
    // A help request belongs to the user's health plan: the plan the profile names, else one of its own.
    QString plan = p->user.value(QStringLiteral("recoveryPlanStreamFormId")).toString();
    if (plan.isEmpty()) plan = QStringLiteral("plan-") + recordId;
    ctx.db.saveRecord(p->userId, kind::askForHelp,
                      QJsonObject{{QStringLiteral("recordId"), recordId}, {QStringLiteral("surplusTimes"), 1},
                                  {QStringLiteral("recoveryPlanStreamFormId"), plan},
                                  {QStringLiteral("endsAt"), double(now + kDayMs)},
                                  {QStringLiteral("doctorId"), param::text(p->doctor, "doctorId")},
                                  {QStringLiteral("doctorName"), doctorName(*p)}});
    // His first words are a message of the conversation, unread until the user opens it.
    const QJsonObject first{{QStringLiteral("id"), newId("m")}, {QStringLiteral("recordId"), recordId},
                            {QStringLiteral("senderId"), param::text(p->doctor, "doctorId")},
                            {QStringLiteral("senderName"), doctorName(*p)},
                            {QStringLiteral("senderPhotoUrl"), p->doctor.value(QStringLiteral("headUrl")).toString()},
                            {QStringLiteral("receiverId"), p->userId},
                            {QStringLiteral("content"), p->content}, {QStringLiteral("contentType"), 0},
                            {QStringLiteral("recordType"), 7}, {QStringLiteral("sendDate"), now},
                            {QStringLiteral("sendTime"), chatstate::sendTimeText(ctx, now)},
                            {QStringLiteral("readFlag"), 0}};
    return Reply::ok(tellEvent(ctx, *p, recordId, 12, 1, p->content, first));
}

// The doctor invites the user to an offline consultation at his hospital a week ahead (event 4).
Reply doctorOfflineConsultation(const Request& r, Context& ctx) {
    Reply refusal;
    const auto p = partiesOf(r, ctx, QStringLiteral("建议您来医院面诊，复查肺功能。"), &refusal);
    if (!p) return refusal;
    const QDate day = ctx.server.now().toTimeZone(serverZone()).date().addDays(7);
    const QString id = ctx.db.saveRecord(QString(), kind::offlineConsultation, QJsonObject{
        {QStringLiteral("ownerUserId"), p->userId},
        {QStringLiteral("invitedExpertId"), param::text(p->doctor, "doctorId")},
        {QStringLiteral("invitedExpertName"), doctorName(*p)},
        {QStringLiteral("pubUserName"), userName(*p)},
        {QStringLiteral("recommendDoctorId"), param::text(p->doctor, "doctorId")},
        {QStringLiteral("recommendDoctorName"), doctorName(*p)},
        {QStringLiteral("expertTime"), day.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("consultationAddress"), p->doctor.value(QStringLiteral("hospitalName")).toString()},
        {QStringLiteral("userRemarks"), QJsonObject{{QStringLiteral("backup"), p->content}}},
        {QStringLiteral("type"), 2}, {QStringLiteral("status"), 1}, {QStringLiteral("applied"), true},
    }, QStringLiteral("consultationId"));
    if (id.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("创建失败"));
    return Reply::ok(tellEvent(ctx, *p, id, 4, 1, QStringLiteral("%1医生邀请您参加线下会诊").arg(doctorName(*p))));
}

// The doctor books one of his add-on numbers for the user, tomorrow at nine (a system notice with
// the add-on password; the booking shows in the doctor's slots).
Reply doctorAppointment(const Request& r, Context& ctx) {
    Reply refusal;
    const auto p = partiesOf(r, ctx, QString(), &refusal);
    if (!p) return refusal;
    const QDateTime at(ctx.server.now().toTimeZone(serverZone()).date().addDays(1), QTime(9, 0), serverZone());
    const QString password = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
    const QJsonArray bookings{QJsonObject{{QStringLiteral("userId"), p->userId},
                                          {QStringLiteral("userMobile"), p->user.value(QStringLiteral("mobile")).toString()},
                                          {QStringLiteral("plusPassword"), password}}};
    const QString slot = ctx.db.saveRecord(QString(), kind::appointSlot,
                                           QJsonObject{{QStringLiteral("doctorId"), param::text(p->doctor, "doctorId")},
                                                       {QStringLiteral("schedulingDateString"), at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                                       {QStringLiteral("num"), 1}, {QStringLiteral("purchasedQuantity"), 1},
                                                       {QStringLiteral("price"), p->doctor.value(QStringLiteral("plusPrice")).toDouble()},
                                                       {QStringLiteral("orderSummaryInfos"), bookings}},
                                           QStringLiteral("appointmentOutpatientId"));
    if (slot.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("预约失败"));
    QString text = QStringLiteral("%1医生为您预约了%2 %3的门诊加号（%4），加号密码%5，请凭密码到门诊收费处挂号。")
                       .arg(doctorName(*p), at.toString(QStringLiteral("yyyy-MM-dd")), at.toString(QStringLiteral("HH:mm")),
                            p->doctor.value(QStringLiteral("hospitalName")).toString(), password);
    if (r.query.hasQueryItem(QStringLiteral("content"))) text += p->content;
    QJsonObject out = tellSystemMessage(ctx, *p, QStringLiteral("门诊加号"), text);
    out.insert(QStringLiteral("appointmentOutpatientId"), slot);
    return Reply::ok(out);
}

// The doctor gives the user one of his service packages ("serviceName", the member package when
// absent): stored as the user's presented service, told as a system notice.
Reply doctorGift(const Request& r, Context& ctx) {
    Reply refusal;
    const auto p = partiesOf(r, ctx, QString(), &refusal);
    if (!p) return refusal;
    QString service = r.query.queryItemValue(QStringLiteral("serviceName"), QUrl::FullyDecoded).trimmed().left(40);
    if (service.isEmpty()) service = QStringLiteral("会员套餐");
    const QString id = ctx.db.saveRecord(p->userId, kind::presentedService,
                                         QJsonObject{{QStringLiteral("doctorId"), param::text(p->doctor, "doctorId")},
                                                     {QStringLiteral("doctorName"), doctorName(*p)},
                                                     {QStringLiteral("serviceName"), service},
                                                     {QStringLiteral("presentTime"), double(chatstate::nowMs(ctx))}},
                                         QStringLiteral("presentedServiceId"));
    if (id.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("赠送失败"));
    QString text = QStringLiteral("%1医生赠送您一份“%2”服务，已为您开通。").arg(doctorName(*p), service);
    if (r.query.hasQueryItem(QStringLiteral("content"))) text += p->content;
    QJsonObject out = tellSystemMessage(ctx, *p, QStringLiteral("赠送服务"), text);
    out.insert(QStringLiteral("presentedServiceId"), id);
    return Reply::ok(out);
}

// The plan's doctor sends the user his weekly assessment of the user's asthma: stored as the plan's
// latest assessment (the home record names it, so the home screen announces it once), told as an
// assessment event (type 13) of the message centre, pushed. Only a user with a running plan is
// assessed. Optional "control" (1 well, 2 partly, 3 not controlled), "subsequent" (1: come to
// hospital) and "content" (the medication advice).
Reply doctorAssessment(const Request& r, Context& ctx) {
    Reply refusal;
    const auto p = partiesOf(r, ctx, QStringLiteral("继续规律使用吸入药物，外出随身携带急救药。"), &refusal);
    if (!p) return refusal;
    const auto plans = ctx.db.listRecords(p->userId, kind::healthPlan, 0, 1);
    if (plans.empty()) return refuse(QStringLiteral("用户没有进行中的计划"));
    const QJsonObject plan = plans.front();
    auto choice = [&](const char* key, const QStringList& allowed, const QString& fallback) {
        const QString v = r.query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).trimmed();
        return allowed.contains(v) ? v : fallback;
    };
    const QString control = choice("control", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, QStringLiteral("1"));
    const QString subsequent = choice("subsequent", {QStringLiteral("0"), QStringLiteral("1")}, QStringLiteral("0"));
    const QDateTime now = ctx.server.now();
    const QString id = ctx.db.saveRecord(p->userId, kind::planAssessment, QJsonObject{
        {QStringLiteral("assessmentTime"), QString::number(now.toMSecsSinceEpoch())},
        {QStringLiteral("date"), now.toTimeZone(serverZone()).toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("control"), control},
        {QStringLiteral("clinicSeverity"), control == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2")},
        {QStringLiteral("medicationAdvises"), p->content},
        {QStringLiteral("pefSituation"), control},
        {QStringLiteral("subsequent"), subsequent},
        {QStringLiteral("taskAdjustmentRemark"), QString()},
        {QStringLiteral("taskAdjustmentOptions"), QJsonArray()},
        {QStringLiteral("planDefineType"), 2},
        {QStringLiteral("recoveryPlanStreamFormId"), plan.value(QStringLiteral("recoveryPlanStreamFormId")).toString()},
        {QStringLiteral("serviceDoctorId"), param::text(p->doctor, "doctorId")},
        {QStringLiteral("serviceDoctorName"), doctorName(*p)},
    }, QStringLiteral("planControlInfoId"));
    if (id.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("评估失败"));
    ctx.db.updateRecord(p->userId, kind::healthPlan, param::text(plan, "homePlanId"),
                        QJsonObject{{QStringLiteral("planControlInfoId"), id},
                                    {QStringLiteral("planControlInfoDoctorName"), doctorName(*p)},
                                    {QStringLiteral("planControlInfoType"), 1}});
    QJsonObject out = tellEvent(ctx, *p, id, 13, 1, QStringLiteral("%1医生已经对你的哮喘进行了评估").arg(doctorName(*p)));
    out.insert(QStringLiteral("planControlInfoId"), id);
    return Reply::ok(out);
}

DebugAction help("/ks-api/debug/doctor_help", doctorHelp);
DebugAction assessment("/ks-api/debug/doctor_assessment", doctorAssessment);
DebugAction offline("/ks-api/debug/doctor_offline_consultation", doctorOfflineConsultation);
DebugAction appointment("/ks-api/debug/doctor_appointment", doctorAppointment);
DebugAction gift("/ks-api/debug/doctor_gift", doctorGift);

} // namespace
} // namespace sandbox::debug_doctor_side
