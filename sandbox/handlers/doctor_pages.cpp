// Doctors as the patient sees them: the doctor detail (with the user's relation to the doctor and
// the first evaluations), the short profile, evaluations (one per finished consultation of the
// user; the count and praise rate follow them), the followed list (also as the WeChat list), the
// recommended doctors and the user's own notice. Following a doctor is in inquiry_doctor.cpp,
// starting and finishing a consultation with him in followup_inquiry.cpp and inquiry_detail.cpp,
// the rehabilitation-plan order in pay_plans.cpp. Doctors are the shared "doctor" records of the
// seed; per-user state lives in records of the kinds "attention", "teamAttention", "inquiry", "rehabilitation" and
// "doctorNotice"; evaluations are shared records of the kind "evaluation".
#include "sandbox/handlers/doctor_directory.h"
#include "inquiry_common.h"

#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace sandbox {
namespace doctor_directory {
namespace {

// The price entries a seeded doctor offers: online inquiry when open, quality outpatient care and
// both rehabilitation plans always; children's doctors offer the plans at the children's price.
// Each names its description page.
QJsonArray servicesOf(const QJsonObject& seed, const QString& base) {
    // The order of the entries is the order the client receives. Other code here finds an entry by
    // its serviceClass, so each class may appear only once.
    QJsonArray list;
    const QString id = param::trimmedText(seed, "doctorId");
    // The price id joins doctor and class, so doctor 7 with class 12 gives "7-12". It stays the
    // same from request to request, as it is derived and not stored.
    auto entry = [&](int serviceClass, double price, double discount, const QString& name) {
        list.append(QJsonObject{{QStringLiteral("serviceClass"), serviceClass}, {QStringLiteral("price"), price},
                                {QStringLiteral("discountPrice"), discount}, {QStringLiteral("serviceName"), name},
                                {QStringLiteral("doctorServicePriceId"), id + QLatin1Char('-') + QString::number(serviceClass)},
                                {QStringLiteral("descUrl"), base + QStringLiteral("/pages/service.html?serviceClass=%1").arg(serviceClass)}});
    };
    // A record without inquiryOpen counts as closed. The missing class 0 entry is what makes
    // QueryAttention report openInquiry as false and a price of 0.
    if (param::floored(seed, "inquiryOpen", 0) == 1) {
        const double price = seed.value(QStringLiteral("price")).toDouble();
        entry(0, price, price, QStringLiteral("在线咨询"));
    }
    entry(11, 0, 0, QStringLiteral("优质就医"));
    // Classes 12 and 13 are the yearly and the quarterly plan; QueryAttention treats either one as
    // an open plan. The first amount is the list price, the second the price after discount.
    entry(12, 1200, 999, QStringLiteral("康复计划(年)"));
    entry(13, 400, 299, QStringLiteral("康复计划(季)"));
    // The packages of the doctor's paid services: membership, offline consultation (fee agreed per
    // consultation) and, where offered, add-on outpatient numbers.
    entry(2, 1200, 999, QStringLiteral("会员套餐"));
    entry(4, 0, 0, QStringLiteral("线下会诊"));
    // toBool gives false for a missing key and for a value that is not a JSON boolean, so the
    // add-on entry needs a real true in the record.
    if (seed.value(QStringLiteral("plusService")).toBool()) {
        const double plus = seed.value(QStringLiteral("plusPrice")).toDouble();
        entry(5, plus, plus, QStringLiteral("门诊加号"));
    }
    return list;
}

// Evaluations are stored under the empty user id, which makes them common to all users. The filter
// reads the whole kind and keeps the stored order, oldest first.
std::vector<QJsonObject> evaluationsOf(Context& ctx, const QString& doctorId) {
    return recordsWith(ctx, QString(), kind::evaluation, "doctorId", doctorId);
}

} // namespace

// Puts three sources together: fixed fields copied from the seed under the client's key names,
// figures computed from the evaluations, and the user's relation to the doctor read from his own
// records. Nothing is stored, so each call reflects the current records. The detail, profile,
// followed and recommendation replies all build on it, so a renamed key here must be followed
// there.
QJsonObject doctorDetail(Context& ctx, const QJsonObject& seed, const QString& userId, int evaluationCount) {
    const QString id = param::trimmedText(seed, "doctorId");
    // The department name alone decides this, by exact comparison. It sets drType and the key
    // words used when the seed has none of its own.
    const bool children = seed.value(QStringLiteral("departmentName")).toString() == QStringLiteral("儿科");
    QString label = seed.value(QStringLiteral("goodAt")).toString();
    // The label is the specialty text with the Chinese list comma turned into a space, while
    // "expert" keeps the original text.
    label.replace(QStringLiteral("、"), QStringLiteral(" "));
    QJsonObject d{
        {QStringLiteral("doctorId"), id},
        {QStringLiteral("doctorName"), seed.value(QStringLiteral("name"))},
        {QStringLiteral("clinicLevel"), seed.value(QStringLiteral("title"))},
        {QStringLiteral("hospitalName"), seed.value(QStringLiteral("hospitalName"))},
        {QStringLiteral("deptname"), seed.value(QStringLiteral("departmentName"))},
        {QStringLiteral("headUrl"), seed.value(QStringLiteral("headUrl"))},
        {QStringLiteral("drLabel"), label},
        {QStringLiteral("expert"), seed.value(QStringLiteral("goodAt"))},
        {QStringLiteral("introduce"), QStringLiteral("%1%2，%3%4，擅长%5。")
                                          .arg(seed.value(QStringLiteral("hospitalName")).toString(),
                                               seed.value(QStringLiteral("departmentName")).toString(),
                                               seed.value(QStringLiteral("name")).toString(),
                                               seed.value(QStringLiteral("title")).toString(),
                                               seed.value(QStringLiteral("goodAt")).toString())},
        {QStringLiteral("keyWord"), seed.contains(QStringLiteral("keyWord")) ? seed.value(QStringLiteral("keyWord")).toString()
                                    : children ? QStringLiteral("儿童哮喘专家") : QStringLiteral("哮喘管理专家&&呼吸科名医")},
        {QStringLiteral("drType"), children ? 1 : 0},
        {QStringLiteral("vcrUrl"), QString()},
        {QStringLiteral("notice"), seed.value(QStringLiteral("notice")).toString()},
        {QStringLiteral("doctorMainServicePrices"), servicesOf(seed, ctx.server.baseUrl())},
    };
    // The full list is read even when evaluationCount is 0, because the count and the praise rate
    // cover all evaluations and not just the ones embedded below.
    const std::vector<QJsonObject> all = evaluationsOf(ctx, id);
    int good = 0;
    // Level 0 is the good rating. An evaluation without a level falls back to 0 and so counts as
    // praise.
    for (const QJsonObject& e : all) good += param::floored(e, "evaluationLevel", 0) == 0 ? 1 : 0;
    d.insert(QStringLiteral("evaluationNum"), qint64(all.size()));
    // A percentage with one decimal: 2 good out of 3 gives 666.7, rounded to 667, then 66.7. The
    // test for an empty list avoids dividing by zero and reports 0.
    d.insert(QStringLiteral("praiseRate"), all.empty() ? 0.0 : std::round(good * 1000.0 / double(all.size())) / 10.0);
    QJsonArray first;
    // Walks from the end, so the newest evaluation comes first. The index is a signed int because
    // the loop ends when it drops below 0.
    for (int i = int(all.size()) - 1; i >= 0 && first.size() < evaluationCount; --i) first.append(all[size_t(i)]);
    d.insert(QStringLiteral("evaluations"), first);

    // A visitor keeps these defaults: not followed, no running inquiry, no plan. The test on
    // userId matters because the empty id is the owner of the shared records and not of a person.
    bool followed = false, inquiring = false;
    qint64 plan = 0;
    if (!userId.isEmpty()) {
        // Followed doctors are stored with the doctor's id under "id", unlike inquiries and plans,
        // which use "doctorId".
        followed = !recordsWith(ctx, userId, kind::attention, "id", id).empty();
        // Only an inquiry that reached the doctor is running: one whose order waits to be paid is not.
        for (const QJsonObject& q : recordsWith(ctx, userId, kind::inquiry, "doctorId", id))
            inquiring = inquiring || inquiry_common::standingOf(ctx, q) == inquiry_common::Standing::Running;
        // Only one plan record is looked at. The value is 2 when it belongs to this doctor, 1 when
        // it belongs to another doctor, and 0 when the user has none.
        const auto plans = ctx.db.listRecords(userId, kind::rehabilitation, 0, 1, true);
        if (!plans.empty()) plan = param::trimmedText(plans.front(), "doctorId") == id ? 2 : 1;
    }
    // A membership the user was given by this doctor counts as bought.
    const bool member = !userId.isEmpty() && !recordsWith(ctx, userId, kind::presentedService, "doctorId", id).empty();
    d.insert(QStringLiteral("payMemberService"), member);
    d.insert(QStringLiteral("attention"), followed);
    d.insert(QStringLiteral("doingSingleInquiry"), inquiring);
    d.insert(QStringLiteral("doingOutpatient"), false);
    d.insert(QStringLiteral("doingRehabilitationServiceType"), plan);
    return d;
}

} // namespace doctor_directory

namespace doctor_pages {
namespace {

using doctor_directory::doctorDetail;
using doctor_directory::evaluationsOf;
using doctor_directory::nowText;
using doctor_directory::recordsWith;
using doctor_directory::seededDoctor;

// Counted in QString's UTF-16 units. The refusal text in CreateDoctorNotice spells out the same
// number, so change both together.
constexpr int kNoticeLimit = 200;

Reply badRequest(const QString& message) { return Reply::fail(QString::fromLatin1(codes::kBadRequest), message); }

// Shared by the two detail operations, which differ only in the key that carries the doctor's id.
// It checks the doctor, builds the dictionary, then adds the fields about one chosen service if
// the request names a class.
Reply detail(const Request& r, Context& ctx, const char* idKey) {
    const QJsonObject p = r.json();
    // An empty id yields no doctor, so a missing key and an unknown id end in the same refusal.
    // The listed flag is not checked, since unlisted doctors have a page too.
    const auto seed = seededDoctor(ctx, param::trimmedText(p, idKey));
    if (!seed) return badRequest(QStringLiteral("医生不存在"));
    // This limits the embedded evaluations: 4 when absent, at most 20, and 0 for none. The praise
    // rate does not depend on it.
    const int pageSize = int(std::clamp<qint64>(param::floored(p, "pageSize", 4), 0, 20));
    QJsonObject d = doctorDetail(ctx, *seed, ctx.userId, pageSize);
    // 0 stands for no choice, so the select fields appear only for classes above 0.
    const qint64 serviceClass = param::floored(p, "serviceClass", 0);
    if (serviceClass > 0) {
        d.insert(QStringLiteral("selectServiceClass"), serviceClass);
        // Set to false first and replaced by true when the class is found. A class the doctor does
        // not offer therefore still gets a clear answer, without name or price.
        d.insert(QStringLiteral("selectServiceOpenSituation"), false);
        for (const QJsonValue& v : d.value(QStringLiteral("doctorMainServicePrices")).toArray()) {
            const QJsonObject e = v.toObject();
            if (param::floored(e, "serviceClass", -1) != serviceClass) continue;
            d.insert(QStringLiteral("selectServiceName"), e.value(QStringLiteral("serviceName")));
            // The price shown for the chosen service is the discounted one, for example 999 for
            // class 12 and not 1200.
            d.insert(QStringLiteral("selectServiceDiscountPrices"), e.value(QStringLiteral("discountPrice")));
            d.insert(QStringLiteral("selectServiceOpenSituation"), true);
        }
    }
    return Reply::ok(d);
}

Registration doctorPage("GET", "/ks-api/doctor/detail", Auth::None,
                      [](const Request& r, Context& ctx) { return detail(r, ctx, "doctorId"); });
Registration queryDoctorDetail("QueryDoctorDetail", Auth::None,
                               [](const Request& r, Context& ctx) { return detail(r, ctx, "id"); });

// A short view cut from the full detail, asked for with no evaluations. Some keys are renamed on
// the way: doctorName becomes name, and keyWord becomes keyword in lower case.
Registration doctorProfile("GET", "/ks-api/doctor/improvised_info", Auth::User, [](const Request& r, Context& ctx) {
    const auto seed = seededDoctor(ctx, param::trimmedText(r.json(), "doctorId"));
    if (!seed) return badRequest(QStringLiteral("医生不存在"));
    const QJsonObject d = doctorDetail(ctx, *seed, ctx.userId, 0);
    return Reply::ok(QJsonObject{
        {QStringLiteral("doctorId"), d.value(QStringLiteral("doctorId"))},
        {QStringLiteral("name"), d.value(QStringLiteral("doctorName"))},
        {QStringLiteral("attention"), d.value(QStringLiteral("attention"))},
        {QStringLiteral("headUrl"), d.value(QStringLiteral("headUrl"))},
        {QStringLiteral("clinicLevel"), d.value(QStringLiteral("clinicLevel"))},
        {QStringLiteral("hospitalName"), d.value(QStringLiteral("hospitalName"))},
        {QStringLiteral("keyword"), d.value(QStringLiteral("keyWord"))},
        {QStringLiteral("drLabel"), d.value(QStringLiteral("drLabel"))},
        {QStringLiteral("introduce"), d.value(QStringLiteral("introduce"))},
        {QStringLiteral("plusService"), false},
        {QStringLiteral("vcrUrl"), d.value(QStringLiteral("vcrUrl"))},
        {QStringLiteral("drType"), d.value(QStringLiteral("drType"))},
    });
});

// ---- the followed doctors (followed through inquiry_doctor.cpp) ---------------------------------
// The followed doctors' records as they were stored.
Reply attentionList(const Request&, Context& ctx) {
    // Sends the stored rows untouched, so name and title are those saved when the doctor was
    // followed. QueryAttention refreshes them from the doctor's record instead.
    QJsonArray list;
    for (const QJsonObject& d : ctx.db.listRecords(ctx.userId, kind::attention, 0, -1, false)) list.append(d);
    return Reply::ok(list);
}
Registration queryAttentionPath("GET", "/ks-api/attention/list/weixin", Auth::User, attentionList);

// The doctors the user follows, a page at a time in the order followed, each as the doctor is now
// (key words, service switches and prices from the doctor's current offer). A request that names
// no page (the plan page's doctor carousel) gets them all.
Registration queryAttention("QueryAttention", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const std::vector<QJsonObject> followed = ctx.db.listRecords(ctx.userId, kind::attention, 0, -1, false);
    // Either key alone switches paging on, and the other one then takes its default.
    const bool paged = p.contains(QStringLiteral("pageNo")) || p.contains(QStringLiteral("pageSize"));
    const qint64 pageNo = paged ? std::max<qint64>(1, param::floored(p, "pageNo", 1)) : 1;
    // Without paging the size is the length of the list, which puts all rows on page 1. The
    // minimum of 1 keeps the size positive for an empty list, where the loop below does not run.
    const qint64 pageSize = paged ? std::clamp<qint64>(param::floored(p, "pageSize", 20), 1, 100) : std::max<qint64>(1, qint64(followed.size()));
    QJsonArray page;
    // Page 2 of size 20 starts at index 20 and ends at 39 or at the last row, whichever comes
    // first. A page past the end returns an empty array and no error.
    const qint64 start = (pageNo - 1) * pageSize;
    for (qint64 i = start; i < start + pageSize && i < qint64(followed.size()); ++i) {
        // A copy, so removing and replacing keys shapes the reply and leaves the stored record
        // alone.
        QJsonObject row = followed[size_t(i)];
        row.remove(QStringLiteral("recordId"));
        row.remove(QStringLiteral("channel"));
        row.insert(QStringLiteral("attention"), true);
        // If the doctor's record no longer exists, the row still goes out with the values stored
        // when he was followed, but without the service switches and price list set below.
        if (const auto seed = seededDoctor(ctx, param::trimmedText(row, "id"))) {
            const QJsonObject d = doctorDetail(ctx, *seed, ctx.userId, 0);
            const QJsonArray services = d.value(QStringLiteral("doctorMainServicePrices")).toArray();
            // True when the price list has an entry of at least one of the given classes. The
            // fallback of -1 matches no class used here, whereas a fallback of 0 would be taken
            // for the online inquiry.
            auto offers = [&services](std::initializer_list<int> classes) {
                for (const QJsonValue& v : services)
                    for (int c : classes)
                        if (param::floored(v.toObject(), "serviceClass", -1) == c) return true;
                return false;
            };
            // Stays 0 when the doctor has no online inquiry entry, so read it together with
            // openInquiry: a price of 0 does not by itself say that the service is closed.
            double inquiryPrice = 0;
            for (const QJsonValue& v : services)
                if (param::floored(v.toObject(), "serviceClass", -1) == 0) inquiryPrice = v.toObject().value(QStringLiteral("discountPrice")).toDouble();
            row.insert(QStringLiteral("name"), d.value(QStringLiteral("doctorName")));
            // These keys have the same name in the row and in the detail. The doctor's name does
            // not, which is why it is set separately above.
            for (const char* key : {"clinicLevel", "headUrl", "hospitalName", "drLabel", "drType", "keyWord"})
                row.insert(QLatin1String(key), d.value(QLatin1String(key)));
            row.insert(QStringLiteral("openInquiry"), offers({0}));
            row.insert(QStringLiteral("inquiryPrice"), inquiryPrice);
            row.insert(QStringLiteral("openOffline"), offers({4}));
            row.insert(QStringLiteral("openOutpatient"), offers({11}));
            // The yearly or the quarterly plan is enough. The same result is sent under the next
            // key as well.
            row.insert(QStringLiteral("openRecoveryPlan"), offers({12, 13}));
            row.insert(QStringLiteral("openRehabilitation"), offers({12, 13}));
            row.insert(QStringLiteral("priceDTOList"), services);
        }
        page.append(row);
    }
    return Reply::ok(page);
});

// Doctors the platform recommends to everyone, at most ten, as full doctor records.
Registration recommendDoctors("QueryRecommendDoctor", Auth::None, [](const Request&, Context& ctx) {
    // The first ten listed doctors in seed order. Sign-in is not required: with an empty user id
    // the relation fields keep their visitor values.
    QJsonArray list;
    for (const QJsonObject& seed : listedDoctors(ctx.db, 10))
        list.append(doctorDetail(ctx, seed, ctx.userId, 0));
    return Reply::ok(list);
});

// ---- evaluations -----------------------------------------------------------------------------
Registration evaluationList("GET", "/ks-api/evaluation/list", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString doctorId = param::trimmedText(p, "doctorId");
    if (doctorId.isEmpty()) return badRequest(QStringLiteral("缺少医生"));
    const qint64 pageNo = std::max<qint64>(1, param::floored(p, "pageNo", 1));
    const qint64 pageSize = std::clamp<qint64>(param::floored(p, "pageSize", 20), 1, 100);
    // Unlike the detail page, this does not look the doctor up, so an unknown id gives an empty
    // list and not a refusal.
    const std::vector<QJsonObject> all = evaluationsOf(ctx, doctorId);   // oldest first
    QJsonArray page;
    const qint64 start = (pageNo - 1) * pageSize;
    // Turns the page index around to show the newest first. With 5 evaluations and a size of 2,
    // page 1 takes elements 4 and 3, page 2 takes 2 and 1, and page 3 takes 0.
    for (qint64 i = start; i < start + pageSize && i < qint64(all.size()); ++i)
        page.append(all[all.size() - 1 - size_t(i)]);
    return Reply::ok(page);
});

// Checks the request, then the inquiry, and only then writes: the shared evaluation and the mark
// on the inquiry in one transaction, the event status after it. Each refusal returns before
// anything is stored.
Registration createEvaluation("POST", "/ks-api/evaluation/comment/new", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString inquiryId = param::trimmedText(p, "businessId");
    // The fallback of -1 makes a missing level fail the range check. Without it a missing level
    // would pass as 0, the good rating.
    const qint64 level = param::floored(p, "evaluationLevel", -1);
    if (inquiryId.isEmpty() || level < 0 || level > 2) return badRequest(QStringLiteral("评价参数有误"));
    // The lookup runs under the user's own id, so another user's inquiry is not found and gets the
    // same refusal as an unfinished one.
    const auto inquiry = ctx.db.record(ctx.userId, kind::inquiry, inquiryId);
    if (!inquiry || param::trimmedText(*inquiry, "state") != QStringLiteral("finished"))
        return badRequest(QStringLiteral("只能评价已结束的问诊"));
    // This mark, set in the transaction below, is what limits an inquiry to one evaluation. The
    // evaluation record itself does not hold the inquiry's id, so it could not be used for the
    // check.
    if (inquiry->value(QStringLiteral("evaluated")).toBool()) return badRequest(QStringLiteral("该问诊已评价"));
    const QString content = p.value(QStringLiteral("content")).toString();
    if (content.size() > 500) return badRequest(QStringLiteral("评价内容过长"));
    const auto user = ctx.db.user(ctx.userId);
    // The public name is the real name, or the masked mobile number when there is none. It is
    // copied into the evaluation, so a later change of name does not alter old evaluations.
    QString shown = user ? user->value(QStringLiteral("realName")).toString() : QString();
    if (shown.isEmpty() && user) {
        const QString mobile = user->value(QStringLiteral("mobile")).toString();
        // Keeps the first three characters and those from the eighth on: ABCDEFGHIJK is shown as
        // ABC****HIJK. The cut needs at least seven characters.
        shown = mobile.size() >= 7 ? mobile.left(3) + QStringLiteral("****") + mobile.mid(7) : mobile;
    }
    // Both writes belong together. An evaluation without the mark could be repeated, and a mark
    // without the evaluation would block the user from giving one.
    const bool saved = ctx.db.transaction([&] {
        // The empty owner makes the record visible to evaluationsOf. The doctor's id comes from
        // the stored inquiry and not from the request, so the evaluation goes to the doctor who
        // was consulted.
        ctx.db.saveRecord(QString(), kind::evaluation, QJsonObject{
            {QStringLiteral("doctorId"), param::trimmedText(*inquiry, "doctorId")},
            {QStringLiteral("nameOrMobile"), shown},
            {QStringLiteral("evaluationTime"), nowText(ctx)},
            {QStringLiteral("content"), content},
            {QStringLiteral("evaluationLevel"), level},
            {QStringLiteral("headUrl"), user ? user->value(QStringLiteral("photoUrl")).toString() : QString()},
            {QStringLiteral("businessType"), param::floored(p, "businessType", 0)},
        }, QStringLiteral("evaluationId"));
        // The result of the update becomes the result of the lambda, so a failed mark counts as a
        // failed transaction.
        return ctx.db.updateRecord(ctx.userId, kind::inquiry, inquiryId, QJsonObject{{QStringLiteral("evaluated"), true}});
    });
    if (!saved) return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("评价失败"));
    // Runs only after the evaluation is saved. Its outcome is not checked, so the reply reports
    // success once the evaluation stands.
    inquiry_common::setInquiryEventStatus(ctx, ctx.userId, inquiryId, 3);   // ended
    return Reply::ok();
});

// ---- the user's own notice (doctors' accounts) ---------------------------------------------------
Registration queryNotice("QueryDoctorNotice", Auth::User, [](const Request&, Context& ctx) {
    // Reads a single record of the user. With none stored the reply is an empty object and not an
    // error. The notice on a doctor's page is a different one, taken from his seed record.
    const auto list = ctx.db.listRecords(ctx.userId, kind::doctorNotice, 0, 1, true);
    if (list.empty()) return Reply::ok(QJsonObject{});
    return Reply::ok(QJsonObject{{QStringLiteral("notice"), list.front().value(QStringLiteral("notice"))},
                                 {QStringLiteral("noticeTime"), list.front().value(QStringLiteral("noticeTime"))}});
});

Registration createNotice("CreateDoctorNotice", Auth::User, [](const Request& r, Context& ctx) {
    // A missing notice or one that is not text becomes an empty string, which passes the length
    // check and is stored like any other notice.
    const QString notice = r.json().value(QStringLiteral("notice")).toString();
    if (notice.size() > kNoticeLimit) return badRequest(QStringLiteral("公告不能超过200字"));
    ctx.db.saveRecord(ctx.userId, kind::doctorNotice, QJsonObject{{QStringLiteral("notice"), notice},
                                                       {QStringLiteral("noticeTime"), nowText(ctx)}});
    return Reply::ok();
});

} // namespace
} // namespace doctor_pages
} // namespace sandbox
