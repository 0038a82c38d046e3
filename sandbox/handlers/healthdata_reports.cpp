// The plan's day and week reports. Every user follows the same two plan periods of 14 days: "20001"
// ends 14 days before today and "20002" ends today (server clock, Asia/Shanghai). A day's answers
// are stored per user as records of kind "dayReport" ({formId, date, answers: {key: codes}}); its
// peak-flow readings are the user's "pef" records of that day. Option lists are served by category
// under "/ks-api/code_entry/<category>".
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QDate>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace sandbox {
namespace healthreports {
namespace {

const QString kDayKind = QStringLiteral("dayReport");
const QString kPefKind = QStringLiteral("pef");
constexpr int kPeriodDays = 14;

struct Period {
    QString formId;
    QDate first;
    QDate last;
};

QDate today(Context& ctx) { return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).date(); }

std::vector<Period> periods(Context& ctx) {
    const QDate t = today(ctx);
    return {{QStringLiteral("20001"), t.addDays(-2 * kPeriodDays + 1), t.addDays(-kPeriodDays)},
            {QStringLiteral("20002"), t.addDays(-kPeriodDays + 1), t}};
}

int periodIndex(Context& ctx, const QString& formId) {
    const auto ps = periods(ctx);
    for (size_t i = 0; i < ps.size(); ++i)
        if (ps[i].formId == formId) return int(i);
    return -1;
}

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QDate readDay(const QString& s) { return QDate::fromString(s, QStringLiteral("yyyy-MM-dd")); }

struct Choice {
    const char* key;
    bool several;
    std::vector<std::pair<const char*, const char*>> options;   // code, name
};

const std::vector<Choice>& choices() {
    static const std::vector<Choice> c = {
        {"feeling", false, {{"1", "很好"}, {"2", "一般"}, {"3", "较差"}}},
        {"smoke", false, {{"0", "无"}, {"1", "吸烟"}, {"2", "二手烟"}}},
        {"sleep", false, {{"1", "22点前"}, {"2", "22点到24点"}, {"3", "24点后"}}},
        {"excretion", false, {{"1", "正常"}, {"2", "便秘"}, {"3", "腹泻"}}},
        {"digestion", false, {{"0", "无"}, {"1", "胃胀"}, {"2", "反酸"}}},
        {"incentives", true, {{"1", "花粉"}, {"2", "尘螨"}, {"3", "冷空气"}, {"4", "油烟"}}},
        {"symptomsDay", true, {{"1", "咳嗽"}, {"2", "喘息"}, {"3", "胸闷"}, {"4", "气短"}}},
        {"symptomsNight", true, {{"1", "咳嗽"}, {"2", "喘息"}, {"3", "胸闷"}, {"4", "憋醒"}}},
    };
    return c;
}

const Choice* choiceFor(const QString& key) {
    for (const Choice& c : choices())
        if (key == QLatin1String(c.key)) return &c;
    return nullptr;
}

QJsonArray optionList(const Choice& c, const QStringList& chosen) {
    QJsonArray out;
    for (const auto& [code, name] : c.options)
        out.append(QJsonObject{{QStringLiteral("category"), QString::fromLatin1(c.key)},
                               {QStringLiteral("code"), QString::fromLatin1(code)},
                               {QStringLiteral("name"), QString::fromUtf8(name)},
                               {QStringLiteral("select"), chosen.contains(QString::fromLatin1(code))}});
    return out;
}

std::optional<QJsonObject> dayRecord(Context& ctx, const QString& formId, const QString& date) {
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kDayKind, 0, -1, false))
        if (r.value(QStringLiteral("formId")).toString() == formId && r.value(QStringLiteral("date")).toString() == date)
            return r;
    return std::nullopt;
}

std::vector<QJsonObject> readingsOf(Context& ctx, const QString& date) {
    std::vector<QJsonObject> out;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kPefKind, 0, -1, false))
        if (r.value(QStringLiteral("day")).toString() == date) out.push_back(r);
    std::stable_sort(out.begin(), out.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("date")).toString() < b.value(QStringLiteral("date")).toString();
    });
    return out;
}

QJsonObject answersOf(Context& ctx, const QString& formId, const QString& date) {
    const auto rec = dayRecord(ctx, formId, date);
    return rec ? rec->value(QStringLiteral("answers")).toObject() : QJsonObject();
}

QJsonObject dayReport(Context& ctx, int pi, const QDate& date) {
    const auto ps = periods(ctx);
    const Period& p = ps[size_t(pi)];
    const QString d = dayText(date);
    const QJsonObject answers = answersOf(ctx, p.formId, d);
    QJsonObject items;
    for (const Choice& c : choices()) {
        if (QLatin1String(c.key) == QLatin1String("symptomsDay") || QLatin1String(c.key) == QLatin1String("symptomsNight")) continue;
        const QStringList chosen = answers.value(QString::fromLatin1(c.key)).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList names;
        for (const auto& [code, name] : c.options)
            if (chosen.contains(QString::fromLatin1(code))) names << QString::fromUtf8(name);
        QJsonObject item{{QStringLiteral("name"), QString::fromLatin1(c.key)}, {QStringLiteral("iconUrl"), QString()},
                         {QStringLiteral("optionList"), optionList(c, chosen)}};
        if (!names.isEmpty()) item.insert(QStringLiteral("value"), names.join(QLatin1Char(';')));
        items.insert(QString::fromLatin1(c.key), item);
    }
    QJsonArray pefs;
    for (const QJsonObject& r : readingsOf(ctx, d))
        pefs.append(QJsonObject{{QStringLiteral("date"), r.value(QStringLiteral("date"))},
                                {QStringLiteral("estimatePEF"), r.value(QStringLiteral("estimatePEF"))},
                                {QStringLiteral("pefId"), r.value(QStringLiteral("pefId"))}});
    items.insert(QStringLiteral("pef"), QJsonObject{{QStringLiteral("value"), pefs}});
    items.insert(QStringLiteral("dailyAsthmaSymptomList"), QJsonObject{{QStringLiteral("dailyAsthmaSymptom"), QJsonArray()}});
    items.insert(QStringLiteral("medTakestate"), QJsonObject{{QStringLiteral("value"), QJsonObject()}});
    items.insert(QStringLiteral("step"), QJsonObject{{QStringLiteral("value"), QStringLiteral("0")}});
    items.insert(QStringLiteral("breathExercise"),
                 QJsonObject{{QStringLiteral("value"), QJsonObject{{QStringLiteral("缩唇呼吸"), QStringLiteral("0")}}}});
    QJsonObject out{{QStringLiteral("date"), d},
                    {QStringLiteral("day"), qint64(p.first.daysTo(date) + 1)},
                    {QStringLiteral("totalDay"), kPeriodDays},
                    {QStringLiteral("recoveryPlanStreamFormId"), p.formId},
                    {QStringLiteral("asthmaPlanDailyDataId"), p.formId + QLatin1Char('-') + d},
                    {QStringLiteral("isEdit"), true},
                    {QStringLiteral("controlLevel"), 0},
                    {QStringLiteral("planName"), QStringLiteral("哮喘管理")},
                    {QStringLiteral("productType"), 1},
                    {QStringLiteral("remainingTimes"), QStringLiteral("3")},
                    {QStringLiteral("dailyDatas"), items}};
    if (pi > 0) {
        out.insert(QStringLiteral("preRecoveryPlanStreamFormId"), ps[size_t(pi - 1)].formId);
        out.insert(QStringLiteral("preRecoveryPlanStreamLastDay"), dayText(ps[size_t(pi - 1)].last));
    }
    if (size_t(pi + 1) < ps.size()) {
        out.insert(QStringLiteral("nextRecoveryPlanStreamFormId"), ps[size_t(pi + 1)].formId);
        out.insert(QStringLiteral("nextRecoveryPlanStreamFirstDay"), dayText(ps[size_t(pi + 1)].first));
    }
    return out;
}

Reply badDay() { return Reply::fail(codes::kBadRequest, QStringLiteral("日期不在该周期内")); }

Registration dayRead("GET", "/ks-api/user/recovery/report/day", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    QString formId = p.value(QStringLiteral("recoveryPlanStreamFormId")).toString();
    if (formId.isEmpty()) formId = periods(ctx).back().formId;
    const int pi = periodIndex(ctx, formId);
    if (pi < 0) return Reply::fail(codes::kBadRequest, QStringLiteral("周期不存在"));
    const Period period = periods(ctx)[size_t(pi)];
    const QString text = p.value(QStringLiteral("date")).toString();
    QDate date = text.isEmpty() ? std::min(period.last, today(ctx)) : readDay(text);
    if (!date.isValid() || date < period.first || date > period.last) return badDay();
    return Reply::ok(dayReport(ctx, pi, date));
});

Registration daySave("PUT", "/ks-api/user/recovery/report/day", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject body = req.json();
    const QString id = body.value(QStringLiteral("asthmaPlanDailyDataId")).toString();
    const int dash = int(id.indexOf(QLatin1Char('-')));
    const QString formId = dash > 0 ? id.left(dash) : QString();
    const QDate date = dash > 0 ? readDay(id.mid(dash + 1)) : QDate();
    const int pi = periodIndex(ctx, formId);
    if (pi < 0 || !date.isValid()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少日报告"));
    const Period period = periods(ctx)[size_t(pi)];
    if (date < period.first || date > period.last) return badDay();
    const QJsonObject data = body.value(QStringLiteral("dailyData")).toObject();
    QJsonObject answers = answersOf(ctx, formId, dayText(date));
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        if (it.key() == QLatin1String("pef")) continue;
        const Choice* c = choiceFor(it.key());
        const QJsonValue v = it.value().toObject().value(QStringLiteral("value"));
        if (!c || !v.isString()) return Reply::fail(codes::kBadRequest, QStringLiteral("数据项有误"));
        const QStringList codes = v.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!c->several && codes.size() > 1) return Reply::fail(codes::kBadRequest, QStringLiteral("数据项有误"));
        for (const QString& code : codes) {
            const bool known = std::any_of(c->options.begin(), c->options.end(),
                                           [&](const auto& o) { return code == QLatin1String(o.first); });
            if (!known) return Reply::fail(codes::kBadRequest, QStringLiteral("选项有误"));
        }
        answers.insert(it.key(), v.toString());
    }
    // The readings listed are the day's readings: the others of that day go, new ones come in.
    if (data.value(QStringLiteral("pef")).isObject()) {
        const QJsonArray list = data.value(QStringLiteral("pef")).toObject().value(QStringLiteral("value")).toArray();
        QStringList kept;
        for (const QJsonValue& v : list) {
            const QJsonObject r = v.toObject();
            const double value = r.value(QStringLiteral("estimatePEF")).toDouble(-1);
            if (value < 0 || value > 2000 || r.value(QStringLiteral("date")).toString().size() != 5)
                return Reply::fail(codes::kBadRequest, QStringLiteral("PEF值有误"));
            if (r.contains(QStringLiteral("pefId"))) kept << r.value(QStringLiteral("pefId")).toString();
        }
        for (const QJsonObject& r : readingsOf(ctx, dayText(date)))
            if (!kept.contains(r.value(QStringLiteral("pefId")).toString()))
                ctx.db.deleteRecord(ctx.userId, kPefKind, r.value(QStringLiteral("pefId")).toString());
        for (const QJsonValue& v : list) {
            const QJsonObject r = v.toObject();
            QJsonObject rec{{QStringLiteral("estimatePEF"), qint64(r.value(QStringLiteral("estimatePEF")).toDouble())},
                            {QStringLiteral("date"), r.value(QStringLiteral("date")).toString()},
                            {QStringLiteral("day"), dayText(date)}, {QStringLiteral("level"), QStringLiteral("控制")},
                            {QStringLiteral("asthmaPlanDailyDataId"), id}};
            if (r.contains(QStringLiteral("pefId")))
                ctx.db.updateRecord(ctx.userId, kPefKind, r.value(QStringLiteral("pefId")).toString(), rec, true);
            else
                ctx.db.saveRecord(ctx.userId, kPefKind, rec, QStringLiteral("pefId"));
        }
    }
    if (auto rec = dayRecord(ctx, formId, dayText(date))) {
        ctx.db.updateRecord(ctx.userId, kDayKind, rec->value(QStringLiteral("id")).toString(),
                            QJsonObject{{QStringLiteral("answers"), answers}}, true);
    } else {
        ctx.db.saveRecord(ctx.userId, kDayKind,
                          QJsonObject{{QStringLiteral("formId"), formId}, {QStringLiteral("date"), dayText(date)},
                                      {QStringLiteral("answers"), answers}},
                          QStringLiteral("id"));
    }
    return Reply::ok(dayReport(ctx, pi, date));
});

Registration weekRead("GET", "/ks-api/user/recovery/report/week", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const auto ps = periods(ctx);
    QString formId = p.value(QStringLiteral("recoveryPlanStreamFormId")).toString();
    if (formId.isEmpty()) formId = ps.back().formId;
    const int pi = periodIndex(ctx, formId);
    if (pi < 0) return Reply::fail(codes::kBadRequest, QStringLiteral("周期不存在"));
    const Period& period = ps[size_t(pi)];
    const QDate t = today(ctx);
    QDate first;
    const QString asked = p.value(QStringLiteral("firstDayOfWeek")).toString();
    if (p.value(QStringLiteral("week")).toString() == QLatin1String("1")) {
        first = period.first;
    } else if (!asked.isEmpty()) {
        const QDate d = readDay(asked);
        if (!d.isValid()) return Reply::fail(codes::kBadRequest, QStringLiteral("日期有误"));
        if (d < period.first || d > std::min(period.last, t)) return Reply::ok();   // no such week: no data
        first = period.first.addDays(period.first.daysTo(d) / 7 * 7);
    } else {
        const QDate end = std::min(period.last, t);
        first = period.first.addDays(period.first.daysTo(end) / 7 * 7);
    }
    const QDate last = std::min({first.addDays(6), period.last, t});
    const bool firstWeek = first == period.first, lastWeek = first.addDays(7) > period.last;
    QJsonArray health, pef, incentive, medicine, cold, exercise;
    qint64 symptomDays = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const QString day = dayText(d);
        const QJsonObject answers = answersOf(ctx, period.formId, day);
        const bool exposed = !answers.value(QStringLiteral("incentives")).toString().isEmpty();
        if (!answers.value(QStringLiteral("symptomsDay")).toString().isEmpty()) ++symptomDays;
        health.append(QJsonObject{{QStringLiteral("date"), day}, {QStringLiteral("value"), exposed ? 80 : 100}});
        const auto readings = readingsOf(ctx, day);
        QJsonObject pefDay{{QStringLiteral("date"), day}};
        if (!readings.empty()) {
            qint64 hi = 0, lo = 0;
            for (size_t i = 0; i < readings.size(); ++i) {
                const qint64 v = readings[i].value(QStringLiteral("estimatePEF")).toInteger();
                hi = i ? std::max(hi, v) : v;
                lo = i ? std::min(lo, v) : v;
            }
            pefDay.insert(QStringLiteral("value"), lo);
            pefDay.insert(QStringLiteral("maxValue"), hi);
            const double mean = (double(hi) + double(lo)) / 2;
            pefDay.insert(QStringLiteral("pefDailyVariationRate"), mean > 0 ? std::round((hi - lo) / mean * 100) / 100 : 0.0);
        }
        pef.append(pefDay);
        incentive.append(QJsonObject{{QStringLiteral("date"), day}, {QStringLiteral("value"), exposed ? QStringLiteral("有") : QStringLiteral("无")}});
        for (QJsonArray* a : {&medicine, &cold, &exercise})
            a->append(QJsonObject{{QStringLiteral("date"), day}, {QStringLiteral("value"), QStringLiteral("无")}});
    }
    const QJsonObject profile = ctx.db.user(ctx.userId).value_or(QJsonObject());
    QJsonObject pefChart{{QStringLiteral("dataList"), pef}};
    if (profile.value(QStringLiteral("pefPredicted")).toInteger() > 0)
        pefChart.insert(QStringLiteral("estimatePEF"), profile.value(QStringLiteral("pefPredicted")).toInteger());
    const QDateTime firstMs(first, QTime(0, 0), QTimeZone("Asia/Shanghai"));
    QJsonObject out{{QStringLiteral("recoveryPlanStreamFormId"), period.formId},
                    {QStringLiteral("firstDayOfWeek"), firstMs.toMSecsSinceEpoch()},
                    {QStringLiteral("firstRecoveryPlanStreamForm"), pi == 0 && firstWeek},
                    {QStringLiteral("lastRecoveryPlanStreamForm"), size_t(pi + 1) == ps.size() && lastWeek},
                    {QStringLiteral("controlLevel"), symptomDays > 2 ? 1 : 0},
                    {QStringLiteral("chartList"), QJsonObject{
                        {QStringLiteral("healthIndex"), QJsonObject{{QStringLiteral("dataList"), health}}},
                        {QStringLiteral("pefIndex"), pefChart},
                        {QStringLiteral("incentiveInfoWeekReport"), QJsonObject{{QStringLiteral("dataList"), incentive}}},
                        {QStringLiteral("tokenMedicineWeekReport"), QJsonObject{{QStringLiteral("dataList"), medicine}}},
                        {QStringLiteral("cold"), QJsonObject{{QStringLiteral("dataList"), cold}}},
                        {QStringLiteral("muchExercise"), QJsonObject{{QStringLiteral("dataList"), exercise}}}}},
                    {QStringLiteral("symptomList"), QJsonObject{
                        {QStringLiteral("emergency"), QJsonObject{{QStringLiteral("num"), 0}}},
                        {QStringLiteral("symptom"), QJsonObject{{QStringLiteral("num"), symptomDays}}},
                        {QStringLiteral("activityLimit"), QJsonObject{{QStringLiteral("num"), 0}}},
                        {QStringLiteral("emergencyTokenMedicine"), QJsonObject{{QStringLiteral("num"), 0}}},
                        {QStringLiteral("emergencyTreatment"), QJsonObject{{QStringLiteral("num"), 0}}}}}};
    if (firstWeek && pi > 0) out.insert(QStringLiteral("preRecoveryPlanStreamFormId"), ps[size_t(pi - 1)].formId);
    if (lastWeek && size_t(pi + 1) < ps.size()) out.insert(QStringLiteral("nextRecoveryPlanStreamFormId"), ps[size_t(pi + 1)].formId);
    if (firstWeek)
        out.insert(QStringLiteral("feedBack"), QJsonObject{{QStringLiteral("date"), dayText(first.addDays(6))},
                                                           {QStringLiteral("content"), QStringLiteral("坚持记录，按时用药。")}});
    return Reply::ok(out);
});

// One registration per option category.
struct OptionRoutes {
    std::vector<std::unique_ptr<Registration>> routes;
    std::vector<QByteArray> paths;
    OptionRoutes() {
        for (const Choice& c : choices()) paths.push_back(QByteArray("/ks-api/code_entry/") + c.key);
        for (size_t i = 0; i < paths.size(); ++i) {
            const Choice* c = &choices()[i];
            routes.push_back(std::make_unique<Registration>("GET", paths[i].constData(), Auth::User,
                [c](const Request&, Context&) { return Reply::ok(optionList(*c, {})); }));
        }
    }
};
const OptionRoutes optionRoutes;

} // namespace
} // namespace healthreports
} // namespace sandbox
