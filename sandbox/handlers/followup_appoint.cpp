// Add-on outpatient numbers. A doctor whose record has "plusService" offers slots ("appointSlot"
// records shared by everybody: doctorId, schedulingDateString, num, purchasedQuantity, price,
// orderSummaryInfos); a doctor without any gets three near ones on the first query. A member right
// ("plusMember" records of the user: doctorId, remaining) books a place directly, one per slot and
// user, while places and the right last (the places left: inquiry_doctor.cpp). A paid booking is an order of the doctor's price entry
// "<doctorId>-5" in the order book.
#include "followup_common.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimeZone>

namespace sandbox {
namespace followup_appoint {
namespace {

using followup_common::memberRight;

// Lists a doctor's add-on slots and books a place in one for a user who holds a member right. Both
// operations pass through plusDoctor, which admits only doctors offering the service, and read the
// slots through slotsOf. Only the query creates missing slots, so a booking for a doctor who has
// none yet is refused. The slot's date text is also the key by which a booking names it, so its
// format must stay the same in seeding, parsing and requests.
const QString kDatePattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");

Reply appointRefused(const char* code, const QString& message) { return Reply::fail(QString::fromLatin1(code), message); }

// Slot times are stored as text without a zone. Seeding, week numbers and the expiry check all
// read them in this one; with differing zones, slots would expire hours early or late.
QTimeZone appointZone() { return QTimeZone("Asia/Shanghai"); }

// 1 for a date in the week of `now` (weeks from Monday), 2 for the week after, 0 otherwise.
int weekNoOf(const QDate& day, const QDate& today) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday goes back 2 days, a Sunday 6.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const qint64 days = monday.daysTo(day);
    // Days already past in this week still give 1. Next Monday is 7 days on and gives 2; last
    // Sunday is -1 and falls through to 0.
    if (days >= 0 && days < 7) return 1;
    if (days >= 7 && days < 14) return 2;
    return 0;
}

// Returns copies of the shared records, so changing one has no effect until it is written back
// with updateRecord.
std::vector<QJsonObject> slotsOf(Context& ctx, const QString& doctorId) {
    std::vector<QJsonObject> out;
    for (const QJsonObject& s : ctx.db.listRecords(QString(), kind::appointSlot, 0, -1, false))
        if (param::text(s, "doctorId") == doctorId) out.push_back(s);
    return out;
}

void seedSlots(Context& ctx, const QString& doctorId, double price) {
    const QDateTime now = ctx.server.now().toTimeZone(appointZone());
    struct Seed { int days, hour, num; };
    // Days ahead, hour, places: tomorrow at 9:00 with 3 and at 14:00 with 2, then a week from
    // today at 9:00 with 2.
    for (const Seed& s : {Seed{1, 9, 3}, Seed{1, 14, 2}, Seed{7, 9, 2}}) {
        const QDateTime at(now.date().addDays(s.days), QTime(s.hour, 0), appointZone());
        // The empty owner makes the slot shared by all users. The last argument names the id
        // field, which the booking later uses to update the slot.
        ctx.db.saveRecord(QString(), kind::appointSlot,
                          QJsonObject{{"doctorId", doctorId}, {"schedulingDateString", at.toString(kDatePattern)},
                                      {"num", s.num}, {"purchasedQuantity", 0}, {"price", price},
                                      {"orderSummaryInfos", QJsonArray()}},
                          QStringLiteral("appointmentOutpatientId"));
    }
}

// Gives nothing for a blank id, an unknown doctor or one without the service. Callers can't tell
// these apart, which is why querySlots checks for the doctor itself first.
std::optional<QJsonObject> plusDoctor(Context& ctx, const QString& doctorId) {
    const auto doctor = doctorId.isEmpty() ? std::nullopt : ctx.db.record(QString(), kind::doctor, doctorId);
    if (!doctor || !doctor->value(QStringLiteral("plusService")).toBool()) return std::nullopt;
    return doctor;
}

const Registration querySlots("QueryAppointmentOutpatient", Auth::User, [](const Request& r, Context& ctx) {
    const QString doctorId = param::text(r.json(), "doctorId");
    if (doctorId.isEmpty() || !ctx.db.record(QString(), kind::doctor, doctorId))
        return appointRefused(codes::kBadRequest, QStringLiteral("医生不存在"));
    const auto doctor = plusDoctor(ctx, doctorId);
    // A known doctor without the service is no error: the list is just empty.
    if (!doctor) return Reply::ok(QJsonObject{{"aos", QJsonArray()}});
    // Seeds only when the doctor has no slot at all; slots that have passed still count, so they
    // aren't replaced.
    if (slotsOf(ctx, doctorId).empty()) seedSlots(ctx, doctorId, doctor->value(QStringLiteral("plusPrice")).toDouble());
    const QDate today = ctx.server.now().toTimeZone(appointZone()).date();
    QJsonArray aos;
    // Taken by value, as the week number and the trimmed bookings are for this reply only and must
    // not reach the stored slot.
    for (QJsonObject s : slotsOf(ctx, doctorId)) {
        const QDateTime at = QDateTime::fromString(param::text(s, "schedulingDateString"), kDatePattern);
        s.insert(QStringLiteral("weekNo"), at.isValid() ? weekNoOf(at.date(), today) : 0);
        // Other patients' numbers and add-on passwords stay on the server: the caller sees its own.
        QJsonArray own;
        for (const QJsonValue& b : s.value(QStringLiteral("orderSummaryInfos")).toArray())
            if (b.toObject().value(QStringLiteral("userId")).toString() == ctx.userId) {
                QJsonObject mine = b.toObject();
                mine.remove(QStringLiteral("userId"));
                own.append(mine);
            }
        s.insert(QStringLiteral("orderSummaryInfos"), own);
        aos.append(s);
    }
    return Reply::ok(QJsonObject{{"doctorServicePriceId", doctorId + QStringLiteral("-5")}, {"aos", aos}});
});

// Every refusal comes before the first write, so a refused booking leaves both the slot and the
// right unchanged.
const Registration reservePlus("ReservationPlus", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString doctorId = param::text(p, "doctorId"), date = param::text(p, "doctorServiceDate");
    if (!plusDoctor(ctx, doctorId)) return appointRefused(codes::kBadRequest, QStringLiteral("医生未开通加号服务"));
    const auto right = memberRight(ctx, doctorId);
    if (!right || right->value(QStringLiteral("remaining")).toInteger() <= 0)
        return appointRefused("-138", QStringLiteral("您已经没有剩余的加号预订次数"));
    std::optional<QJsonObject> slot;
    for (const QJsonObject& s : slotsOf(ctx, doctorId))
        if (param::text(s, "schedulingDateString") == date) slot = s;
    if (!slot) return appointRefused(codes::kBadRequest, QStringLiteral("加号不存在"));
    // fromString reads the text in the server's local zone, so only its date and time are kept and
    // set in the slot's zone: 09:00 means 09:00 in Shanghai wherever the server runs.
    const QDateTime at(QDateTime::fromString(date, kDatePattern).date(), QDateTime::fromString(date, kDatePattern).time(), appointZone());
    // A slot that starts at this very moment already counts as past.
    if (!at.isValid() || at <= ctx.server.now()) return appointRefused(codes::kBadRequest, QStringLiteral("加号已过期"));
    const auto user = ctx.db.user(ctx.userId);
    const QString mobile = user ? user->value(QStringLiteral("mobile")).toString() : QString();
    QJsonArray bookings = slot->value(QStringLiteral("orderSummaryInfos")).toArray();
    // Checked before the places, so a user who holds a booking is told so even when the slot is
    // full.
    for (const QJsonValue& b : bookings)
        if (b.toObject().value(QStringLiteral("userId")).toString() == ctx.userId)
            return appointRefused("-102", QStringLiteral("您已经预约过该医生的加号"));
    const qint64 taken = slot->value(QStringLiteral("purchasedQuantity")).toInteger();
    // With a num of 3, a count of 2 still lets one in and 3 refuses.
    if (taken >= slot->value(QStringLiteral("num")).toInteger()) return appointRefused(codes::kBadRequest, QStringLiteral("名额已满"));
    // The upper bound of bounded is exclusive, so the number runs from 100000 to 999999 and has
    // six digits.
    bookings.append(QJsonObject{{"userId", ctx.userId}, {"userMobile", mobile},
                                {"plusPassword", QString::number(QRandomGenerator::global()->bounded(100000, 1000000))}});
    // The place and the right must change together. The && leaves the right alone when the slot's
    // update fails, and the false result is reported as a failed booking.
    const bool ok = ctx.db.transaction([&] {
        return ctx.db.updateRecord(QString(), kind::appointSlot, param::text(*slot, "appointmentOutpatientId"),
                                   QJsonObject{{"purchasedQuantity", taken + 1}, {"orderSummaryInfos", bookings}})
               && ctx.db.updateRecord(ctx.userId, kind::plusMember, param::text(*right, "plusMemberId"),
                                      QJsonObject{{"remaining", right->value(QStringLiteral("remaining")).toInteger() - 1}});
    });
    if (!ok) return appointRefused(codes::kServerError, QStringLiteral("预约失败"));
    return Reply::ok();
});

} // namespace
} // namespace followup_appoint
} // namespace sandbox
