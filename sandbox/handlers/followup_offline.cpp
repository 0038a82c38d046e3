// Offline consultations and doctor consultations.
//
// An offline consultation is a shared record of the kind "offlineConsultation" (both its patient
// and its doctors read it) with the patient in "ownerUserId": created with an invited doctor
// (status 1, inquiry_doctor.cpp), applied for with date, place, recommended doctor and purpose, then accepted with a
// date and a price range (the fee form appears; the patient's message-centre event goes to
// status 8) or refused (status 5). A doctor consultation ("doctorConsultation") waits for the
// consulted doctor's opinion (status 0), then has one (1).
//
// Doctors act through user accounts whose profile names their doctor record ("doctorId"): only
// the invited doctor accepts or refuses, only the consulted doctor sends an opinion. A doctor's
// invite code is 100000 + the doctor record's id.
#include "chat_messages_state.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDate>
#include <QJsonArray>
#include <cmath>

namespace sandbox {
namespace pay_orders {
// Moves a consultation record from application to payment, and joins it to the order book through
// two functions outside the anonymous namespace. applyConsultation marks the record applied,
// decide ends it or stores the fees, priceForm shows them, bookConsultationOrder makes an order of
// them and orderSettled marks the record paid. The steps depend on one another through the fields
// "applied", "status" and "finalConsultationPrice", which later steps check before they go on. The
// order carries the bare record id, so the payment finds its way back to the record. Doctor
// consultations take a shorter path of their own, read by consultationDetail and closed by
// conclusion.
QJsonObject bookBusinessOrder(Context& ctx, const QJsonObject& doctor, int serviceClass, double price,
                              const QString& goodsName, const QString& businessDataId);
}
namespace followup_offline {
std::optional<Reply> bookConsultationOrder(Context& ctx, const QJsonObject& request, const QJsonObject& doctor, qint64 serviceClass);
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId);
namespace {

// Added to a doctor record's id to give the invite code and subtracted again in queryDoctorByCode:
// doctor 7 has the code 100007.
constexpr qint64 kInviteCodeBase = 100000;
// The highest bottom or expected price a doctor may enter; the limit itself is still accepted.
constexpr qint64 kMaxPrice = 1000000;
constexpr qint64 kOfflineServiceClass = 4;
// Put before the record id when decide makes the fee form's id, and cut off again in
// bookConsultationOrder. Both must use this constant, or accepted consultations can no longer be
// ordered.
const QString kStreamFormPrefix = QStringLiteral("CSF");

// A whole number of the request (numbers or numeric text); nullopt otherwise.
std::optional<qint64> wholeOf(const QJsonObject& o, const char* key) {
    // A missing key or a boolean falls through to the text branch as an empty string, fails to
    // parse and gives nullopt, so callers choose their own default with value_or.
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Fractions are refused instead of rounded, and the bound of 1e15 keeps the value where a
        // double still holds whole numbers exactly, so the cast below loses nothing.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15) return std::nullopt;
        return qint64(d);
    }
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }
Reply forbidden() { return Reply::fail(QStringLiteral("-403"), QStringLiteral("无权操作")); }

// The doctor record the signed-in account acts for ("" for a patient).
QString actingDoctor(Context& ctx) {
    // Read from the stored user on each request, so a change of the profile's doctor takes effect
    // at once. Callers must test the result for "" before comparing it with a doctor id of a
    // record.
    const auto user = ctx.db.user(ctx.userId);
    return user ? param::trimmedText(*user, "doctorId") : QString();
}

// Shared records are stored under no user, so reading one proves nothing about who may see it;
// handlers for the patient need this check after the read.
bool isOwner(const QJsonObject& c, Context& ctx) { return param::trimmedText(c, "ownerUserId") == ctx.userId; }

// A consultation by its record number, or a seeded one by the id of the conversation that shows it.
std::optional<QJsonObject> consultationNamed(Context& ctx, const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    // The direct read by record number comes first; the scan over the shared consultations below
    // runs just for ids that are not record numbers.
    if (auto c = ctx.db.record(QString(), kind::offlineConsultation, id)) return c;
    for (const QJsonObject& c : ctx.db.listRecords(QString(), kind::offlineConsultation, 0, -1, false))
        if (param::trimmedText(c, "consultationId") == id) return c;
    return std::nullopt;
}

// Tells the patient's message centre where the consultation stands (event type 4).
void noteEvent(Context& ctx, const QJsonObject& c, int status, const QString& content) {
    // The session table must exist before the save, and this may be the first event to reach it.
    chatstate::ensureSchema(ctx.db);
    // The session goes to the record's owner, not to ctx.userId: when decide calls this, the
    // signed-in account is the doctor's. Its id is the consultation's, which ties the event to the
    // record.
    chatstate::saveSession(ctx.db, param::trimmedText(c, "ownerUserId"),
                           QJsonObject{{QStringLiteral("sessionId"), param::trimmedText(c, "consultationId")},
                                       {QStringLiteral("sessionType"), 4}, {QStringLiteral("sessionStatus"), status},
                                       {QStringLiteral("senderId"), param::trimmedText(c, "invitedExpertId")},
                                       {QStringLiteral("senderName"), param::trimmedText(c, "invitedExpertName")},
                                       {QStringLiteral("title"), param::trimmedText(c, "invitedExpertName")},
                                       {QStringLiteral("content"), content},
                                       {QStringLiteral("lastModifyTime"), chatstate::nowMs(ctx)}});
}

QJsonObject publicDoctor(const QJsonObject& seed) {
    // Copies a fixed set of fields, so other fields of the doctor record do not reach the user who
    // typed an invite code. A new public field has to be added here by name.
    return QJsonObject{{QStringLiteral("doctorId"), param::trimmedText(seed, "doctorId")},
                       {QStringLiteral("doctorName"), seed.value(QStringLiteral("name"))},
                       {QStringLiteral("title"), seed.value(QStringLiteral("title"))},
                       {QStringLiteral("hospitalName"), seed.value(QStringLiteral("hospitalName"))},
                       {QStringLiteral("headUrl"), seed.value(QStringLiteral("headUrl"))}};
}

// The application fills in an existing consultation and sets "applied", leaving "status" as it is.
// The checks run before the single update, so a refused form changes nothing and can be sent
// again.
Registration applyConsultation("POST", "/ks-api/offline_consultation/form", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = param::trimmedText(p, "consultationId");
    const auto c = id.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::offlineConsultation, id);
    if (!c || !isOwner(*c, ctx)) return refuse(QStringLiteral("会诊不存在"));
    // An application is made once: a second one could replace the date and place the doctor is
    // deciding on.
    if (c->value(QStringLiteral("applied")).toBool()) return refuse(QStringLiteral("会诊已申请"));
    if (wholeOf(p, "type").value_or(0) != 2) return refuse(QStringLiteral("会诊类型有误"));
    if (!QDate::fromString(param::trimmedText(p, "expertTime"), QStringLiteral("yyyy-MM-dd")).isValid())
        return refuse(QStringLiteral("请填写会诊时间"));
    if (param::trimmedText(p, "consultationAddress").isEmpty()) return refuse(QStringLiteral("请填写会诊地点"));
    const auto recommended = ctx.db.record(QString(), kind::doctor, param::trimmedText(p, "recommendDoctorId"));
    if (!recommended) return refuse(QStringLiteral("请填写推荐医生"));
    // A purpose that is not an object becomes an empty one here and fails the next check. Either
    // some text or at least one image is enough.
    const QJsonObject purpose = p.value(QStringLiteral("purpose")).toObject();
    if (param::trimmedText(purpose, "backup").isEmpty() && purpose.value(QStringLiteral("images")).toArray().isEmpty())
        return refuse(QStringLiteral("请填写会诊需求"));
    // The recommended doctor's id and name come from the doctor record, not from the request. The
    // name is a copy, so a later change of the doctor record does not show in this consultation.
    QJsonObject updated{{QStringLiteral("applied"), true},
                        {QStringLiteral("expertTime"), param::trimmedText(p, "expertTime")},
                        {QStringLiteral("consultationAddress"), param::trimmedText(p, "consultationAddress")},
                        {QStringLiteral("recommendDoctorId"), param::trimmedText(*recommended, "doctorId")},
                        {QStringLiteral("recommendDoctorName"), recommended->value(QStringLiteral("name"))},
                        {QStringLiteral("userRemarks"), purpose}};
    // An empty name is left out of the update, so it does not overwrite one that the record
    // already has.
    if (!param::trimmedText(p, "pubUserName").isEmpty()) updated.insert(QStringLiteral("pubUserName"), param::trimmedText(p, "pubUserName"));
    if (!ctx.db.updateRecord(QString(), kind::offlineConsultation, id, updated))
        return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("提交失败"));
    // Read again after the update so that the event is built from the stored state; it is reached
    // just when the update succeeded.
    noteEvent(ctx, *ctx.db.record(QString(), kind::offlineConsultation, id), 1, QStringLiteral("等待医生确认"));
    return Reply::ok();
});

Registration offlineDetail("GET", "/ks-api/offline_consultation/detail", Auth::User, [](const Request& r, Context& ctx) {
    const QString id = param::trimmedText(r.json(), "offlineConsultationId");
    const auto c = consultationNamed(ctx, id);
    if (!c) return refuse(QStringLiteral("会诊不存在"));
    const QString doctor = actingDoctor(ctx);
    // The test for an empty doctor matters: a patient's account gives "", and so does a
    // consultation without a recommended doctor, so without it the two would match and a stranger
    // could read the record.
    const bool involved = isOwner(*c, ctx) || (!doctor.isEmpty() && (doctor == param::trimmedText(*c, "invitedExpertId") ||
                                                                     doctor == param::trimmedText(*c, "recommendDoctorId")));
    // The same answer as for an unknown id, so the reply does not tell an outsider that the
    // consultation exists.
    if (!involved) return refuse(QStringLiteral("会诊不存在"));
    QJsonObject out = *c;
    out.remove(QStringLiteral("ownerUserId"));
    out.remove(QStringLiteral("applied"));
    return Reply::ok(out);
});

// Acceptance and refusal: the invited doctor alone.
Registration decide("PUT", "/ks-api/event/offline_consultation", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = param::trimmedText(p, "consultationId");
    const auto c = id.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::offlineConsultation, id);
    if (!c) return refuse(QStringLiteral("会诊不存在"));
    const QString doctor = actingDoctor(ctx);
    if (doctor.isEmpty() || doctor != param::trimmedText(*c, "invitedExpertId")) return forbidden();
    // Lets a decision through once: before the application "applied" is missing, after a refusal
    // the status is 5, and after an acceptance the price is there.
    if (!c->value(QStringLiteral("applied")).toBool() || wholeOf(*c, "status").value_or(0) != 1 ||
        c->contains(QStringLiteral("finalConsultationPrice")))
        return refuse(QStringLiteral("会诊状态有误"));
    const QJsonValue accept = p.value(QStringLiteral("accept"));
    // Takes a JSON boolean or the text "true". Other values, a missing one included, count as a
    // refusal.
    const bool accepted = accept.isBool() ? accept.toBool() : param::trimmedText(p, "accept") == QStringLiteral("true");
    // Handled before the date and prices are read, so a refusal needs neither.
    if (!accepted) {
        ctx.db.updateRecord(QString(), kind::offlineConsultation, id, QJsonObject{{QStringLiteral("status"), 5}});
        noteEvent(ctx, *c, 5, QStringLiteral("医生已拒绝"));
        return Reply::ok();
    }
    const QDate day = QDate::fromString(param::trimmedText(p, "finalDate"), QStringLiteral("yyyy-MM-dd"));
    const auto bottom = wholeOf(p, "bottomPrice");
    const auto expected = wholeOf(p, "expertedPrice");
    if (!day.isValid()) return refuse(QStringLiteral("请选择日期"));
    if (!bottom || *bottom < 0 || *bottom > kMaxPrice) return refuse(QStringLiteral("请填写最低价格"));
    if (!expected || *expected < 0 || *expected > kMaxPrice) return refuse(QStringLiteral("请填写期望价格"));
    // Equal prices pass: 500 and 500 is accepted, a bottom price of 500 with an expected price of
    // 499 is not.
    if (*expected < *bottom) return refuse(QStringLiteral("最低价格必须小于期望价格"));
    // The expected price becomes the agreed fee and logistics cost nothing: a range of 500 to 800
    // is stored with a final price of 800.0 and 0.0. These fields go in with one update, so a
    // record that has the price also has its form id, "CSF" and the record id.
    ctx.db.updateRecord(QString(), kind::offlineConsultation, id, QJsonObject{
        {QStringLiteral("finalDate"), day.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("bottomPrice"), *bottom}, {QStringLiteral("expertedPrice"), *expected},
        {QStringLiteral("finalConsultationPrice"), double(*expected)}, {QStringLiteral("finalLogisticsPrice"), 0.0},
        {QStringLiteral("consultationTime"), day.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("consultationStreamFormId"), kStreamFormPrefix + id},
    });
    // The record's status stays 1 while the event's goes to 8; the two number series are separate.
    // The older copy in c is good enough, since noteEvent reads just the ids and the doctor's
    // name.
    noteEvent(ctx, *c, 8, QStringLiteral("医生已同意，请确认费用"));
    return Reply::ok();
});

Registration priceForm("GET", "/ks-api/offline_consultation/price_form", Auth::User, [](const Request& r, Context& ctx) {
    const QString id = param::trimmedText(r.json(), "offlineConsultationId");
    const auto c = id.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::offlineConsultation, id);
    if (!c || !isOwner(*c, ctx)) return refuse(QStringLiteral("会诊不存在"));
    if (!c->contains(QStringLiteral("finalConsultationPrice"))) return refuse(QStringLiteral("费用尚未确定"));
    QJsonObject form;
    // The patient's form is copied field by field, and the doctor's price range is not among the
    // fields. A field the record lacks is left out, because inserting an undefined value into a
    // QJsonObject adds no key.
    for (const char* key : {"finalConsultationPrice", "finalLogisticsPrice", "invitedExpertId", "invitedExpertName",
                            "consultationStreamFormId", "consultationTime", "consultationAddress"})
        form.insert(QLatin1String(key), c->value(QLatin1String(key)));
    return Reply::ok(form);
});

Registration queryDoctorByCode("QueryDoctorByCode", Auth::User, [](const Request& r, Context& ctx) {
    const QString code = param::trimmedText(r.json(), "kesiCode");
    bool ok = code.size() == 6;
    const qint64 n = ok ? code.toLongLong(&ok) : 0;
    // The code 100000 itself would name doctor 0 and is refused. A six-character text with a sign,
    // such as "+12345", stays below the base and is refused here too.
    if (!ok || n <= kInviteCodeBase) return refuse(QStringLiteral("无对应医生"));
    const auto doctor = ctx.db.record(QString(), kind::doctor, QString::number(n - kInviteCodeBase));
    if (!doctor) return refuse(QStringLiteral("无对应医生"));
    return Reply::ok(publicDoctor(*doctor));
});

// Receipt of a record's message-centre event: an offline consultation's (record type 5) must be
// the user's own; the receipt changes nothing else here.
Registration receipt("ConfirmMessageReceive", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = param::trimmedText(p, "id");
    if (id.isEmpty()) return refuse(QStringLiteral("缺少记录"));
    // Receipts for other record types are answered with success without looking the record up.
    if (wholeOf(p, "recordType").value_or(0) == 5) {
        const auto c = consultationNamed(ctx, id);
        if (!c || !isOwner(*c, ctx)) return refuse(QStringLiteral("会诊不存在"));
    }
    return Reply::ok();
});

// ---- doctor consultations ----

Registration consultationDetail("GET", "/ks-api/consultation/detail", Auth::User, [](const Request& r, Context& ctx) {
    const QString id = param::trimmedText(r.json(), "consultationId");
    const auto c = id.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctorConsultation, id);
    const QString doctor = actingDoctor(ctx);
    if (!c || !(isOwner(*c, ctx) || (!doctor.isEmpty() && doctor == param::trimmedText(*c, "consultaionedDoctorId"))))
        return refuse(QStringLiteral("咨询不存在"));
    QJsonObject out = *c;
    out.remove(QStringLiteral("ownerUserId"));
    // The shown id has the prefix "CS", while requests to this handler and to conclusion use the
    // bare number under "consultationId".
    out.insert(QStringLiteral("id"), QStringLiteral("CS") + id);
    if (!out.contains(QStringLiteral("recordDetailDTOList"))) out.insert(QStringLiteral("recordDetailDTOList"), QJsonArray());
    return Reply::ok(out);
});

Registration conclusion("POST", "/ks-api/consultation/form/conclusion", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString id = param::trimmedText(p, "consultationId");
    const auto c = id.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctorConsultation, id);
    if (!c) return refuse(QStringLiteral("咨询不存在"));
    const QString doctor = actingDoctor(ctx);
    if (doctor.isEmpty() || doctor != param::trimmedText(*c, "consultaionedDoctorId")) return forbidden();
    // A record without a readable status counts as -1 and is refused, so an opinion is taken just
    // for a record that says it is waiting.
    if (wholeOf(*c, "status").value_or(-1) != 0) return refuse(QStringLiteral("咨询意见已提交"));
    // The opinion is sent with its text under "content" and kept in the remark form ("backup").
    QJsonObject opinion = p.value(QStringLiteral("conclusion")).toObject();
    // Moves the text to the other key rather than copying it. When the request already has
    // "backup", that text is kept and "content" stays beside it.
    if (opinion.contains(QStringLiteral("content")) && !opinion.contains(QStringLiteral("backup")))
        opinion.insert(QStringLiteral("backup"), opinion.take(QStringLiteral("content")));
    if (opinion.isEmpty()) return refuse(QStringLiteral("请填写咨询意见"));
    // Opinion and status are written together, so a consultation with status 1 has its remarks,
    // and the status check above stops a second opinion from replacing them.
    ctx.db.updateRecord(QString(), kind::doctorConsultation, id,
                        QJsonObject{{QStringLiteral("doctorRemarks"), opinion}, {QStringLiteral("status"), 1}});
    return Reply::ok();
});

} // namespace

// The order of the offline service: only for the patient's own consultation that its invited doctor
// has priced and that is still open, at the agreed fees. Other services' orders are not ours (nullopt).
std::optional<Reply> bookConsultationOrder(Context& ctx, const QJsonObject& request, const QJsonObject& doctor, qint64 serviceClass) {
    const QString formId = param::trimmedText(request, "consultationStreamFormId");
    // Another service's order without a form id is passed back as nullopt for the caller to go on
    // with. An order of class 4, or one that names a consultation form, is decided here and gets a
    // refusal if the two do not fit together.
    if (serviceClass != kOfflineServiceClass && formId.isEmpty()) return std::nullopt;
    if (serviceClass != kOfflineServiceClass || !formId.startsWith(kStreamFormPrefix))
        return refuse(QStringLiteral("会诊不存在"));
    // "CSF12" gives the record id "12"; the bare prefix gives an empty id, which finds no
    // consultation.
    const QString id = formId.mid(kStreamFormPrefix.size());
    const auto c = id.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::offlineConsultation, id);
    if (!c || !isOwner(*c, ctx) || param::trimmedText(*c, "invitedExpertId") != param::trimmedText(doctor, "doctorId"))
        return refuse(QStringLiteral("会诊不存在"));
    // Both parts are needed, as status 1 also holds before the doctor has decided. A refused (5)
    // or paid (4) consultation still has its record but cannot be ordered.
    if (!c->contains(QStringLiteral("finalConsultationPrice")) || wholeOf(*c, "status").value_or(0) != 1)
        return refuse(QStringLiteral("会诊状态有误"));
    // The amount is taken from the record, never from the request, so the user cannot choose the
    // price.
    const double price = c->value(QStringLiteral("finalConsultationPrice")).toDouble() +
                         c->value(QStringLiteral("finalLogisticsPrice")).toDouble();
    // The bare id goes along as the order's business id, and orderSettled looks the consultation
    // up by it.
    return Reply::ok(pay_orders::bookBusinessOrder(ctx, doctor, int(kOfflineServiceClass), price, QStringLiteral("线下会诊"), id));
}

// The order book's word that an order of the user was paid: the user's running offline consultation
// it was for becomes paid (status 4), once.
void orderSettled(Context& ctx, const QString& userId, const QString& businessDataId) {
    if (userId.isEmpty() || businessDataId.isEmpty()) return;
    const auto c = ctx.db.record(QString(), kind::offlineConsultation, businessDataId);
    // Returns silently when the id names no consultation, another user's, or one not at status 1.
    // A repeated report of the same payment finds status 4 and changes nothing.
    if (!c || param::trimmedText(*c, "ownerUserId") != userId || wholeOf(*c, "status").value_or(0) != 1) return;
    ctx.db.updateRecord(QString(), kind::offlineConsultation, businessDataId, QJsonObject{{QStringLiteral("status"), 4}});
}

} // namespace followup_offline
} // namespace sandbox
