// Consultations of the user: today's free clinic, the consultation record list, and the help
// requests and asthma consultations with their states.
//
// Free clinic: every seeded doctor offers "freeClinicPlaces" places a day (3 when the doctor record
// does not say) at "freeClinicPrice" yuan (free when absent). A user gets one place per doctor and
// day: asking again answers status 2 with the place already held; a doctor with no place left
// refuses. A granted place (status 1) is a free-clinic conversation of the user's and, when priced,
// an unpaid order of the order book.
// Places taken: table consult_free_places (doctorId, day, userId, recordId), day in Asia/Shanghai.
//
// Records: the list is made of the user's records of kind "consultRecord" ({id, type, status, date,
// doctorId, doctorName, doctorTeamId, ...}), newest first; a filter code takes the records of its
// code and of its team variant (13 with 15, 14 with 16, 17 with 18). Free-clinic places add records
// of type 10; the inquiries, quality-care visits and offline consultations the user paid for (or
// had free) are listed from their own books.
//
// Help requests and asthma consultations: records of kind "askForHelp" per user, keyed by
// "recordId": {recordId, recoveryPlanStreamFormId, surplusTimes (10000 waiting, 0 paused, -1
// ended, else running), endsAt (milliseconds on the server's clock) or surplusTime (minutes)}.
// The detail answers the remaining whole minutes counted from endsAt and the conversation's
// messages (records of kind "chatMessage" with the record id in "recordId", and those of the
// message centre's conversation of that id).
#include "sandbox/handlers/doctor_directory.h"
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/chat_messages_state.h"
#include "sandbox/handlers/chat_session.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace sandbox {
namespace pay_orders {
// The order book's booking of a service priced outside the doctors' price entries (pay_orders.cpp).
QJsonObject bookBusinessOrder(Context& ctx, const QJsonObject& doctor, int serviceClass, double price,
                              const QString& goodsName, const QString& businessDataId);
}

namespace inquiry_consult {
namespace {

constexpr int kDefaultPlaces = 3;

QDateTime serverNow(Context& ctx) { return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")); }
QString today(Context& ctx) { return serverNow(ctx).toString(QStringLiteral("yyyy-MM-dd")); }

void ensureSchema(Db& db) {
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS consult_free_places (doctorId TEXT, day TEXT, userId TEXT, recordId TEXT,"
                           " PRIMARY KEY (doctorId, day, userId))"));
}

int placesOf(const QJsonObject& doctor) {
    const QJsonValue v = doctor.value(QStringLiteral("freeClinicPlaces"));
    return v.isDouble() ? std::max(0, v.toInt()) : kDefaultPlaces;
}
double priceOf(const QJsonObject& doctor) {
    const double p = doctor.value(QStringLiteral("freeClinicPrice")).toDouble(0);
    return std::isfinite(p) && p > 0 ? p : 0;
}
int takenOn(Db& db, const QString& doctorId, const QString& day) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM consult_free_places WHERE doctorId = ? AND day = ?"), {doctorId, day}).toInt();
}

QJsonArray page(const std::vector<QJsonObject>& all, const QJsonObject& p) {
    const qint64 pageNo = std::max<qint64>(1, param::number(p, "pageNo", 1));
    const qint64 size = std::clamp<qint64>(param::number(p, "pageSize", 20), 1, 100);
    QJsonArray out;
    for (qint64 i = (pageNo - 1) * size; i < qint64(all.size()) && i < pageNo * size; ++i) out.append(all[size_t(i)]);
    return out;
}

Reply freeClinicList(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QString day = today(ctx);
    std::vector<QJsonObject> rows;
    for (const QJsonObject& d : listedDoctors(ctx.db)) {
        const QString id = param::text(d, "doctorId");
        const QString department = d.value(QStringLiteral("departmentName")).toString();
        rows.push_back(QJsonObject{{QStringLiteral("doctorId"), id},
                                   {QStringLiteral("doctorName"), d.value(QStringLiteral("name"))},
                                   {QStringLiteral("doctorHeadUrl"), d.value(QStringLiteral("headUrl"))},
                                   {QStringLiteral("clinicLevel"), d.value(QStringLiteral("title"))},
                                   {QStringLiteral("keyword"), department},
                                   {QStringLiteral("hospitalName"), d.value(QStringLiteral("hospitalName"))},
                                   {QStringLiteral("drLabel"), d.value(QStringLiteral("goodAt"))},
                                   {QStringLiteral("price"), priceOf(d)},
                                   {QStringLiteral("remainderNum"), std::max(0, placesOf(d) - takenOn(ctx.db, id, day))},
                                   {QStringLiteral("drType"), department == QLatin1String("儿科") ? 1 : 0}});
    }
    return Reply::ok(page(rows, r.json()));
}

Reply takeFreePlace(const Request& r, Context& ctx) {
    ensureSchema(ctx.db);
    const QJsonObject p = r.json();
    const QString doctorId = param::text(p, "doctorId");
    const auto doctor = doctorId.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctor, doctorId);
    if (!doctor) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("医生不存在"));
    const QString day = today(ctx);
    const QString doctorName = doctor->value(QStringLiteral("name")).toString();

    QJsonObject data;
    const bool ok = ctx.db.transaction([&] {
        const auto held = ctx.db.queryOne(QStringLiteral("SELECT recordId FROM consult_free_places WHERE doctorId = ? AND day = ? AND userId = ?"),
                                          {doctorId, day, ctx.userId});
        if (held) {   // one place per user, doctor and day: the conversation of the place held
            data = QJsonObject{{QStringLiteral("status"), 2},
                               {QStringLiteral("freeClinicStreamFormId"), held->value(QStringLiteral("recordId"))}};
            return true;
        }
        if (takenOn(ctx.db, doctorId, day) >= placesOf(*doctor)) return false;
        const QString now = serverNow(ctx).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString recordId = ctx.db.saveRecord(ctx.userId, kind::consultRecord,
            QJsonObject{{QStringLiteral("type"), 10}, {QStringLiteral("status"), 1}, {QStringLiteral("date"), now},
                        {QStringLiteral("doctorId"), doctorId}, {QStringLiteral("doctorName"), doctorName},
                        {QStringLiteral("userName"), param::text(p, "userName")}}, QStringLiteral("id"));
        if (!ctx.db.exec(QStringLiteral("INSERT INTO consult_free_places (doctorId, day, userId, recordId) VALUES (?, ?, ?, ?)"),
                         {doctorId, day, ctx.userId, recordId}))
            return false;
        addChatSession(ctx.db, ctx.userId,
                       QJsonObject{{QStringLiteral("sessionId"), recordId}, {QStringLiteral("sessionKind"), QStringLiteral("freeClinic")},
                                   {QStringLiteral("status"), 1}, {QStringLiteral("doctorName"), doctorName},
                                   {QStringLiteral("clinicLevel"), doctor->value(QStringLiteral("title"))}});
        chatstate::ensureSchema(ctx.db);
        chatstate::saveSession(ctx.db, ctx.userId,
                               QJsonObject{{QStringLiteral("sessionId"), recordId}, {QStringLiteral("sessionType"), 10},
                                           {QStringLiteral("sessionStatus"), 1}, {QStringLiteral("senderId"), doctorId},
                                           {QStringLiteral("senderName"), doctorName}, {QStringLiteral("title"), doctorName},
                                           {QStringLiteral("content"), QStringLiteral("义诊已开始")},
                                           {QStringLiteral("lastModifyTime"), double(chatstate::nowMs(ctx))}});
        const double price = priceOf(*doctor);
        const QJsonObject order = price > 0
            ? pay_orders::bookBusinessOrder(ctx, *doctor, 10, price, QStringLiteral("义诊"), recordId)
            : QJsonObject{{QStringLiteral("needPay"), 0}};
        data = QJsonObject{{QStringLiteral("status"), 1}, {QStringLiteral("freeClinicStreamFormId"), recordId},
                           {QStringLiteral("createOrder"), order}};
        return true;
    });
    if (!ok) return Reply::fail(QStringLiteral("-30"), QStringLiteral("今日义诊名额已抢光"));
    return Reply::ok(data);
}

qint64 filterOf(qint64 type) {
    switch (type) {
    case 15: return 13;
    case 16: return 14;
    case 18: return 17;
    default: return type;
    }
}

// "yyyy-MM-dd HH:mm" of the other books, to the list's "yyyy-MM-dd HH:mm:ss".
QString listDate(const QString& t) {
    if (t.size() == 16) return t + QStringLiteral(":00");
    if (t.size() == 10) return t + QStringLiteral(" 00:00:00");   // a day alone
    return t;
}

QString doctorNameOf(Context& ctx, const QString& doctorId) {
    const auto d = doctorId.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctor, doctorId);
    return d ? d->value(QStringLiteral("name")).toString() : QString();
}

// The consultations the user started and paid for (or had free) in the other books, as list
// records: the inquiries whose form was sent and paid (type 1), the quality-care visits applied
// for and paid or taken from a free visit (17), the offline consultations paid or held (4).
std::vector<QJsonObject> paidConsultations(Context& ctx) {
    std::vector<QJsonObject> out;
    for (const QJsonObject& q : ctx.db.listRecords(ctx.userId, kind::inquiry, 0, -1, false)) {
        if (!q.value(QStringLiteral("formSent")).toBool() || !q.value(QStringLiteral("paid")).toBool()) continue;
        const QString state = param::text(q, "state");
        const bool done = state == QStringLiteral("closed") || (state == QStringLiteral("finished") && q.value(QStringLiteral("evaluated")).toBool());
        const QString doctorId = param::text(q, "doctorId");
        out.push_back(QJsonObject{{QStringLiteral("id"), param::text(q, "inquiryId")}, {QStringLiteral("type"), 1},
                                  {QStringLiteral("status"), done ? 2 : 1}, {QStringLiteral("date"), listDate(param::text(q, "createTime"))},
                                  {QStringLiteral("doctorId"), doctorId}, {QStringLiteral("doctorName"), doctorNameOf(ctx, doctorId)}});
    }
    for (const QJsonObject& a : ctx.db.listRecords(ctx.userId, kind::outpatientApply, 0, -1, false)) {
        if (!a.value(QStringLiteral("paid")).toBool()) continue;
        const bool team = param::number(a, "receiverType", 1) == 2;
        QJsonObject rec{{QStringLiteral("id"), param::text(a, "outpatientStreamFormId")}, {QStringLiteral("type"), team ? 18 : 17},
                        {QStringLiteral("status"), 1}, {QStringLiteral("date"), listDate(param::text(a, "createTime"))},
                        {QStringLiteral("doctorName"), a.value(QStringLiteral("receiverName")).toString()}};
        rec.insert(team ? QStringLiteral("doctorTeamId") : QStringLiteral("doctorId"), param::text(a, "receiverId"));
        out.push_back(rec);
    }
    for (const QJsonObject& c : ctx.db.listRecords(QString(), kind::offlineConsultation, 0, -1, false)) {
        if (param::text(c, "ownerUserId") != ctx.userId) continue;
        const qint64 status = param::number(c, "status", 0);
        if (status != 4 && status != 2) continue;   // paid, or held and ended
        out.push_back(QJsonObject{{QStringLiteral("id"), param::text(c, "consultationId")}, {QStringLiteral("type"), 4},
                                  {QStringLiteral("status"), status == 2 ? 2 : 1},
                                  {QStringLiteral("date"), listDate(param::text(c, "expertTime"))},
                                  {QStringLiteral("doctorId"), param::text(c, "invitedExpertId")},
                                  {QStringLiteral("doctorName"), c.value(QStringLiteral("invitedExpertName")).toString()}});
    }
    return out;
}

Reply recordList(const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const qint64 filter = param::number(p, "type", 0);
    std::vector<QJsonObject> rows;
    std::vector<QJsonObject> all = ctx.db.listRecords(ctx.userId, kind::consultRecord, 0, -1, false);
    for (QJsonObject& rec : paidConsultations(ctx)) all.push_back(std::move(rec));
    for (const QJsonObject& rec : all) {
        const qint64 type = param::number(rec, "type", 0);
        if (filter != 0 && filterOf(type) != filter) continue;
        rows.push_back(rec);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("date")).toString() > b.value(QStringLiteral("date")).toString();
    });
    return Reply::ok(page(rows, p));
}

Reply helpDetail(const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = param::text(p, "sessionId");
    std::optional<QJsonObject> rec;
    for (const QJsonObject& h : ctx.db.listRecords(ctx.userId, kind::askForHelp, 0, -1, false))
        if (!id.isEmpty() && param::text(h, "recordId") == id) rec = h;
    if (!rec) return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("求助不存在"));

    qint64 state = param::number(*rec, "surplusTimes", 10000);
    qint64 minutes = param::number(*rec, "surplusTime", 0);
    if (rec->contains(QStringLiteral("endsAt")) && state != 10000 && state != 0 && state != -1) {
        const double left = rec->value(QStringLiteral("endsAt")).toDouble() - double(ctx.server.now().toMSecsSinceEpoch());
        minutes = left > 0 ? qint64(std::ceil(left / 60000.0)) : 0;
        if (minutes == 0) state = -1;
    }
    const QString all = p.value(QStringLiteral("all")).toVariant().toString();
    const qint64 after = (all == QLatin1String("1") || all == QLatin1String("true")) ? -1 : param::number(p, "lastModifyTime", -1);
    std::vector<QJsonObject> found;
    auto take = [&](const QJsonObject& m) {
        if (param::text(m, "recordId") == id && (after < 0 || qint64(m.value(QStringLiteral("sendDate")).toDouble()) > after))
            found.push_back(m);
    };
    for (const QJsonObject& m : ctx.db.listRecords(ctx.userId, kind::chatMessage, 0, -1, false)) take(m);
    // The messages exchanged through the message centre: the doctor's first words and the replies.
    chatstate::ensureSchema(ctx.db);
    for (const QVariantMap& row : ctx.db.queryMaps(QStringLiteral("SELECT json FROM chat_messages WHERE user_id = ? AND session_id = ?"),
                                                   {ctx.userId, id}))
        take(QJsonDocument::fromJson(row.value(QStringLiteral("json")).toString().toUtf8()).object());
    std::stable_sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("sendDate")).toDouble() < b.value(QStringLiteral("sendDate")).toDouble();
    });
    QJsonArray messages;
    for (const QJsonObject& m : found) messages.append(m);
    QJsonObject data{{QStringLiteral("recordId"), id}, {QStringLiteral("surplusTimes"), state},
                     {QStringLiteral("surplusTime"), minutes}, {QStringLiteral("recordDetailDTOList"), messages}};
    const QString plan = param::text(*rec, "recoveryPlanStreamFormId");
    if (!plan.isEmpty()) data.insert(QStringLiteral("recoveryPlanStreamFormId"), plan);
    return Reply::ok(data);
}

Registration queryFreeClinics("GET", "/ks-api/free_clinic/list", Auth::None, freeClinicList);
Registration takeFreeClinic("POST", "/ks-api/free_clinic", Auth::User, takeFreePlace);
Registration queryRecords("GET", "/ks-api/user/records/list", Auth::User, recordList);
Registration queryHelpDetail("GET", "/ks-api/recovery/inquiry/user/detail", Auth::User, helpDetail);

} // namespace
} // namespace inquiry_consult
} // namespace sandbox
