// Finding doctors and teams: the ask-doctor home (teams and recommended doctors), the doctor search
// (keyword, region, title, disease, age rule, sort order, pages; the user's consulted doctors
// listed apart) and the team search. Doctors are the shared "doctor" records of the seed; the teams
// are fixed here.
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace sandbox {
namespace doctor_search {
namespace {

QString field(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble()) return QString::number(v.toInteger());
    return v.toString().trimmed();
}

int number(const QJsonObject& o, const char* key, int fallback) {
    bool ok = false;
    const int n = field(o, key).toInt(&ok);
    return ok ? n : fallback;
}

bool childrens(const QJsonObject& seed) { return seed.value(QStringLiteral("departmentName")).toString() == QStringLiteral("儿科"); }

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

int levelRank(const QString& title) {
    static const QStringList order{QStringLiteral("主任医师"), QStringLiteral("副主任医师"), QStringLiteral("主治医师"),
                                   QStringLiteral("住院医师")};
    const int i = int(order.indexOf(title));
    return i < 0 ? 99 : i;
}

const Registration home("GET", "/ks-api/doctor/index", Auth::None, [](const Request&, Context& ctx) {
    QJsonArray doctors;
    for (const QJsonObject& d : ctx.db.listRecords(QString(), QStringLiteral("doctor"), 0, -1, false)) {
        QJsonObject r = row(d);
        r.insert(QStringLiteral("name"), d.value(QStringLiteral("name")));
        doctors.append(r);
    }
    return Reply::ok(QJsonObject{{QStringLiteral("doctorTeamProfileList"), teams()},
                                 {QStringLiteral("doctorProfileList"), doctors}});
});

const Registration search("GET", "/ks-api/search/list", Auth::None, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString keyword = field(p, "keyword");
    const QString area = field(p, "area");
    const QString level = field(p, "clinicLevel");
    const QString label = field(p, "doctorLabel");
    const QString drType = field(p, "drType");
    const int page = std::max(1, number(p, "pageNo", 1));
    const int size = std::clamp(number(p, "pageSize", 20), 1, 100);
    std::vector<QJsonObject> found;
    for (const QJsonObject& d : ctx.db.listRecords(QString(), QStringLiteral("doctor"), 0, -1, false)) {
        const QString text = d.value(QStringLiteral("name")).toString() + d.value(QStringLiteral("hospitalName")).toString()
                             + d.value(QStringLiteral("goodAt")).toString();
        if (!keyword.isEmpty() && !text.contains(keyword)) continue;
        if (!area.isEmpty() && !d.value(QStringLiteral("area")).toString().startsWith(area)) continue;
        if (!level.isEmpty() && d.value(QStringLiteral("title")).toString() != level) continue;
        if (!label.isEmpty() && !d.value(QStringLiteral("goodAt")).toString().contains(label)) continue;
        // The age rule: children's doctors for drType 1, the others for 0.
        if (!drType.isEmpty() && (drType == QStringLiteral("1")) != childrens(d)) continue;
        found.push_back(d);
    }
    const int sort = field(p, "sortType").isEmpty() ? -1 : number(p, "sortType", -1);
    auto price = [](const QJsonObject& d) { return d.value(QStringLiteral("price")).toDouble(); };
    if (sort == 0) std::stable_sort(found.begin(), found.end(), [&](auto& a, auto& b) { return price(a) > price(b); });
    if (sort == 1) std::stable_sort(found.begin(), found.end(), [&](auto& a, auto& b) { return price(a) < price(b); });
    if (sort == 2)
        std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) {
            return levelRank(a.value(QStringLiteral("title")).toString()) < levelRank(b.value(QStringLiteral("title")).toString());
        });
    QJsonArray rows;
    for (qsizetype i = qsizetype(page - 1) * size; i < qsizetype(found.size()) && i < qsizetype(page) * size; ++i)
        rows.append(row(found[size_t(i)]));
    QJsonArray mine;
    if (page == 1 && !ctx.userId.isEmpty() && (field(p, "loadUserDoctors") == QStringLiteral("true") || field(p, "loadUserDoctors") == QStringLiteral("1"))) {
        QStringList seen;
        for (const QJsonObject& q : ctx.db.listRecords(ctx.userId, QStringLiteral("inquiry"), 0, -1, false)) {
            const QString id = field(q, "doctorId");
            if (id.isEmpty() || seen.contains(id)) continue;
            seen.append(id);
            if (auto d = ctx.db.record(QString(), QStringLiteral("doctor"), id)) mine.append(row(*d));
        }
    }
    return Reply::ok(QJsonObject{{QStringLiteral("doctorSearchs"), rows}, {QStringLiteral("userDoctors"), mine}});
});

const Registration teamSearch("GET", "/ks-api/doctor_team/query_doctor_teams", Auth::None, [](const Request& r, Context&) {
    const QJsonObject p = r.json();
    const QString keyword = field(p, "keyWord");
    const int page = std::max(1, number(p, "pageNo", 1));
    const int size = std::clamp(number(p, "pageSize", 20), 1, 100);
    QJsonArray found;
    for (const QJsonValue& t : teams())
        if (keyword.isEmpty() || t.toObject().value(QStringLiteral("name")).toString().contains(keyword)) found.append(t);
    QJsonArray rows;
    for (qsizetype i = qsizetype(page - 1) * size; i < found.size() && i < qsizetype(page) * size; ++i) rows.append(found.at(i));
    return Reply::ok(QJsonObject{{QStringLiteral("doctorTeamSearchs"), rows}, {QStringLiteral("userDoctorTeams"), QJsonArray()}});
});

// The doctors the user consulted, once each, in the order of the first consultation.
const Registration consulted("QueryUserDoctor", Auth::User, [](const Request&, Context& ctx) {
    QJsonArray out;
    QStringList seen;
    for (const QJsonObject& q : ctx.db.listRecords(ctx.userId, QStringLiteral("inquiry"), 0, -1, false)) {
        const QString id = field(q, "doctorId");
        if (id.isEmpty() || seen.contains(id)) continue;
        seen.append(id);
        const auto d = ctx.db.record(QString(), QStringLiteral("doctor"), id);
        if (!d) continue;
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
    const QString id = field(r.json(), "doctorTeamId");
    for (const QJsonValue& v : teams()) {
        QJsonObject t = v.toObject();
        if (t.value(QStringLiteral("id")).toString() != id) continue;
        QJsonArray members;
        for (const QJsonObject& d : ctx.db.listRecords(QString(), QStringLiteral("doctor"), 0, -1, false))
            if (childrens(d) == (t.value(QStringLiteral("doctorType")).toInt() == 1)) members.append(row(d));
        t.insert(QStringLiteral("members"), members);
        t.insert(QStringLiteral("fansCount"), 12);
        t.insert(QStringLiteral("servicePatientCount"), 30);
        t.insert(QStringLiteral("selectServiceOpenSituation"), true);
        t.insert(QStringLiteral("selectServiceClass"), 14);
        t.insert(QStringLiteral("selectServiceName"), QStringLiteral("康复计划(年)"));
        t.insert(QStringLiteral("selectServiceDiscountPrices"), 999);
        return Reply::ok(t);
    }
    return Reply::fail(QString::fromLatin1(codes::kBadRequest), QStringLiteral("团队不存在"));
});

} // namespace
} // namespace doctor_search
} // namespace sandbox
