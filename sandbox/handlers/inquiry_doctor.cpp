// What the inquiry screens ask of the doctor they are about: following him (or a doctor team;
// records of the kinds "attention" and "teamAttention" of the user), the free add-on places his
// membership has left (followup_appoint.cpp books them) and creating an offline consultation with
// him ("offlineConsultation", carried on in followup_offline.cpp).
#include "followup_common.h"
#include "sandbox/handlers/doctor_directory.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sandbox {
namespace inquiry_doctor {
namespace {

using doctor_directory::doctorDetail;
using doctor_directory::recordsWith;
using doctor_directory::seededDoctor;
using followup_common::memberRight;

// Every refusal below carries the bad-request code; only the message tells the cases apart.
Reply refuse(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

// ---- following a doctor or a doctor team (the followed list: doctor_pages.cpp) ----------------
Registration follow("POST", "/ks-api/attention", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    // A doctorId wins when both ids are sent; the team id is read only when doctorId is empty
    // after trimming.
    const QString doctorId = param::trimmedText(p, "doctorId");
    if (doctorId.isEmpty()) {
        const QString teamId = param::trimmedText(p, "doctorTeamId");
        if (teamId.isEmpty()) return refuse(QStringLiteral("缺少关注对象"));
        // Following a team twice adds no second record and still answers ok. The team record holds
        // nothing but its id.
        if (recordsWith(ctx, ctx.userId, kind::teamAttention, "id", teamId).empty())
            ctx.db.saveRecord(ctx.userId, kind::teamAttention, QJsonObject{{QStringLiteral("id"), teamId}}, QStringLiteral("recordId"));
        return Reply::ok();
    }
    // The doctor must be found before anything is stored, since the record below is filled from
    // his details.
    const auto seed = seededDoctor(ctx, doctorId);
    if (!seed) return refuse(QStringLiteral("医生不存在"));
    // A repeated follow leaves the first record as it is, so the name, price and other details
    // copied then are not refreshed here.
    if (!recordsWith(ctx, ctx.userId, kind::attention, "id", doctorId).empty()) return Reply::ok();
    const QJsonObject d = doctorDetail(ctx, *seed, QString(), 0);
    const QJsonArray services = d.value(QStringLiteral("doctorMainServicePrices")).toArray();
    double inquiryPrice = 0;
    bool inquiry = false;
    // Looks for the service of class 0 to learn whether inquiries are open and at what price. The
    // default -1 keeps an entry without a class from passing for class 0. With entries of class 0
    // at 30 and class 1 at 50, inquiry becomes true and the price 30; if several have class 0, the
    // last one sets the price.
    for (const QJsonValue& v : services) {
        if (param::floored(v.toObject(), "serviceClass", -1) != 0) continue;
        inquiry = true;
        inquiryPrice = v.toObject().value(QStringLiteral("discountPrice")).toDouble();
    }
    // The doctor's id is kept under "id", while the record's own key is "recordId". Unfollowing
    // finds the record by the first and deletes it by the second, so both must stay.
    ctx.db.saveRecord(ctx.userId, kind::attention, QJsonObject{
        {QStringLiteral("id"), doctorId},
        {QStringLiteral("name"), d.value(QStringLiteral("doctorName"))},
        {QStringLiteral("clinicLevel"), d.value(QStringLiteral("clinicLevel"))},
        {QStringLiteral("headUrl"), d.value(QStringLiteral("headUrl"))},
        {QStringLiteral("hospitalName"), d.value(QStringLiteral("hospitalName"))},
        {QStringLiteral("drLabel"), d.value(QStringLiteral("drLabel"))},
        {QStringLiteral("drType"), d.value(QStringLiteral("drType"))},
        {QStringLiteral("openInquiry"), inquiry},
        {QStringLiteral("openOutpatient"), true},
        {QStringLiteral("openRehabilitation"), true},
        {QStringLiteral("inquiryPrice"), inquiryPrice},
        {QStringLiteral("channel"), param::trimmedText(p, "channel")},
    }, QStringLiteral("recordId"));
    return Reply::ok();
});

// Mirrors the follow operation, with the same precedence of doctorId over doctorTeamId.
// Unfollowing someone who is not followed finds no records and still answers ok.
Registration unfollow("DELETE", "/ks-api/attention", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString doctorId = param::trimmedText(p, "doctorId");
    if (doctorId.isEmpty()) {
        const QString teamId = param::trimmedText(p, "doctorTeamId");
        if (teamId.isEmpty()) return refuse(QStringLiteral("缺少关注对象"));
        for (const QJsonObject& a : recordsWith(ctx, ctx.userId, kind::teamAttention, "id", teamId))
            ctx.db.deleteRecord(ctx.userId, kind::teamAttention, param::trimmedText(a, "recordId"));
        return Reply::ok();
    }
    // Deletes each matching record by its own recordId, so duplicates for one doctor would go
    // together.
    for (const QJsonObject& a : recordsWith(ctx, ctx.userId, kind::attention, "id", doctorId))
        ctx.db.deleteRecord(ctx.userId, kind::attention, param::trimmedText(a, "recordId"));
    return Reply::ok();
});

// ---- the doctor's add-on places -----------------------------------------------------------------
const Registration memberPlaces("QueryMemberPlusRemainingNumber", Auth::User, [](const Request& r, Context& ctx) {
    // Without a membership right for this doctor the answer is 0 and not a refusal; a right whose
    // "remaining" is missing or not a whole number also gives 0.
    const auto right = memberRight(ctx, param::text(r.json(), "doctorId"));
    // The reply is the number of free add-on places the membership has left.
    return Reply::ok(right ? right->value(QStringLiteral("remaining")).toInteger() : 0);
});

// ---- an offline consultation ---------------------------------------------------------------------
Registration createOfflineConsultation("POST", "/ks-api/offline_consultation", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const auto doctor = ctx.db.record(QString(), kind::doctor, param::trimmedText(p, "doctorId"));
    if (!doctor) return refuse(QStringLiteral("医生不存在"));
    // The record is saved without a user id, so ownerUserId is what ties it to the caller. The
    // expert's id and name come from the stored doctor and not from the request. It starts with
    // type 2, status 1 and not applied.
    const QString id = ctx.db.saveRecord(QString(), kind::offlineConsultation, QJsonObject{
        {QStringLiteral("ownerUserId"), ctx.userId},
        {QStringLiteral("invitedExpertId"), param::trimmedText(*doctor, "doctorId")},
        {QStringLiteral("invitedExpertName"), doctor->value(QStringLiteral("name"))},
        {QStringLiteral("pubUserName"), param::trimmedText(p, "userName")},
        {QStringLiteral("type"), 2}, {QStringLiteral("status"), 1}, {QStringLiteral("applied"), false},
    }, QStringLiteral("consultationId"));
    // An empty id from the save is taken as a failure, so the caller does not receive an unusable
    // consultation id.
    if (id.isEmpty()) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("创建失败"));
    return Reply::ok(QJsonObject{{QStringLiteral("id"), id}});
});

} // namespace
} // namespace inquiry_doctor
} // namespace sandbox
