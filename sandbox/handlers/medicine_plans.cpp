// Medication plans, the day's doses, extra medicines, the history and the common-medicine catalogue.
// Plans are records of kind "medicinePlan" ({medicineInfoId, medicineName, frequencyType,
// stopDayNum, tokenDayNum, planStartTime, medicineHistory, medicineList}); a day's dose states are
// records of kind "medicineDose" ({planId = "<plan>-<day>-<index>", day, token, time}), extra
// medicines of kind "medicineExtra" ({extraMedicineId, day, medicineTokenTime, type 3/4, ...}).
// The reminder switch is the profile's "medicineNotice". Days are counted in the server's zone.
#include "sandbox/Age.h"
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace sandbox {
namespace medicine_sb {

// Days on one page of the history. The query gathers more days than this, so that it can tell
// whether another page follows.
constexpr int kHistoryPageDays = 7;

QDate today(Context& ctx) { return dateInServerZone(ctx.server.now()); }
// The two-digit "HH:mm" form matters: callers compare clock times as text, which orders them
// rightly only at a fixed width, as "08:05" before "14:30".
QString clockNow(Context& ctx) {
    return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("HH:mm"));
}
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Gives an invalid date for text of another shape and for days that do not exist: "2023-02-30"
// passes the pattern but not QDate. Callers must test isValid().
QDate parseDay(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(s).hasMatch() ? QDate::fromString(s, QStringLiteral("yyyy-MM-dd")) : QDate();
}
// Accepts 00:00 to 23:59 with two-digit hours; "8:05" and "24:00" fail. The sorting and the
// past-or-later tests below rely on this width.
bool isClock(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    return re.match(s).hasMatch();
}
QString amountText(double v) { return QString::number(v, 'g', 15); }

// Puts the frequency into words; the case numbers must keep the meaning they have in dueOn. Type 3
// with 5 days on and 2 off reads "吃5天停2天". A missing or unlisted type reads as daily, just as
// dueOn treats it.
QString frequencyText(const QJsonObject& plan) {
    switch (param::floored(plan.value(QStringLiteral("frequencyType")), 1)) {
    case 2: return QStringLiteral("隔%1天").arg(param::floored(plan.value(QStringLiteral("stopDayNum"))));
    case 3: return QStringLiteral("吃%1天停%2天").arg(param::floored(plan.value(QStringLiteral("tokenDayNum"))))
                                                   .arg(param::floored(plan.value(QStringLiteral("stopDayNum"))));
    default: return QStringLiteral("每天");
    }
}

// Whether the plan is due on the day: from its start day on, every day, every (gap + 1) days, or
// `on` days out of every (on + off).
bool dueOn(const QJsonObject& plan, const QDate& day) {
    // A plan without a readable start day is never due.
    const QDate start = parseDay(plan.value(QStringLiteral("planStartTime")).toString());
    if (!start.isValid() || day < start) return false;
    const qint64 n = start.daysTo(day);
    // Clamping keeps both divisors below at 1 or more, so stored zeros or negative numbers cannot
    // cause a division by zero.
    const qint64 stop = std::max<qint64>(0, param::floored(plan.value(QStringLiteral("stopDayNum"))));
    const qint64 take = std::max<qint64>(1, param::floored(plan.value(QStringLiteral("tokenDayNum")), 1));
    switch (param::floored(plan.value(QStringLiteral("frequencyType")), 1)) {
    // The start day is n = 0 and is due. With a gap of 2 the plan is due at n = 0, 3, 6.
    case 2: return n % (stop + 1) == 0;
    // With 5 days on and 2 off the cycle is 7 days long: n = 0 to 4 are due, 5 and 6 are not, and
    // 7 starts again.
    case 3: return n % (take + stop) < take;
    default: return true;
    }
}

// The plans come back whether or not they are due; callers that need a day's doses test dueOn
// themselves.
std::vector<QJsonObject> plans(Context& ctx) { return ctx.db.listRecords(ctx.userId, kind::medicinePlan, 0, -1, false); }

// Plan 12 on 5 March 2024 gives "12-20240305-0" for its first entry. setDose takes this form apart
// again, so the two must change together. The index is the entry's position in medicineList, so a
// stored state follows the position when a plan's entries are edited.
QString doseId(const QString& planId, const QDate& day, int index) {
    return QStringLiteral("%1-%2-%3").arg(planId, day.toString(QStringLiteral("yyyyMMdd"))).arg(index);
}

// The stored dose states of the days from `first` to `last`, by dose id (the newest record of an id
// when there are several).
using DoseStates = QHash<QString, QJsonObject>;
DoseStates doseStates(Context& ctx, const QDate& first, const QDate& last) {
    DoseStates out;
    // Comparing days as text works because "yyyy-MM-dd" sorts in date order; BETWEEN includes both
    // end days.
    for (const QJsonObject& r : ctx.db.findRecords(ctx.userId, kind::medicineDose, Db::jsonKey("day") + QStringLiteral(" BETWEEN ? AND ?"),
                                                   {dayText(first), dayText(last)}))
        out.insert(r.value(QStringLiteral("planId")).toString(), r);   // as made: the newest stays
    return out;
}

// The doses of a day: {planId, medicineName, medicineNum, medicineUnit, medicineTokenTime, token},
// with their states from `states` (which hold that day's).
std::vector<QJsonObject> dosesOf(const std::vector<QJsonObject>& allPlans, const DoseStates& states, const QDate& day) {
    std::vector<QJsonObject> out;
    for (const QJsonObject& plan : allPlans) {
        if (!dueOn(plan, day)) continue;
        const QString planId = plan.value(QStringLiteral("medicineInfoId")).toString();
        const QJsonArray list = plan.value(QStringLiteral("medicineList")).toArray();
        for (int i = 0; i < list.size(); ++i) {
            const QJsonObject e = list.at(i).toObject();
            const QString id = doseId(planId, day, i);
            // A dose nobody has touched has no stored state; the empty object then leaves the
            // plan's own time and counts as not taken.
            const QJsonObject state = states.value(id);
            // A stored time replaces the plan's for this day only. A state that holds just the
            // taken mark has no time, so the plan's still applies.
            const QString time = state.value(QStringLiteral("time")).toString().isEmpty()
                                     ? e.value(QStringLiteral("medicineTokenTime")).toString()
                                     : state.value(QStringLiteral("time")).toString();
            const bool token = param::flag(state.value(QStringLiteral("token")));
            // Here planId is the dose id with day and index, not the plan's medicineInfoId;
            // setDose expects it back in this form. Type 1 is not taken and 2 is taken, while
            // extra medicines use 3 and 4 in the same field.
            out.push_back(QJsonObject{{QStringLiteral("planId"), id},
                                      {QStringLiteral("medicineName"), plan.value(QStringLiteral("medicineName"))},
                                      {QStringLiteral("medicineNum"), e.value(QStringLiteral("medicineNum"))},
                                      {QStringLiteral("medicineUnit"), e.value(QStringLiteral("medicineUnit"))},
                                      {QStringLiteral("medicineTokenTime"), time},
                                      {QStringLiteral("type"), token ? 2 : 1},
                                      {QStringLiteral("token"), token}});
        }
    }
    return out;
}

// The doses of one day (also the home screen's).
std::vector<QJsonObject> dosesOf(Context& ctx, const QDate& day) { return dosesOf(plans(ctx), doseStates(ctx, day, day), day); }

std::vector<QJsonObject> extrasOf(Context& ctx, const QDate& day) {
    return ctx.db.findRecords(ctx.userId, kind::medicineExtra, Db::jsonKey("day") + QStringLiteral(" = ?"), {dayText(day)});
}

// Gives an extra medicine the shape of a plan dose so that both fit in one list. Its own id goes
// into planId, and there is no "token" field, since an extra is recorded as already used.
QJsonObject extraAsDose(const QJsonObject& r) {
    return QJsonObject{{QStringLiteral("planId"), r.value(QStringLiteral("extraMedicineId"))},
                       {QStringLiteral("medicineName"), r.value(QStringLiteral("medicineName"))},
                       {QStringLiteral("medicineNum"), r.value(QStringLiteral("medicineNum"))},
                       {QStringLiteral("medicineUnit"), r.value(QStringLiteral("medicineUnit"))},
                       {QStringLiteral("medicineTokenTime"), r.value(QStringLiteral("medicineTokenTime"))},
                       {QStringLiteral("type"), r.value(QStringLiteral("type"))}};
}

// Text order is time order for "HH:mm". The callers use a stable sort, so entries of the same time
// keep the order they were gathered in.
bool byTime(const QJsonObject& a, const QJsonObject& b) {
    return a.value(QStringLiteral("medicineTokenTime")).toString() < b.value(QStringLiteral("medicineTokenTime")).toString();
}

Reply badRequest(const QString& message) { return Reply::fail(codes::kBadRequest, message); }

// ---- plans ----

Registration savePlan("PUT", "/ks-api/token_medicine/plan", Auth::User, [](const Request& req, Context& ctx) {
    // Creates a plan or, when medicineInfoId is sent, changes that one. Everything is checked
    // before the first write, so a refused request leaves the stored plan untouched.
    const QJsonObject p = req.json();
    const QString name = p.value(QStringLiteral("medicineName")).toString().trimmed();
    if (name.isEmpty()) return badRequest(QStringLiteral("药品名称不能为空"));
    // The default 0 lies outside 1 to 3, so a missing frequency is refused here, although the
    // reading side would take it as daily.
    const qint64 type = param::floored(p.value(QStringLiteral("frequencyType")), 0);
    if (type < 1 || type > 3) return badRequest(QStringLiteral("用药频率有误"));
    if (!parseDay(p.value(QStringLiteral("planStartTime")).toString()).isValid()) return badRequest(QStringLiteral("开始日期有误"));
    QJsonArray doses;
    // One bad entry refuses the whole plan. Only the three listed fields are copied, so whatever
    // else the client sends in an entry is not stored.
    for (const QJsonValue& v : p.value(QStringLiteral("medicineList")).toArray()) {
        const QJsonObject e = v.toObject();
        if (!isClock(e.value(QStringLiteral("medicineTokenTime")).toString()) || !e.value(QStringLiteral("medicineNum")).isDouble())
            return badRequest(QStringLiteral("用药计划有误"));
        doses.append(QJsonObject{{QStringLiteral("medicineTokenTime"), e.value(QStringLiteral("medicineTokenTime"))},
                                 {QStringLiteral("medicineNum"), e.value(QStringLiteral("medicineNum"))},
                                 {QStringLiteral("medicineUnit"), e.value(QStringLiteral("medicineUnit"))}});
    }
    // A missing or wrongly typed medicineList reads as an empty array and ends here too.
    if (doses.isEmpty()) return badRequest(QStringLiteral("用药计划不能为空"));
    QJsonObject rec{{QStringLiteral("medicineName"), name}, {QStringLiteral("frequencyType"), type},
                    {QStringLiteral("stopDayNum"), param::floored(p.value(QStringLiteral("stopDayNum")))},
                    {QStringLiteral("tokenDayNum"), param::floored(p.value(QStringLiteral("tokenDayNum")))},
                    {QStringLiteral("planStartTime"), p.value(QStringLiteral("planStartTime"))},
                    {QStringLiteral("medicineHistory"), p.value(QStringLiteral("medicineHistory")).toString()},
                    {QStringLiteral("recoveryPlanStreamFormId"), p.value(QStringLiteral("recoveryPlanStreamFormId")).toString()},
                    {QStringLiteral("medicineList"), doses}};
    const QString id = param::text(p.value(QStringLiteral("medicineInfoId")));
    if (!id.isEmpty()) {
        // The record is passed whole, its id included, with false as the last argument; the calls
        // that pass only some fields, as in setDose, pass true.
        rec.insert(QStringLiteral("medicineInfoId"), id);
        if (!ctx.db.updateRecord(ctx.userId, kind::medicinePlan, id, rec, false)) return badRequest(QStringLiteral("用药计划不存在"));
        return Reply::ok();
    }
    ctx.db.saveRecord(ctx.userId, kind::medicinePlan, rec, QStringLiteral("medicineInfoId"));
    return Reply::ok();
});

Registration queryPlan("GET", "/ks-api/token_medicine/plan/detail", Auth::User, [](const Request& req, Context& ctx) {
    const auto plan = ctx.db.record(ctx.userId, kind::medicinePlan, param::text(req.json().value(QStringLiteral("medicineInfoId"))));
    if (!plan) return badRequest(QStringLiteral("用药计划不存在"));
    return Reply::ok(*plan);
});

// The history is built from the plans still stored, so deleting a plan also takes its past doses
// out of the history. Their stored states are not deleted here.
Registration deletePlan("DELETE", "/ks-api/token_medicine/plan", Auth::User, [](const Request& req, Context& ctx) {
    const QString id = param::text(req.json().value(QStringLiteral("medicineInfoId")));
    if (id.isEmpty() || !ctx.db.deleteRecord(ctx.userId, kind::medicinePlan, id)) return badRequest(QStringLiteral("用药计划不存在"));
    return Reply::ok();
});

Registration queryPlanList("GET", "/ks-api/token_medicine/plan/list", Auth::User, [](const Request&, Context& ctx) {
    // The reminder switch belongs to the user and not to a plan, so every entry of the list
    // carries the same value. A missing profile is read as an empty object.
    const bool notice = param::flag(ctx.db.user(ctx.userId).value_or(QJsonObject()).value(QStringLiteral("medicineNotice")));
    QJsonArray out;
    for (const QJsonObject& plan : plans(ctx))
        out.append(QJsonObject{{QStringLiteral("medicineInfoId"), plan.value(QStringLiteral("medicineInfoId"))},
                               {QStringLiteral("medicineName"), plan.value(QStringLiteral("medicineName"))},
                               {QStringLiteral("medicineFrequency"), frequencyText(plan)},
                               {QStringLiteral("noticeFlag"), notice},
                               {QStringLiteral("medicineList"), plan.value(QStringLiteral("medicineList"))}});
    return Reply::ok(out);
});

Registration setPlanNotice("PUT", "/ks-api/token_medicine/plan/notice", Auth::User, [](const Request& req, Context& ctx) {
    // Only a real JSON boolean is taken; 1 or the text "true" is refused. The change reaches all
    // plans at once, as the switch lies in the profile.
    const QJsonValue v = req.json().value(QStringLiteral("noticeFlag"));
    if (!v.isBool()) return badRequest(QStringLiteral("参数有误"));
    ctx.db.updateProfile(ctx.userId, QJsonObject{{QStringLiteral("medicineNotice"), v.toBool()}});
    return Reply::ok();
});

// ---- the day's doses ----

Registration queryDaily("GET", "/ks-api/token_medicine/daily/v2", Auth::User, [](const Request& req, Context& ctx) {
    // A plan day id names its day as "yyyy-MM-dd" in this sandbox; anything else is today.
    QDate day = parseDay(req.json().value(QStringLiteral("asthmaPlanDailyDataId")).toString());
    const QDate now = today(ctx);
    // A future day is not refused but answered with today's doses.
    if (!day.isValid() || day > now) day = now;
    const QString clock = clockNow(ctx);
    std::vector<QJsonObject> groups[3];
    // Each dose is copied because take() removes "token" from it: the flag picks the group and is
    // not sent.
    for (QJsonObject d : dosesOf(ctx, day)) {
        const bool token = param::flag(d.take(QStringLiteral("token")));
        // Every dose of an earlier day is past; today a dose is past from its very minute on.
        const bool past = day < now || d.value(QStringLiteral("medicineTokenTime")).toString() <= clock;
        // Group 0 holds doses whose time has come but which are not taken, group 1 those still
        // ahead, group 2 those taken. At 12:00 an untaken 08:00 dose goes to 0 and a 20:00 one to
        // 1; once marked taken, either goes to 2.
        groups[token ? 2 : past ? 0 : 1].push_back(d);
    }
    // Extra medicines join the taken group whatever their time, as they record a use and not a
    // plan.
    for (const QJsonObject& e : extrasOf(ctx, day)) groups[2].push_back(extraAsDose(e));
    QJsonArray out;
    // All three groups are sent in the order 0, 1, 2, an empty one with an empty list.
    for (int type = 0; type < 3; ++type) {
        std::stable_sort(groups[type].begin(), groups[type].end(), byTime);
        QJsonArray list;
        for (const auto& d : groups[type]) list.append(d);
        out.append(QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("medicineTokenTime"), QString()},
                               {QStringLiteral("medicineList"), list}});
    }
    return Reply::ok(out);
});

// Finds a dose of today or of an earlier day by its id; stores its state.
Reply setDose(Context& ctx, const QString& id, const QJsonObject& change) {
    // The pattern is the reverse of doseId: plan id, eight-digit day, index. A plan id with
    // anything but digits would not match.
    static const QRegularExpression re(QStringLiteral("^(\\d+)-(\\d{8})-(\\d+)$"));
    const auto m = re.match(id);
    if (!m.hasMatch()) return badRequest(QStringLiteral("用药记录不存在"));
    const auto plan = ctx.db.record(ctx.userId, kind::medicinePlan, m.captured(1));
    const QDate day = QDate::fromString(m.captured(2), QStringLiteral("yyyyMMdd"));
    // The plan is tested first because the later conditions read it. The id must name a dose
    // dosesOf would really list: a due day, not in the future, and an index inside the list, so 0
    // or 1 for a plan of two entries.
    if (!plan || !day.isValid() || !dueOn(*plan, day) || day > today(ctx)
        || m.captured(3).toInt() >= plan->value(QStringLiteral("medicineList")).toArray().size())
        return badRequest(QStringLiteral("用药记录不存在"));
    QJsonObject rec = change;
    // The planId and day are added to every change because doseStates selects by day and keys by
    // planId; without them a stored state would not be found again.
    rec.insert(QStringLiteral("planId"), id);
    rec.insert(QStringLiteral("day"), dayText(day));
    const DoseStates states = doseStates(ctx, day, day);
    // The first change to a dose creates its record and later ones update it by rowId. As the
    // change holds only "token" or "time", the taken mark and a moved time can arrive in separate
    // requests.
    if (states.contains(id)) ctx.db.updateRecord(ctx.userId, kind::medicineDose, param::text(states.value(id).value(QStringLiteral("rowId"))), rec, true);
    else ctx.db.saveRecord(ctx.userId, kind::medicineDose, rec, QStringLiteral("rowId"));
    return Reply::ok();
}

Registration setDoseTaken("PUT", "/ks-api/token_medicine/daily", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    // The value false is valid as well and takes back an earlier taken mark; a missing or
    // non-boolean value is refused.
    if (!p.value(QStringLiteral("token")).isBool()) return badRequest(QStringLiteral("参数有误"));
    return setDose(ctx, param::text(p.value(QStringLiteral("planId"))), QJsonObject{{QStringLiteral("token"), p.value(QStringLiteral("token"))}});
});

Registration moveDoseTime("PUT", "/ks-api/token_medicine/daily_time", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const QString time = p.value(QStringLiteral("tokenTime")).toString();
    if (!isClock(time)) return badRequest(QStringLiteral("用药时间有误"));
    const QString id = param::text(p.value(QStringLiteral("dailyTokenMedicineId")));
    const qint64 type = param::floored(p.value(QStringLiteral("type")));
    // The type decides what the id means: 3 and 4 name an extra medicine by its extraMedicineId,
    // anything else a plan dose by its dose id.
    if (type == 3 || type == 4) {
        // Besides the time, the type and the reason text are rewritten, so sending type 4 for an
        // extra stored as 3 changes its reason too.
        if (!ctx.db.updateRecord(ctx.userId, kind::medicineExtra, id, QJsonObject{{QStringLiteral("medicineTokenTime"), time},
                                                                      {QStringLiteral("type"), type},
                                                                      {QStringLiteral("reason"), type == 3 ? QStringLiteral("紧急发作") : QStringLiteral("其他")}}, true))
            return badRequest(QStringLiteral("用药记录不存在"));
        return Reply::ok();
    }
    return setDose(ctx, id, QJsonObject{{QStringLiteral("time"), time}});
});

Registration addExtraMedicine("POST", "/ks-api/token_medicine/more", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const QString name = p.value(QStringLiteral("medicineName")).toString().trimmed();
    if (name.isEmpty()) return badRequest(QStringLiteral("药品名称不能为空"));
    const QString time = p.value(QStringLiteral("medicineTokenTime")).toString();
    if (!isClock(time)) return badRequest(QStringLiteral("用药时间有误"));
    if (!p.value(QStringLiteral("medicineNum")).isDouble()) return badRequest(QStringLiteral("用药数量有误"));
    const qint64 type = param::floored(p.value(QStringLiteral("type")));
    if (type != 3 && type != 4) return badRequest(QStringLiteral("用药原因有误"));
    QDate day = today(ctx);
    const QString dateText = p.value(QStringLiteral("medicineTokenDate")).toString();
    // An unreadable date makes the day invalid instead of leaving today, so the test below refuses
    // it unless a readable plan day replaces it.
    if (!dateText.isEmpty()) day = parseDay(dateText);
    const QDate planDay = parseDay(p.value(QStringLiteral("asthmaPlanDailyDataId")).toString());
    // A readable asthmaPlanDailyDataId wins over medicineTokenDate; an unreadable one is ignored.
    if (planDay.isValid()) day = planDay;
    if (!day.isValid() || day > today(ctx)) return badRequest(QStringLiteral("用药日期有误"));
    const QJsonObject rec{{QStringLiteral("medicineName"), name}, {QStringLiteral("medicineTokenTime"), time},
                          {QStringLiteral("medicineUnit"), p.value(QStringLiteral("medicineUnit"))},
                          {QStringLiteral("medicineNum"), p.value(QStringLiteral("medicineNum"))},
                          {QStringLiteral("reason"), p.value(QStringLiteral("reason"))},
                          {QStringLiteral("type"), type}, {QStringLiteral("day"), dayText(day)}};
    // The returned id is what the delete operation below and a later change of time need to find
    // this entry.
    const QString id = ctx.db.saveRecord(ctx.userId, kind::medicineExtra, rec, QStringLiteral("extraMedicineId"));
    return Reply::ok(QJsonObject{{QStringLiteral("extraMedicineId"), id}});
});

Registration deleteExtraMedicine("DELETE", "/ks-api/token_medicine/more", Auth::User, [](const Request& req, Context& ctx) {
    const QString id = param::text(req.json().value(QStringLiteral("extraTokenMedicineId")));
    if (id.isEmpty() || !ctx.db.deleteRecord(ctx.userId, kind::medicineExtra, id)) return badRequest(QStringLiteral("用药记录不存在"));
    return Reply::ok();
});

// ---- history ----

Registration queryHistory("GET", "/ks-api/token_medicine/records/list", Auth::User, [](const Request& req, Context& ctx) {
    const QString asked = req.json().value(QStringLiteral("date")).toString();
    QDate from = asked.isEmpty() ? today(ctx) : parseDay(asked);
    if (!from.isValid()) return badRequest(QStringLiteral("日期有误"));
    // A future start day is pulled back to today, so the page cannot begin with days yet to come.
    from = std::min(from, today(ctx));
    // The days that may have records, newest first, up to and including `from`: the newest days
    // with extra medicines and the newest days a plan was due, a page and more of each (today's
    // plan doses may not count yet). Only those days are read.
    const std::vector<QJsonObject> allPlans = plans(ctx);
    // The earliest plan start bounds the walk back over the days below; before it no plan can be
    // due. Plans without a readable start day are left out, as dueOn never holds for them.
    QDate earliest = from;
    for (const QJsonObject& plan : allPlans) {
        const QDate start = parseDay(plan.value(QStringLiteral("planStartTime")).toString());
        if (start.isValid()) earliest = std::min(earliest, start);
    }
    // The descending order makes the page loop meet the newest day first. Extras and plan doses of
    // the same day meet in one list under its key.
    std::map<QDate, std::vector<QJsonObject>, std::greater<>> days;
    // One day more than a page is enough here: an eighth day with extras already proves that there
    // is another page.
    for (const QString& text : ctx.db.recordDays(ctx.userId, kind::medicineExtra, dayText(from), kHistoryPageDays + 1)) {
        const QDate d = parseDay(text);
        if (d.isValid())
            for (const QJsonObject& e : extrasOf(ctx, d)) days[d].push_back(extraAsDose(e));
    }
    std::vector<QDate> planDays;
    // Walks back a day at a time until nine due days are found: seven for the page, one to show
    // that more follow, and one in reserve because today's doses may all be left out below.
    for (QDate d = from; d >= earliest && earliest.daysTo(from) < 3660 && int(planDays.size()) < kHistoryPageDays + 2;
         d = d.addDays(-1)) {
        // A day is noted once, however many plans fall on it. A plan with an empty medicine list
        // does not count, since it would yield no doses.
        for (const QJsonObject& plan : allPlans)
            if (dueOn(plan, d) && !plan.value(QStringLiteral("medicineList")).toArray().isEmpty()) {
                planDays.push_back(d);
                break;
            }
    }
    const QDate now = today(ctx);
    // The days were gathered newest first, so back() is the oldest and front() the newest. The
    // states of the whole span are read in one query. The test for empty must come first, as
    // back() and front() need an element.
    const DoseStates states = planDays.empty() ? DoseStates() : doseStates(ctx, planDays.back(), planDays.front());
    for (const QDate& d : planDays) {
        // Doses of earlier days are listed even when they were not taken; their type 1 tells them
        // from the taken ones.
        for (QJsonObject dose : dosesOf(allPlans, states, d)) {
            dose.remove(QStringLiteral("token"));
            // Today's doses count once their time has come.
            if (d == now && dose.value(QStringLiteral("type")).toInt() == 1
                && dose.value(QStringLiteral("medicineTokenTime")).toString() > clockNow(ctx))
                continue;
            // The day's entry is made only when a dose is kept, so a today whose doses are all
            // still ahead takes no place on the page.
            days[d].push_back(dose);
        }
    }
    QJsonArray out;
    int n = 0;
    bool more = false;
    for (auto& [d, list] : days) {
        if (list.empty()) continue;
        // The eighth day with entries is not sent; it only sets hasMore. Eight such days give
        // seven on the page and true, seven give seven and false.
        if (n == kHistoryPageDays) { more = true; break; }
        std::stable_sort(list.begin(), list.end(), byTime);
        QJsonArray a;
        for (const auto& x : list) a.append(x);
        out.append(QJsonObject{{QStringLiteral("medicineTokenTime"), dayText(d)}, {QStringLiteral("medicineList"), a}});
        ++n;
    }
    return Reply::ok(QJsonObject{{QStringLiteral("dailyTokenPlanVOs"), out}, {QStringLiteral("hasMore"), more}});
});

// ---- catalogue ----

Registration queryCatalogue("GET", "/ks-api/token_medicine/medicine_base_info/list", Auth::None, [](const Request&, Context&) {
    // The names arrive as plain char pointers, for which QStringLiteral cannot be used, so they
    // are converted from UTF-8 at run time.
    auto medicine = [](const char* name, const char* content) {
        return QJsonObject{{QStringLiteral("medicineName"), QString::fromUtf8(name)},
                           {QStringLiteral("medicineNameContent"), QString::fromUtf8(content)},
                           {QStringLiteral("medicineUrl"), QString()}};
    };
    // The catalogue is fixed and the same for every caller, which is why the operation needs
    // neither a login nor the database.
    const QJsonArray groups{
        QJsonObject{{QStringLiteral("type"), QStringLiteral("口服")},
                    {QStringLiteral("medicineBaseInfoList"), QJsonArray{medicine("孟鲁司特钠片", "白三烯受体拮抗剂"),
                                                                        medicine("茶碱缓释片", "支气管扩张剂")}}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("吸入")},
                    {QStringLiteral("medicineBaseInfoList"), QJsonArray{medicine("沙丁胺醇气雾剂", "短效β2受体激动剂"),
                                                                        medicine("布地奈德福莫特罗粉吸入剂", "吸入激素与长效β2受体激动剂")}}},
        QJsonObject{{QStringLiteral("type"), QStringLiteral("雾化")},
                    {QStringLiteral("medicineBaseInfoList"), QJsonArray{medicine("布地奈德混悬液", "吸入用糖皮质激素")}}}};
    // The key medicineBaseInfoList appears on two levels: here it holds the groups by way of use,
    // and inside each group the medicines themselves.
    return Reply::ok(QJsonObject{{QStringLiteral("version"), QStringLiteral("1")}, {QStringLiteral("medicineBaseInfoList"), groups}});
});

} // namespace medicine_sb
} // namespace sandbox
