// Finding doctors and teams: the ask-doctor home (teams and recommended doctors), the doctor search
// (keyword, region, title, disease, age rule, sort order, pages; the user's consulted doctors
// listed apart), the team search, the team page and the user's consulted and followed teams.
// Doctors are the shared "doctor" records of the seed (region: "area" the province, "city"); the
// teams are fixed here. A team counts as consulted once the user ordered its plan ("rehabilitation"
// records) and as followed while a "teamAttention" record names it.
#include "sandbox/handlers/doctor_directory.h"
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace sandbox {
namespace plan_purchase {
// Answers guests' and users' requests about doctors and teams by reading the records on each call
// and shaping them into JSON. Doctors come from listedDoctors and take their list shape in row.
// Teams come from the fixed array in teams, while the user's records supply only team ids, which
// teamsWithIds turns into team objects. Filtering comes before paging throughout, so a page is cut
// from matches alone. The handlers are Registration objects at namespace scope and share the
// helpers above them, so a change to a helper reaches several replies at once.
QJsonArray teamPlanPrices(const QString& teamId);
}
namespace doctor_search {
namespace {

// Compares the whole department name; a record without one counts as not children's. The drType in
// row, the age filter of the search and the members of a team page all rest on this test, so the
// three agree.
bool childrens(const QJsonObject& seed) { return seed.value(QStringLiteral("departmentName")).toString() == QStringLiteral("儿科"); }

// Renames record fields to the list's keys: name becomes doctorName, title clinicLevel and goodAt
// drLabel. A field the record lacks is Undefined, which QJsonObject leaves out, so its key is
// absent from the row; keyWord goes through toString and is then an empty string instead.
QJsonObject row(const QJsonObject& seed) {
    return QJsonObject{
        {QStringLiteral("doctorId"), seed.value(QStringLiteral("doctorId"))},
        {QStringLiteral("doctorName"), seed.value(QStringLiteral("name"))},
        {QStringLiteral("clinicLevel"), seed.value(QStringLiteral("title"))},
        {QStringLiteral("hospitalName"), seed.value(QStringLiteral("hospitalName"))},
        {QStringLiteral("headUrl"), seed.value(QStringLiteral("headUrl"))},
        {QStringLiteral("drLabel"), seed.value(QStringLiteral("goodAt"))},
        {QStringLiteral("drType"), childrens(seed) ? 1 : 0},
        {QStringLiteral("keyWord"), seed.value(QStringLiteral("keyWord")).toString()},
        {QStringLiteral("praiseRate"), 100},
        {QStringLiteral("price"), seed.value(QStringLiteral("price"))},
    };
}

// Built anew on each call, so callers may change their copy. The ids are what order and follow
// records refer to: renaming one would drop that team from its users' lists. A doctorType of 1
// pairs with the doctors for whom childrens holds, 0 with the rest.
QJsonArray teams() {
    auto team = [](const char* id, const char* name, const char* intro, QStringList services, int type) {
        return QJsonObject{{QStringLiteral("id"), QString::fromUtf8(id)}, {QStringLiteral("name"), QString::fromUtf8(name)},
                           {QStringLiteral("introduce"), QString::fromUtf8(intro)}, {QStringLiteral("headUrl"), QString()},
                           {QStringLiteral("provideServices"), QJsonArray::fromStringList(services)},
                           {QStringLiteral("doctorType"), type}};
    };
    return QJsonArray{team("team-1", "哮喘管理团队", "成人哮喘规范化管理", {QStringLiteral("在线咨询"), QStringLiteral("康复计划")}, 0),
                      team("team-2", "儿童呼吸团队", "儿童哮喘与过敏", {QStringLiteral("康复计划")}, 1)};
}

// Gives the sort key for titles, lower being more senior: 主任医师 is 0, 主治医师 is 2.
int levelRank(const QString& title) {
    static const QStringList order{QStringLiteral("主任医师"), QStringLiteral("副主任医师"), QStringLiteral("主治医师"),
                                   QStringLiteral("住院医师")};
    const int i = int(order.indexOf(title));
    // indexOf gives -1 for an unlisted title, which would sort ahead of the most senior; 99 puts
    // it last.
    return i < 0 ? 99 : i;
}

// An unknown id gives an empty object, which teamsWithIds tests for.
QJsonObject teamWithId(const QString& id) {
    for (const QJsonValue& t : teams())
        if (t.toObject().value(QStringLiteral("id")).toString() == id) return t.toObject();
    return {};
}

// The user's followed teams, in the order followed.
QStringList followedTeamIds(Context& ctx) {
    QStringList ids;
    // Guests reach this through the handlers with Auth::None. An empty owner stands for the shared
    // records elsewhere in this file, so the query must not run with one.
    if (ctx.userId.isEmpty()) return ids;
    for (const QJsonObject& a : ctx.db.listRecords(ctx.userId, kind::teamAttention, 0, -1, false)) {
        const QString id = param::trimmedText(a, "id");
        // Keeps the first place of a repeated id: records for team-2, team-1, team-2 give team-2,
        // team-1.
        if (!id.isEmpty() && !ids.contains(id)) ids.append(id);
    }
    return ids;
}

// The teams whose plan the user ordered, in the order of the first order.
QStringList consultedTeamIds(Context& ctx) {
    QStringList ids;
    if (ctx.userId.isEmpty()) return ids;
    for (const QJsonObject& o : ctx.db.listRecords(ctx.userId, kind::rehabilitation, 0, -1, false)) {
        const QString id = param::trimmedText(o, "doctorTeamId");
        // A plan taken with a single doctor has no team id and is passed over here.
        if (!id.isEmpty() && !ids.contains(id)) ids.append(id);
    }
    return ids;
}

// Keeps the order of the ids and drops those that match no team, so such ids take up no room on a
// page.
QJsonArray teamsWithIds(const QStringList& ids) {
    QJsonArray out;
    for (const QString& id : ids) {
        const QJsonObject t = teamWithId(id);
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

// Cuts one page out of a complete list. With 45 entries and a size of 20, page 2 holds indexes 20
// to 39, page 3 holds 40 to 44 and page 4 is empty rather than an error.
QJsonArray pageOf(const QJsonArray& all, const QJsonObject& p) {
    // A page number of 0 or below is read as 1, which keeps the start index from going negative.
    const int page = std::max(1, param::textInt(p, "pageNo", 1));
    // Out-of-range sizes are pulled to the nearest bound: 0 becomes 1 and 500 becomes 100.
    const int size = std::clamp(param::textInt(p, "pageSize", 20), 1, 100);
    QJsonArray rows;
    // The cast comes before the multiplication, so the product is computed in qsizetype and not in
    // int, where a huge page number could overflow.
    for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && i < qsizetype(page) * size; ++i) rows.append(all.at(i));
    return rows;
}

// Needs no sign-in and ignores the request: doctors and teams are listed whole, without pages.
const Registration consultHome("GET", "/ks-api/doctor/index", Auth::None, [](const Request&, Context& ctx) {
    QJsonArray doctors;
    for (const QJsonObject& d : listedDoctors(ctx.db)) {
        QJsonObject r = row(d);
        // row has already written these values as doctorName and keyWord; the home list carries
        // them under a second pair of keys as well.
        r.insert(QStringLiteral("name"), d.value(QStringLiteral("name")));
        r.insert(QStringLiteral("keyword"), d.value(QStringLiteral("keyWord")));   // the profile record's spelling
        doctors.append(r);
    }
    // Today's free clinic is open all day here: the places its doctors have left today.
    ctx.db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS consult_free_places (doctorId TEXT, day TEXT, userId TEXT, recordId TEXT,"
                               " PRIMARY KEY (doctorId, day, userId))"));
    // Places are counted by the calendar day in Shanghai, so they renew at midnight there: 17:00
    // UTC already belongs to the next day. Whatever writes to this table has to use the same zone
    // and format for its rows to be counted.
    const QString day = ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd"));
    qint64 places = 0;
    for (const QJsonObject& d : listedDoctors(ctx.db)) {
        // A record without a numeric freeClinicPlaces offers 3 places; a negative number counts as
        // 0.
        const QJsonValue offered = d.value(QStringLiteral("freeClinicPlaces"));
        // Going through QVariant turns a numeric id into text too, as the column holds text.
        const qint64 taken = ctx.db.scalar(QStringLiteral("SELECT COUNT(*) FROM consult_free_places WHERE doctorId = ? AND day = ?"),
                                           {d.value(QStringLiteral("doctorId")).toVariant().toString(), day}).toLongLong();
        // The floor of 0 applies per doctor, so one with more taken than offered can't eat into
        // another's places. A doctor with the default 3 and 1 taken adds 2; one offering 2 with 3
        // taken adds 0, not -1.
        places += std::max<qint64>(0, (offered.isDouble() ? std::max(0, offered.toInt()) : 3) - taken);
    }
    // The diseases offered as buttons: those of the encyclopedia (the same ids as its entries).
    QJsonArray diseases;
    // The id is worked out from the array's size before the append, so the four names get 1001 to
    // 1004 in this order. Reordering them or inserting one shifts the ids away from the
    // encyclopedia's.
    for (const char* name : {"哮喘", "慢性阻塞性肺病", "过敏性鼻炎", "支气管炎"})
        diseases.append(QJsonObject{{QStringLiteral("sickId"), QString::number(1001 + diseases.size())},
                                    {QStringLiteral("sick"), QString::fromUtf8(name)}});
    return Reply::ok(QJsonObject{{QStringLiteral("doctorTeamProfileList"), teams()},
                                 {QStringLiteral("doctorProfileList"), doctors},
                                 {QStringLiteral("diseaseList"), diseases},
                                 {QStringLiteral("freeClinicNum"), places},
                                 {QStringLiteral("countdown"), 0}});
});

// Runs in a fixed sequence: filter, sort, cut the page, then choose the reply's shape by
// searchType. Blank filters are ignored and the others must all hold.
const Registration search("GET", "/ks-api/search/list", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString keyword = param::trimmedText(p, "keyword");
    const QString area = param::trimmedText(p, "area");
    const QString level = param::trimmedText(p, "clinicLevel");
    const QString label = param::trimmedText(p, "doctorLabel");
    const QString drType = param::trimmedText(p, "drType");
    const int page = std::max(1, param::textInt(p, "pageNo", 1));
    const int size = std::clamp(param::textInt(p, "pageSize", 20), 1, 100);
    std::vector<QJsonObject> found;
    for (const QJsonObject& d : listedDoctors(ctx.db)) {
        // The keyword may occur in the name, the hospital or the specialities; it is matched as a
        // case-sensitive substring.
        const QString text = d.value(QStringLiteral("name")).toString() + d.value(QStringLiteral("hospitalName")).toString()
                             + d.value(QStringLiteral("goodAt")).toString();
        if (!keyword.isEmpty() && !text.contains(keyword)) continue;
        // One parameter serves both levels of region: a doctor passes if it equals either the
        // province or the city.
        if (!area.isEmpty() && area != d.value(QStringLiteral("area")).toString() && area != d.value(QStringLiteral("city")).toString())
            continue;
        // The title has to match in full, unlike the disease below, which only has to occur within
        // goodAt. A substring test would let 主任医师 match 副主任医师 as well.
        if (!level.isEmpty() && d.value(QStringLiteral("title")).toString() != level) continue;
        if (!label.isEmpty() && !d.value(QStringLiteral("goodAt")).toString().contains(label)) continue;
        // The age rule: children's doctors for drType 1, the others for 0.
        if (!drType.isEmpty() && (drType == QStringLiteral("1")) != childrens(d)) continue;
        found.push_back(d);
    }
    // Zero already means dearest first, so a blank sortType becomes -1. That matches none of the
    // sorts below and leaves the order of listedDoctors.
    const int sort = param::trimmedText(p, "sortType").isEmpty() ? -1 : param::textInt(p, "sortType", -1);
    // A doctor without a price counts as 0, so comes last in the descending sort and first in the
    // ascending one.
    auto price = [](const QJsonObject& d) { return d.value(QStringLiteral("price")).toDouble(); };
    // The sorts are stable: doctors with equal keys keep their listed order, so that successive
    // pages don't repeat or miss one while the records stay the same.
    if (sort == 0) std::stable_sort(found.begin(), found.end(), [&](auto& a, auto& b) { return price(a) > price(b); });
    if (sort == 1) std::stable_sort(found.begin(), found.end(), [&](auto& a, auto& b) { return price(a) < price(b); });
    if (sort == 2)
        std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) {
            return levelRank(a.value(QStringLiteral("title")).toString()) < levelRank(b.value(QStringLiteral("title")).toString());
        });
    QJsonArray rows;
    // The same window as in pageOf, but over the vector, so only the doctors on the page go
    // through row while found.size() remains the total.
    for (qsizetype i = qsizetype(page - 1) * size; i < qsizetype(found.size()) && i < qsizetype(page) * size; ++i)
        rows.append(row(found[size_t(i)]));
    if (param::trimmedText(p, "searchType") == QStringLiteral("31")) {
        // All kinds: a page of each; the knowledge kinds are whatever shared records of theirs the
        // sandbox holds, matched on their title.
        QJsonObject reply{{QStringLiteral("doctorSearchs"), rows},
                          {QStringLiteral("doctorSearchNumbers"), qint64(found.size())}};
        // The second value is the prefix of the reply keys: "pev" yields pevSearchs and
        // pevSearchNumbers.
        const std::pair<const QString&, const char*> kinds[] = {{kind::video, "pev"}, {kind::faq, "faq"},
                                                                {kind::encyclopedia, "encyclopedia"}, {kind::information, "info"}};
        for (const auto& [recordKind, key] : kinds) {
            QJsonArray all;
            for (const QJsonObject& item : ctx.db.listRecords(QString(), recordKind, 0, -1, false))
                if (keyword.isEmpty() || item.value(QStringLiteral("title")).toString().contains(keyword)) all.append(item);
            // The same pageNo and pageSize apply to each kind separately, so page 2 may hold
            // videos and no questions. The number beside it counts the matches before paging.
            reply.insert(QLatin1String(key) + QStringLiteral("Searchs"), pageOf(all, p));
            reply.insert(QLatin1String(key) + QStringLiteral("SearchNumbers"), all.size());
        }
        return Reply::ok(reply);
    }
    QJsonArray mine;
    // The user's own doctors come with the first page alone, and the filters above don't narrow
    // them. In the other cases userDoctors is still sent, as an empty array.
    if (page == 1 && !ctx.userId.isEmpty() && (param::trimmedText(p, "loadUserDoctors") == QStringLiteral("true") || param::trimmedText(p, "loadUserDoctors") == QStringLiteral("1"))) {
        QStringList seen;
        for (const QJsonObject& q : ctx.db.listRecords(ctx.userId, kind::inquiry, 0, -1, false)) {
            const QString id = param::trimmedText(q, "doctorId");
            if (id.isEmpty() || seen.contains(id)) continue;
            seen.append(id);
            // An inquiry may name a doctor who has no record; that id is skipped.
            if (auto d = ctx.db.record(QString(), kind::doctor, id)) mine.append(row(*d));
        }
    }
    return Reply::ok(QJsonObject{{QStringLiteral("doctorSearchs"), rows}, {QStringLiteral("userDoctors"), mine}});
});

// The typed name narrows doctorTeamSearchs only; the user's own teams are returned whole beside
// it.
const Registration teamSearch("GET", "/ks-api/doctor_team/query_doctor_teams", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString keyword = param::trimmedText(p, "keyWord");
    QJsonArray found;
    for (const QJsonValue& t : teams())
        if (keyword.isEmpty() || t.toObject().value(QStringLiteral("name")).toString().contains(keyword)) found.append(t);
    // The user's own teams (consulted, then followed) head the first page.
    QStringList mine = consultedTeamIds(ctx);
    // A team both ordered and followed keeps its consulted place: consulted team-2 with followed
    // team-1 and team-2 gives team-2, team-1.
    for (const QString& id : followedTeamIds(ctx))
        if (!mine.contains(id)) mine.append(id);
    // Tests for 1 or less because pageOf also treats 0 and negative numbers as the first page.
    const bool firstPage = param::textInt(p, "pageNo", 1) <= 1;
    return Reply::ok(QJsonObject{{QStringLiteral("doctorTeamSearchs"), pageOf(found, p)},
                                 {QStringLiteral("userDoctorTeams"), firstPage ? teamsWithIds(mine) : QJsonArray()}});
});

// The user's own teams: those whose plan he ordered, then those he follows, once each, matched on
// the typed name and paged like the team list.
const Registration myTeams("GET", "/ks-api/doctor_team/my_doctor_team", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString keyword = param::trimmedText(p, "keyWord");
    QStringList ids = consultedTeamIds(ctx);
    for (const QString& id : followedTeamIds(ctx))
        if (!ids.contains(id)) ids.append(id);
    QJsonArray mine;
    for (const QJsonValue& t : teamsWithIds(ids))
        if (keyword.isEmpty() || t.toObject().value(QStringLiteral("name")).toString().contains(keyword)) mine.append(t);
    return Reply::ok(QJsonObject{{QStringLiteral("doctorTeamSearchs"), pageOf(mine, p)}});
});

// Unlike the two team lists above, this reply is the bare array, with no object around it.
const Registration consultedTeams("GET", "/ks-api/member/user/doctor_teams", Auth::User, [](const Request& r, Context& ctx) {
    return Reply::ok(pageOf(teamsWithIds(consultedTeamIds(ctx)), r.json()));
});

const Registration followedTeams("GET", "/ks-api/attention/user/doctor_teams", Auth::User, [](const Request& r, Context& ctx) {
    return Reply::ok(pageOf(teamsWithIds(followedTeamIds(ctx)), r.json()));
});

// The doctors the user consulted, once each, in the order of the first consultation.
const Registration consultedDoctors("QueryUserDoctor", Auth::User, [](const Request&, Context& ctx) {
    QJsonArray out;
    QStringList seen;
    for (const QJsonObject& q : ctx.db.listRecords(ctx.userId, kind::inquiry, 0, -1, false)) {
        const QString id = param::trimmedText(q, "doctorId");
        if (id.isEmpty() || seen.contains(id)) continue;
        // Noted before the lookup, so an id without a doctor record is looked up once, however
        // many inquiries name it.
        seen.append(id);
        const auto d = ctx.db.record(QString(), kind::doctor, id);
        if (!d) continue;
        // This list has its own keys and can't reuse row: the id is "id", the picture "photoUrl",
        // and the department is included.
        out.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), d->value(QStringLiteral("name"))},
                               {QStringLiteral("clinicLevel"), d->value(QStringLiteral("title"))},
                               {QStringLiteral("deptName"), d->value(QStringLiteral("departmentName"))},
                               {QStringLiteral("drLabel"), d->value(QStringLiteral("goodAt"))},
                               {QStringLiteral("hospitalName"), d->value(QStringLiteral("hospitalName"))},
                               {QStringLiteral("photoUrl"), d->value(QStringLiteral("headUrl"))}});
    }
    return Reply::ok(out);
});

const Registration teamDetail("GET", "/ks-api/doctor_team/get_doctor_team_info/user", Auth::None,
                              [](const Request& r, Context& ctx) {
    const QString id = param::trimmedText(r.json(), "doctorTeamId");
    for (const QJsonValue& v : teams()) {
        QJsonObject t = v.toObject();
        // An id that matches no team, a blank one included, runs out of the loop and reaches the
        // failure at the end.
        if (t.value(QStringLiteral("id")).toString() != id) continue;
        QJsonArray members;
        // Membership isn't stored: a team of type 1 gets all listed children's doctors, one of
        // type 0 all the others.
        for (const QJsonObject& d : listedDoctors(ctx.db))
            if (childrens(d) == (t.value(QStringLiteral("doctorType")).toInt() == 1)) members.append(row(d));
        t.insert(QStringLiteral("members"), members);
        // False for a guest, whose list of followed teams is empty.
        t.insert(QStringLiteral("attention"), followedTeamIds(ctx).contains(id));
        // 0: no plan running, 1: a plan with another doctor or team, 2: this team's plan.
        int doing = 0;
        // One record at most is asked for, and it alone decides between 1 and 2. Guests skip the
        // query and stay at 0.
        const auto plans = ctx.userId.isEmpty() ? std::vector<QJsonObject>()
                                                : ctx.db.listRecords(ctx.userId, kind::rehabilitation, 0, 1, true);
        // A plan with a single doctor has a blank team id, which differs from this one and so
        // gives 1.
        if (!plans.empty()) doing = param::trimmedText(plans.front(), "doctorTeamId") == id ? 2 : 1;
        t.insert(QStringLiteral("doingRehabilitationServiceType"), doing);
        // Its followers: the users who follow it now.
        t.insert(QStringLiteral("fansCount"),
                 ctx.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT user_id) FROM records WHERE kind = ? "
                                              "AND json_extract(json, '$.id') = ?"), {kind::teamAttention, id}).toLongLong());
        // The patients it serves: the users whose plan is the team's.
        t.insert(QStringLiteral("servicePatientCount"),
                 ctx.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT user_id) FROM records WHERE kind = ? "
                                              "AND json_extract(json, '$.doctorTeamId') = ?"), {kind::rehabilitation, id}).toLongLong());
        t.insert(QStringLiteral("selectServiceOpenSituation"), true);
        t.insert(QStringLiteral("selectServiceClass"), 14);
        t.insert(QStringLiteral("selectServiceName"), QStringLiteral("康复计划(年)"));
        t.insert(QStringLiteral("selectServiceDiscountPrices"), 999);
        t.insert(QStringLiteral("mainServicePrices"), plan_purchase::teamPlanPrices(id));   // the plans the team sells
        return Reply::ok(t);
    }
    return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("团队不存在"));
});

} // namespace
// The seeded teams, for the team share page.
QJsonArray seededTeams() { return teams(); }

} // namespace doctor_search
} // namespace sandbox
