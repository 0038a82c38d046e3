// The plan's day and week reports. Every user follows the same two plan periods of 14 days: "20001"
// ends 14 days before today and "20002" ends today (server clock, Asia/Shanghai). A plan day's id
// ("asthmaPlanDailyDataId") is its day, "yyyy-MM-dd" (an id "<period>-<day>" of earlier replies is
// still read). A day's answers are stored per user as records of kind "dayReport" ({formId, date,
// answers: {key: codes}}); option lists are served by category under "/ks-api/code_entry/<category>".
//
// Every figure of a report is computed from what the user stored for that day, wherever it was
// entered (home, a plan day, a history screen): peak-flow readings ("pef"), symptom records
// ("symptom") and attacks ("seizure", symptoms.cpp), the day's trigger exposure ("exposure"), the
// symptom questionnaire ("symptomQuestionnaire"), doses taken and extra medicines ("medicineDose",
// "medicineExtra", medicine_plans.cpp), steps ("step") and the day's answers.
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDate>
#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace sandbox {
namespace symptoms_read {
// Builds the day and week reports from what a user stored, and saves the answers and peak-flow
// readings of a day. StoredDays reads the records of a range of days and sorts them into one
// DayFacts per day, figuresOf reduces a day to counts and flags, and scoreOf and controlLevelOf
// rate those. queryWeek adds up the figures of its days, while dayReport also lists the entries
// themselves. saveDay checks its whole request before the first write and answers with a freshly
// read report. The table in choices() drives the checks, the lists of options and the option
// routes alike.
QJsonObject storedSymptomShown(const QJsonObject& rec);   // symptoms.cpp
QJsonObject storedSeizureShown(const QJsonObject& rec);
} // namespace symptoms_read

namespace healthreports {
namespace {

// Length of both plan periods. The reports cut a period into weeks of seven days, so 14 gives two
// full weeks.
constexpr int kPeriodDays = 14;

// One plan period; both the first and the last day belong to it.
struct Period {
    QString formId;
    QDate first;
    QDate last;
};

// The calendar day in Shanghai, not in the server's own zone: at 17:00 UTC it is already the next
// day there.
QDate today(Context& ctx) { return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).date(); }

std::vector<Period> periods(Context& ctx) {
    // The periods are worked out from today and move on with it. With today at 2024-03-28, "20001"
    // runs from 03-01 (27 days back) to 03-14 and "20002" from 03-15 to 03-28, with no gap or
    // overlap.
    const QDate t = today(ctx);
    return {{QStringLiteral("20001"), t.addDays(-2 * kPeriodDays + 1), t.addDays(-kPeriodDays)},
            {QStringLiteral("20002"), t.addDays(-kPeriodDays + 1), t}};
}

// Position in periods(), or -1 for an unknown id. Callers must check for -1 before they use it as
// an index.
int periodIndex(Context& ctx, const QString& formId) {
    const auto ps = periods(ctx);
    for (size_t i = 0; i < ps.size(); ++i)
        if (ps[i].formId == formId) return int(i);
    return -1;
}

// The day can fall into one period at most, as they do not overlap. Future days and days more than
// 27 days back give -1.
int periodOfDay(Context& ctx, const QDate& d) {
    const auto ps = periods(ctx);
    for (size_t i = 0; i < ps.size(); ++i)
        if (d >= ps[i].first && d <= ps[i].last) return int(i);
    return -1;
}

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QDate readDay(const QString& s) {
    // Guards the fixed positions read below; a text of another length gives an invalid date, which
    // callers test with isValid().
    if (s.size() != 10) return QDate();
    // "yyyy-MM-dd" read directly (a report reads a day from every record it counts); anything else
    // as the general parser reads it.
    auto digit = [&s](int i) { return s[i] >= u'0' && s[i] <= u'9' ? s[i].unicode() - u'0' : -1; };
    // Positions 4 and 7 are the hyphens and are tested apart. "2024-03-05" gives 2,0,2,4,0,3,0,5
    // and so year 2024, month 3, day 5; a character that is no digit gives -1.
    const int d[] = {digit(0), digit(1), digit(2), digit(3), digit(5), digit(6), digit(8), digit(9)};
    if (s[4] == u'-' && s[7] == u'-' && std::none_of(std::begin(d), std::end(d), [](int v) { return v < 0; })) {
        const QDate fast(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3], d[4] * 10 + d[5], d[6] * 10 + d[7]);
        // Digits in the right places may still name no day, such as 2023-02-30; that falls through
        // to the parser, which rejects it as well.
        if (fast.isValid()) return fast;
    }
    return QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
}
// The day a plan day id names: the id itself, or the day after the period of an "<period>-<day>" id.
QDate dayOfDailyId(const QString& id) { return id.size() >= 10 ? readDay(id.right(10)) : QDate(); }

// One question of the day report. An answer is stored as text with the codes joined by ";", such
// as "1;3", and more than one code is accepted just where "several" is set.
struct Choice {
    const char* key;
    bool several;
    std::vector<std::pair<const char*, const char*>> options;   // code, name
};

const std::vector<Choice>& choices() {
    // Built once and not changed afterwards, so pointers to its elements stay good; choiceFor and
    // the option routes rely on that. The codes are what stored answers contain, so changing one
    // changes the meaning of saved days.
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

// Lists the full set of options with "select" telling the chosen ones apart, so a client can draw
// the question from this alone. An empty "chosen" gives the plain list that the option routes
// serve.
QJsonArray optionList(const Choice& c, const QStringList& chosen) {
    QJsonArray out;
    for (const auto& [code, name] : c.options)
        out.append(QJsonObject{{QStringLiteral("category"), QString::fromLatin1(c.key)},
                               {QStringLiteral("code"), QString::fromLatin1(code)},
                               {QStringLiteral("name"), QString::fromUtf8(name)},
                               {QStringLiteral("select"), chosen.contains(QString::fromLatin1(code))}});
    return out;
}

// The day reports dated within the days, in the order they were made (through the "date" index).
std::vector<QJsonObject> dayRecordsOf(Context& ctx, const QString& first, const QString& last) {
    // The days are compared as text, which works because "yyyy-MM-dd" sorts in date order. Both
    // ends are included, so passing the same day twice reads that one day.
    return ctx.db.findRecords(ctx.userId, kind::dayReport, Db::jsonKey("date") + QStringLiteral(" BETWEEN ? AND ?"), {first, last});
}

// The first made of a period's reports for a day.
std::optional<QJsonObject> dayRecordIn(const std::vector<QJsonObject>& records, const QString& formId, const QString& date) {
    for (const QJsonObject& r : records)
        if (r.value(QStringLiteral("formId")).toString() == formId && r.value(QStringLiteral("date")).toString() == date)
            return r;
    return std::nullopt;
}

std::optional<QJsonObject> dayRecord(Context& ctx, const QString& formId, const QString& date) {
    return dayRecordIn(dayRecordsOf(ctx, date, date), formId, date);
}

template <typename Key>
void sortBy(std::vector<QJsonObject>& list, Key key) {
    // The sort is stable, so records with the same time stay in the order they came from the
    // database.
    std::stable_sort(list.begin(), list.end(), [&](const QJsonObject& a, const QJsonObject& b) { return key(a) < key(b); });
}

std::vector<QJsonObject> readingsOf(Context& ctx, const QString& date) {
    // In a peak-flow record "day" is the date and "date" is the time of day, saved by saveDay as
    // five characters; hence the query by one and the sort by the other.
    std::vector<QJsonObject> out = ctx.db.findRecords(ctx.userId, kind::pef, Db::jsonKey("day") + QStringLiteral(" = ?"), {date});
    sortBy(out, [](const QJsonObject& r) { return r.value(QStringLiteral("date")).toString(); });
    return out;
}

QJsonObject answersIn(const std::optional<QJsonObject>& record) {
    // A day without a report gives an empty object, so callers can read and extend the answers
    // without a special case.
    return record ? record->value(QStringLiteral("answers")).toObject() : QJsonObject();
}

QJsonObject answersOf(Context& ctx, const QString& formId, const QString& date) {
    return answersIn(dayRecord(ctx, formId, date));
}

QStringList answerCodes(const QJsonObject& answers, const char* key) {
    // "1;3" gives the codes 1 and 3. An empty or missing answer gives an empty list, not a list
    // with one empty code.
    return answers.value(QLatin1String(key)).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// ---- what the user stored, by day ----

// Option codes of the symptom and attack records (symptoms.cpp) that the figures read.
const QStringList kActivityLimited = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
// Looked for among a symptom record's "nightCodes". The other codes there count as symptoms but do
// not make it a night with symptoms.
const QString kNightWaking = QStringLiteral("N5");
// Found in an attack's "disposeCodes" and read in two places, figuresOf and medicineLines, which
// must agree on what counts as a use of the reliever.
const QString kEmergencyMedicine = QStringLiteral("D1");
const QString kEmergencyVisit = QStringLiteral("D2");

struct Dose {
    QString time;
    QString name;
    QString amount;
    // True just for extra medicines of type 3; doses of a medication plan are entered with false.
    bool emergency = false;
};

// What was stored for one day, brought together from the different kinds of record. The time order
// named below holds once the StoredDays constructor has finished, as its last step sorts the
// lists.
struct DayFacts {
    std::vector<QJsonObject> readings;         // in time order
    std::vector<QJsonObject> symptoms;         // in time order
    std::vector<QJsonObject> seizures;         // every attack, those of symptom records too
    std::vector<QJsonObject> questionnaires;
    std::vector<Dose> medicines;               // doses taken and extra medicines, in time order
    QStringList triggers;                      // names of the triggers met
    QJsonObject answers;                       // the day report's own answers
    // Empty when no step record exists, which dayReport shows as 0. Steps alone do not make a day
    // count as recorded.
    std::optional<qint64> steps;
};

class StoredDays {
public:
    // `profile`: the user's stored profile (it names the user's own triggers).
    StoredDays(Context& ctx, const QJsonObject& profile, const QDate& first, const QDate& last);
    const DayFacts& day(const QDate& d) const {
        // Days with nothing stored have no entry in the map and share the one empty DayFacts. The
        // reference returned lives as long as this object.
        const auto it = days_.find(d);
        return it == days_.end() ? none_ : it->second;
    }

private:
    DayFacts* at(const QJsonObject& r, const char* key) { return at(readDay(r.value(QLatin1String(key)).toString())); }
    DayFacts* at(const QDate& d) {
        // Records whose day is unreadable or outside the range get a null pointer and are passed
        // over by the callers. This matters for attacks, which can be found by their entry day
        // while their plan day lies elsewhere.
        if (!d.isValid() || d < first_ || d > last_) return nullptr;
        // Creates the day's entry on first use. Pointers to entries stay valid when more days are
        // added, since std::map does not move its elements; the list of taken doses below depends
        // on it.
        return &days_[d];
    }

    QDate first_, last_;
    std::map<QDate, DayFacts> days_;
    DayFacts none_;
};

QString amountOf(const QJsonValue& num, const QJsonValue& unit) {
    // Fifteen significant digits without trailing zeros: 0.5 with the unit "片" gives "0.5片", and
    // 2.0 gives "2片". An amount stored as text is used as it is.
    const QString n = num.isDouble() ? QString::number(num.toDouble(), 'g', 15) : num.toString();
    return n + unit.toString();
}

StoredDays::StoredDays(Context& ctx, const QJsonObject& profile, const QDate& first, const QDate& last)
    : first_(first), last_(last) {
    const QString& uid = ctx.userId;
    const QString firstDay = dayText(first), lastDay = dayText(last);
    // Only the records of these days are read: those of every kind kept by day in one read through
    // the indexed "day" key, each kind in the order its records were made.
    std::map<QString, std::vector<QJsonObject>> ofDays;
    // One query covers seven kinds of record, and the kind returned with each record sorts it into
    // its list. Bound by non-const reference so that the records can be moved instead of copied.
    for (auto& [k, r] : ctx.db.findRecordsOfKinds(uid, {kind::pef, kind::symptom, kind::symptomQuestionnaire, kind::step, kind::exposure,
                                                        kind::medicineDose, kind::medicineExtra},
                                                  Db::jsonKey("day") + QStringLiteral(" BETWEEN ? AND ?"), {firstDay, lastDay}))
        ofDays[k].push_back(std::move(r));
    for (const QJsonObject& r : ofDays[kind::pef])
        if (DayFacts* f = at(r, "day")) f->readings.push_back(r);
    for (const QJsonObject& r : ofDays[kind::symptom])
        if (DayFacts* f = at(r, "day")) {
            f->symptoms.push_back(r);
            // The names of the contacts in a symptom record count as triggers met. Blank names may
            // get in here and are removed at the end of the constructor.
            for (const QJsonValue& c : r.value(QStringLiteral("contacts")).toArray())
                f->triggers << c.toObject().value(QStringLiteral("name")).toString();
        }
    // An attack entered for a plan day belongs to that day, whenever it was entered. Its plan day id
    // is the day itself or, from earlier replies, "<period>-<day>": the attacks of these days are
    // those entered on them and those whose plan day id names one of them.
    const QString planId = Db::jsonKey("asthmaPlanDailyDataId") + QStringLiteral(" BETWEEN ? AND ?");
    // The ways an attack can belong to these days. One entered on 03-07 for the plan day 03-05 is
    // found for 03-05 through its plan day id, although its own "day" lies outside that one-day
    // range.
    std::vector<std::pair<QString, QVariantList>> attacksOfDays{{Db::jsonKey("day") + QStringLiteral(" BETWEEN ? AND ?"), {firstDay, lastDay}},
                                                                {planId, {firstDay, lastDay}}};
    // Adds the form with a period in front, as in "20001-2024-03-01" to "20001-2024-03-07". The
    // prefix is the same at both ends, so the text comparison comes down to the day.
    for (const Period& p : periods(ctx))
        attacksOfDays.push_back({planId, {p.formId + u'-' + firstDay, p.formId + u'-' + lastDay}});
    for (const QJsonObject& r : ctx.db.findRecordsMatchingAny(uid, kind::seizure, attacksOfDays)) {
        const QDate planDay = dayOfDailyId(r.value(QStringLiteral("asthmaPlanDailyDataId")).toString());
        // A readable plan day wins over the day of entry. If it lies outside the range the attack
        // is dropped here, and it counts in the report of its plan day instead of in both.
        if (DayFacts* f = planDay.isValid() ? at(planDay) : at(r, "day")) f->seizures.push_back(r);
    }
    for (const QJsonObject& r : ofDays[kind::symptomQuestionnaire])
        if (DayFacts* f = at(r, "day")) f->questionnaires.push_back(r);
    // With several step records for a day the last one made replaces the earlier ones; they are
    // not added up.
    for (const QJsonObject& r : ofDays[kind::step])
        if (DayFacts* f = at(r, "day")) f->steps = r.value(QStringLiteral("step")).toInteger();

    // The day's exposure names the user's own triggers by code.
    std::map<QString, QString> triggerNames;
    // Exposure records hold codes, and the names come from the user's current profile. A code no
    // longer in the profile has no name and is left out below.
    for (const QJsonValue& v : profile.value(QStringLiteral("triggerList")).toArray())
        triggerNames[param::text(v.toObject().value(QStringLiteral("code")))] = v.toObject().value(QStringLiteral("name")).toString();
    for (const QJsonObject& r : ofDays[kind::exposure])
        if (DayFacts* f = at(r, "day"))
            for (const QString& code : param::texts(r.value(QStringLiteral("codes"))))
                if (triggerNames.count(code)) f->triggers << triggerNames[code];

    // Doses of the medication plans that were taken, and extra medicines. A plan's id is its
    // record's: only the plans the taken doses name are read.
    struct Taken {
        // Points into the list of dose records in ofDays, which no longer grows at this stage, so
        // the pointer stays good until the doses are resolved.
        const QJsonObject* dose;
        DayFacts* day;
        QStringList parts;   // plan id, day, index
    };
    // Doses are resolved in two passes: the first collects which plans are needed, then one query
    // reads them, and the second looks up each dose in its plan. This avoids a query per dose.
    std::vector<Taken> taken;
    QStringList planIds;
    QVariantList planRows;
    for (const QJsonObject& r : ofDays[kind::medicineDose]) {
        // A dose record can also say that the dose was not taken; such a record adds nothing to
        // the day.
        if (!param::flag(r.value(QStringLiteral("token")))) continue;
        DayFacts* f = at(r, "day");
        const QStringList parts = r.value(QStringLiteral("planId")).toString().split(QLatin1Char('-'));
        // The dose's "planId" must split into exactly three parts at its hyphens, so the day in
        // the middle has none of its own. A text such as "12-20240305-1" means plan 12 and entry 1
        // of its list.
        if (!f || parts.size() != 3) continue;
        taken.push_back({&r, f, parts});
        bool isRow = false;
        const qint64 row = parts[0].toLongLong(&isRow);
        // Plans are looked up by numeric row id, so a part that is no number is not asked for. The
        // check of planIds keeps a plan with several taken doses from being bound twice.
        if (isRow && !planIds.contains(parts[0])) {
            planIds << parts[0];
            planRows << row;
        }
    }
    std::map<QString, QJsonObject> plans;
    if (!planRows.isEmpty()) {
        // Just the number of placeholders goes into the query text, "?,?,?" for three plans; the
        // ids themselves are bound as values.
        const QString marks = QStringList(planRows.size(), QStringLiteral("?")).join(u',');
        for (const QJsonObject& p : ctx.db.findRecords(uid, kind::medicinePlan, QStringLiteral("id IN (%1)").arg(marks), planRows))
            plans[param::text(p.value(QStringLiteral("medicineInfoId")))] = p;
    }
    for (const Taken& t : taken) {
        const QJsonObject& r = *t.dose;
        DayFacts* f = t.day;
        const QStringList& parts = t.parts;
        // A dose whose plan was not found is passed over, since its medicine name and amount are
        // stored in the plan and not in the dose record.
        if (!plans.count(parts[0])) continue;
        const QJsonObject& plan = plans[parts[0]];
        const QJsonArray list = plan.value(QStringLiteral("medicineList")).toArray();
        const int index = parts[2].toInt();
        // The index counts from 0 in the plan's present list. If the list has become shorter than
        // the index, the dose can no longer be described and is left out.
        if (index < 0 || index >= list.size()) continue;
        const QJsonObject dose = list.at(index).toObject();
        const QString moved = r.value(QStringLiteral("time")).toString();
        // A time stored with the dose replaces the planned one: with 08:00 in the plan and 09:30
        // in the dose record, the day shows 09:30.
        f->medicines.push_back({moved.isEmpty() ? dose.value(QStringLiteral("medicineTokenTime")).toString() : moved,
                                plan.value(QStringLiteral("medicineName")).toString(),
                                amountOf(dose.value(QStringLiteral("medicineNum")), dose.value(QStringLiteral("medicineUnit"))), false});
    }
    // Extra medicines carry their own name, amount and time, so they need no plan. Type 3 marks
    // the use of the reliever.
    for (const QJsonObject& r : ofDays[kind::medicineExtra])
        if (DayFacts* f = at(r, "day"))
            f->medicines.push_back({r.value(QStringLiteral("medicineTokenTime")).toString(), r.value(QStringLiteral("medicineName")).toString(),
                                    amountOf(r.value(QStringLiteral("medicineNum")), r.value(QStringLiteral("medicineUnit"))),
                                    r.value(QStringLiteral("type")).toInteger() == 3});

    // The day report's own answers, by the period each day belongs to.
    const auto ps = periods(ctx);
    // Read once for the whole range; the loop then picks each day's report from memory.
    const std::vector<QJsonObject> reports = dayRecordsOf(ctx, firstDay, lastDay);
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const int pi = periodOfDay(ctx, d);
        // Answers are stored per period, so a day outside both periods has none to look for.
        if (pi < 0) continue;
        const QJsonObject answers = answersIn(dayRecordIn(reports, ps[size_t(pi)].formId, dayText(d)));
        // Leaves the map without an entry for such a day, or keeps the one made by other records
        // with its answers empty.
        if (answers.isEmpty()) continue;
        DayFacts& f = days_[d];
        f.answers = answers;
        // Triggers ticked in the day's answers are added by name, so they can be compared with
        // those from contacts and exposure, which have different codes or none.
        const QStringList chosen = answerCodes(answers, "incentives");
        for (const Choice& c : choices())
            if (QLatin1String(c.key) == QLatin1String("incentives"))
                for (const auto& [code, name] : c.options)
                    if (chosen.contains(QString::fromLatin1(code))) f.triggers << QString::fromUtf8(name);
    }

    for (auto& [d, f] : days_) {
        // The query returned the records in the order they were made, which differs from the time
        // of day when something is entered later.
        sortBy(f.readings, [](const QJsonObject& r) { return r.value(QStringLiteral("date")).toString(); });
        sortBy(f.symptoms, [](const QJsonObject& r) { return r.value(QStringLiteral("time")).toString(); });
        sortBy(f.seizures, [](const QJsonObject& r) { return r.value(QStringLiteral("date")).toString(); });
        std::stable_sort(f.medicines.begin(), f.medicines.end(), [](const Dose& a, const Dose& b) { return a.time < b.time; });
        // Must come before the figures are taken: a single blank name would otherwise count as a
        // trigger, mark the day as recorded and cost it 5 points.
        f.triggers.removeAll(QString());
        // The same trigger may come from a contact, the exposure and the answers; the report names
        // it once.
        f.triggers.removeDuplicates();
    }
}

// ---- the figures of a day or a week ----

struct Figures {
    bool recorded = false;          // anything at all was stored
    int symptoms = 0;               // times symptoms were noted
    // 0 or 1 for a single day; the sum over a week is the number of days with symptoms, which
    // controlLevelOf compares with 2.
    int symptomDays = 0;
    bool nightSymptoms = false;
    int attacks = 0;
    bool attackNotControlled = false;
    int attackPenalty = 0;          // what the day's attacks take off its score
    int activityLimited = 0;
    int emergencyMedicine = 0;
    int emergencyVisits = 0;
    bool medicine = false;
    bool triggers = false;
    bool cold = false;
    bool muchExercise = false;
    // Set together from the same readings, so if one has a value the other does too. Empty means
    // no reading, which is not the same as a reading of 0.
    std::optional<qint64> lowestPef, highestPef;

    // Joins another day into this one: counts are summed, flags are set if either has them, and
    // the peak-flow limits widen. A new field needs a line here, or the week report will miss it.
    void add(const Figures& o) {
        recorded = recorded || o.recorded;
        symptoms += o.symptoms;
        symptomDays += o.symptomDays;
        nightSymptoms = nightSymptoms || o.nightSymptoms;
        attacks += o.attacks;
        attackNotControlled = attackNotControlled || o.attackNotControlled;
        attackPenalty += o.attackPenalty;
        activityLimited += o.activityLimited;
        emergencyMedicine += o.emergencyMedicine;
        emergencyVisits += o.emergencyVisits;
        medicine = medicine || o.medicine;
        triggers = triggers || o.triggers;
        cold = cold || o.cold;
        muchExercise = muchExercise || o.muchExercise;
        // A day without readings leaves the limits alone, and the first day with readings sets
        // them.
        if (o.lowestPef) lowestPef = lowestPef ? std::min(*lowestPef, *o.lowestPef) : *o.lowestPef;
        if (o.highestPef) highestPef = highestPef ? std::max(*highestPef, *o.highestPef) : *o.highestPef;
    }
};

Figures figuresOf(const DayFacts& f) {
    Figures g;
    // Decides whether the day gets a score and a level at all. Steps are left out, so a day with
    // nothing but counted steps stays without a rating instead of scoring 100.
    g.recorded = !f.readings.empty() || !f.symptoms.empty() || !f.seizures.empty() || !f.questionnaires.empty()
        || !f.medicines.empty() || !f.triggers.isEmpty() || !f.answers.isEmpty();
    for (const QJsonObject& s : f.symptoms) {
        const QStringList codes = param::texts(s.value(QStringLiteral("nightCodes")));
        // A record counts once however many codes it has; one without codes can still set the cold
        // and exercise flags below.
        if (!codes.isEmpty()) ++g.symptoms;
        if (codes.contains(kNightWaking)) g.nightSymptoms = true;
        if (s.value(QStringLiteral("cold")).toBool()) g.cold = true;
        if (s.value(QStringLiteral("muchExercise")).toBool()) g.muchExercise = true;
    }
    for (const QJsonObject& q : f.questionnaires) {
        // Day and night are counted apart, so one questionnaire with both filled in adds 2.
        if (!q.value(QStringLiteral("dayTimeOptionList")).toArray().isEmpty()) ++g.symptoms;
        if (!q.value(QStringLiteral("nightOptionList")).toArray().isEmpty()) { ++g.symptoms; g.nightSymptoms = true; }
    }
    // The day's answers count once when no record noted the symptoms.
    const bool answeredDay = !answerCodes(f.answers, "symptomsDay").isEmpty();
    const bool answeredNight = !answerCodes(f.answers, "symptomsNight").isEmpty();
    // Answers stand in for missing records and do not add to them: with both the day and night
    // questions answered and no record the count is 1, with two records it stays 2. Night answers
    // still set the night flag.
    if (g.symptoms == 0 && (answeredDay || answeredNight)) g.symptoms = 1;
    g.nightSymptoms = g.nightSymptoms || answeredNight;
    g.symptomDays = g.symptoms > 0 ? 1 : 0;

    int treatedWithReliever = 0, emergencyExtras = 0;
    for (const QJsonObject& a : f.seizures) {
        ++g.attacks;
        const QString level = a.value(QStringLiteral("level")).toString();
        // An attack without a level does not make the day uncontrolled, though the next statement
        // still takes points for it.
        if (!level.isEmpty() && level != QStringLiteral("控制")) g.attackNotControlled = true;
        // Points per attack by its level: 40, 30 or 20 for the three worst, 0 for a controlled
        // one, and 10 for other levels, a missing one included. Two attacks at "中度" cost 40.
        g.attackPenalty += level == QStringLiteral("危重") ? 40 : level == QStringLiteral("重度") ? 30
                         : level == QStringLiteral("中度") ? 20 : level == QStringLiteral("控制") ? 0 : 10;
        if (kActivityLimited.contains(a.value(QStringLiteral("activityCode")).toString())) ++g.activityLimited;
        const QStringList dispose = param::texts(a.value(QStringLiteral("disposeCodes")));
        if (dispose.contains(kEmergencyMedicine)) ++treatedWithReliever;
        if (dispose.contains(kEmergencyVisit)) ++g.emergencyVisits;
    }
    for (const Dose& d : f.medicines)
        if (d.emergency) ++emergencyExtras;
    // An attack treated with the reliever and the reliever entered as an extra medicine are one use.
    g.emergencyMedicine = std::max(treatedWithReliever, emergencyExtras);
    // Treating an attack with the reliever counts as taking medicine even if no medicine was
    // entered.
    g.medicine = !f.medicines.empty() || treatedWithReliever > 0;
    g.triggers = !f.triggers.isEmpty();
    for (const QJsonObject& r : f.readings) {
        const qint64 v = r.value(QStringLiteral("estimatePEF")).toInteger();
        // The first reading sets both limits, later ones can only widen them.
        g.lowestPef = g.lowestPef ? std::min(*g.lowestPef, v) : v;
        g.highestPef = g.highestPef ? std::max(*g.highestPef, v) : v;
    }
    return g;
}

bool pefBelow(const Figures& g, qint64 predicted, double share) {
    // False when the profile has no predicted value or the day no reading, so missing data costs
    // nothing. The lowest reading decides, and the limit itself is not below: with 400 predicted
    // and a share of 0.8, 319 counts and 320 does not.
    return predicted > 0 && g.lowestPef && double(*g.lowestPef) < double(predicted) * share;
}

// 0 controlled, 1 partly controlled, 2 uncontrolled; none when nothing was recorded. An attack worse
// than "控制" makes the time uncontrolled; otherwise each of: symptoms on more than two days, night
// symptoms, limited activity, the reliever more than twice, peak flow under 80 % of the predicted
// value; none of them is controlled, one or two partly, three or more uncontrolled.
std::optional<int> controlLevelOf(const Figures& g, qint64 predicted) {
    if (!g.recorded) return std::nullopt;
    if (g.attackNotControlled) return 2;
    // A single day has at most one symptom day, so the first sign can appear just in a week. A day
    // with night symptoms and a low peak flow has two signs and is partly controlled (1).
    const int signs = int(g.symptomDays > 2) + int(g.nightSymptoms) + int(g.activityLimited > 0)
        + int(g.emergencyMedicine > 2) + int(pefBelow(g, predicted, 0.8));
    return signs >= 3 ? 2 : signs > 0 ? 1 : 0;
}

// The day's recovery score out of 100; none when nothing was recorded.
std::optional<int> scoreOf(const Figures& g, qint64 predicted) {
    if (!g.recorded) return std::nullopt;
    // Symptoms cost at most 30, attacks and reliever uses have no such limit. Two symptoms, one
    // "中度" attack, one reliever use, a trigger and a lowest reading of 300 with 400 predicted give
    // 100 - 20 - 20 - 10 - 5 - 10 = 35.
    int s = 100 - 10 * std::min(g.symptoms, 3) - g.attackPenalty - 10 * g.emergencyMedicine;
    if (g.triggers) s -= 5;
    if (g.cold) s -= 5;
    // The lower limit is tested first, so a reading under 60 % costs 20 in total and not 30.
    if (pefBelow(g, predicted, 0.6)) s -= 20;
    else if (pefBelow(g, predicted, 0.8)) s -= 10;
    // Several attacks can push the sum below zero; the report still shows 0.
    return std::clamp(s, 0, 100);
}

double variability(const Figures& g) {
    if (!g.lowestPef || !g.highestPef) return 0;
    const double mean = (double(*g.highestPef) + double(*g.lowestPef)) / 2;
    // Spread of the readings divided by the middle of the highest and lowest, rounded to four
    // decimals: 400 and 300 give 100 / 350 = 0.2857. A mean of 0 would divide by zero and gives 0
    // instead.
    return mean > 0 ? std::round((double(*g.highestPef) - double(*g.lowestPef)) / mean * 10000) / 10000 : 0.0;
}

QJsonObject profileOf(Context& ctx) { return ctx.db.user(ctx.userId).value_or(QJsonObject()); }

// 0 when the profile has no predicted value, which pefBelow and the week chart take as unknown.
qint64 predictedPef(const QJsonObject& profile) { return profile.value(QStringLiteral("pefPredicted")).toInteger(); }

// The day's symptom and attack records as the day report lists them: each symptom record, and each
// attack entered on its own (an attack of a symptom record is shown with that record).
QJsonArray symptomEntries(const DayFacts& f) {
    // The ids of attacks that came with a symptom record, collected first so that the second loop
    // can leave them out.
    std::set<QString> ofSymptoms;
    std::vector<std::pair<QString, QJsonObject>> entries;
    for (const QJsonObject& s : f.symptoms) {
        ofSymptoms.insert(s.value(QStringLiteral("seizureId")).toString());
        entries.push_back({s.value(QStringLiteral("time")).toString(), symptoms_read::storedSymptomShown(s)});
    }
    for (const QJsonObject& a : f.seizures) {
        if (ofSymptoms.count(a.value(QStringLiteral("seizureId")).toString())) continue;
        const QJsonObject shown = symptoms_read::storedSeizureShown(a);
        // An attack entered alone is put into the fields of a symptom entry, with its own id as
        // "symptomId", so the list has one shape. The pair's first part is the time and serves
        // just for sorting.
        entries.push_back({a.value(QStringLiteral("date")).toString(),
                           QJsonObject{{QStringLiteral("symptomId"), shown.value(QStringLiteral("seizureId"))},
                                       {QStringLiteral("date"), a.value(QStringLiteral("day"))},
                                       {QStringLiteral("time"), shown.value(QStringLiteral("date"))},
                                       {QStringLiteral("level"), shown.value(QStringLiteral("level"))},
                                       {QStringLiteral("activityLimitSym"), shown.value(QStringLiteral("activityLimitSymOption"))},
                                       {QStringLiteral("emotionSym"), shown.value(QStringLiteral("emotionSymOption"))},
                                       {QStringLiteral("breathRateSym"), shown.value(QStringLiteral("breathRateSymOption"))},
                                       {QStringLiteral("dispose"), shown.value(QStringLiteral("disposeOption"))},
                                       {QStringLiteral("symptom"), QString()}, {QStringLiteral("reason"), QString()}}});
    }
    // Compares the times alone, as JSON objects have no order. At equal times symptom records stay
    // ahead of attacks, because they were added first.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QJsonArray out;
    for (const auto& e : entries) out.append(e.second);
    return out;
}

// One line per medicine taken: "HH:mm name" and the amount, the reliever marked; and the reliever
// an attack was treated with, unless it was also entered as a medicine.
QJsonObject medicineLines(const DayFacts& f) {
    QJsonObject out;
    auto add = [&out](const QString& time, const QString& name, const QString& value) {
        // Trimming removes the leading space when no time was stored, leaving just the name.
        const QString base = (time + QLatin1Char(' ') + name).trimmed();
        QString key = base;
        // Keys of a JSON object are unique, so a second entry with the same time and name would
        // replace the first. It gets " (2)" after its name, the next one " (3)".
        for (int n = 2; out.contains(key); ++n) key = QStringLiteral("%1 (%2)").arg(base).arg(n);
        out.insert(key, value);
    };
    int emergencyExtras = 0;
    for (const Dose& d : f.medicines) {
        add(d.time, d.name, d.emergency ? d.amount + QStringLiteral("（急救）") : d.amount);
        if (d.emergency) ++emergencyExtras;
    }
    int treated = 0;
    // Treated attacks are matched with reliever entries by number, and just those beyond it get a
    // line: three treated attacks and one entry give two lines here. Together with the entry that
    // makes 3, the same count as in figuresOf. The counter goes up just for treated attacks, as &&
    // stops before it otherwise.
    for (const QJsonObject& a : f.seizures)
        if (param::texts(a.value(QStringLiteral("disposeCodes"))).contains(kEmergencyMedicine) && ++treated > emergencyExtras)
            add(a.value(QStringLiteral("date")).toString(), QStringLiteral("急救药物"), QStringLiteral("急性发作时使用"));
    return out;
}

// Expects a valid period index and a day inside that period; both handlers check this before they
// call. The report is built from the database, not from what a request sent.
QJsonObject dayReport(Context& ctx, int pi, const QDate& date) {
    const auto ps = periods(ctx);
    const Period& p = ps[size_t(pi)];
    const QString d = dayText(date);
    const QJsonObject profile = profileOf(ctx);
    const StoredDays stored(ctx, profile, date, date);
    // A reference into "stored", so that object must outlive the use of the facts and answers
    // below.
    const DayFacts& facts = stored.day(date);
    const QJsonObject& answers = facts.answers;
    QJsonObject items;
    for (const Choice& c : choices()) {
        // The two symptom questions are not shown as items of their own. Their answers still count
        // in the day's figures.
        if (QLatin1String(c.key) == QLatin1String("symptomsDay") || QLatin1String(c.key) == QLatin1String("symptomsNight")) continue;
        QStringList chosen = answerCodes(answers, c.key);
        QStringList names;
        const bool triggers = QLatin1String(c.key) == QLatin1String("incentives");
        for (const auto& [code, name] : c.options) {
            // A trigger met through a contact or the exposure ticks the option of the same name: a
            // contact called "花粉" selects code 1 though the user did not answer the question.
            const bool met = triggers && facts.triggers.contains(QString::fromUtf8(name));
            if (met && !chosen.contains(QString::fromLatin1(code))) chosen << QString::fromLatin1(code);
            if (chosen.contains(QString::fromLatin1(code))) names << QString::fromUtf8(name);
        }
        // The user's own triggers may have names outside the option table. They have no option to
        // tick but are added to the shown text.
        if (triggers)   // triggers met that the day's options do not list
            for (const QString& t : facts.triggers)
                if (!names.contains(t)) names << t;
        QJsonObject item{{QStringLiteral("name"), QString::fromLatin1(c.key)}, {QStringLiteral("iconUrl"), QString()},
                         {QStringLiteral("optionList"), optionList(c, chosen)}};
        // Without a chosen option the item has no "value" key, which tells an unanswered question
        // from an answered one.
        if (!names.isEmpty()) item.insert(QStringLiteral("value"), names.join(QLatin1Char(';')));
        items.insert(QString::fromLatin1(c.key), item);
    }
    QJsonArray pefs;
    for (const QJsonObject& r : facts.readings)
        pefs.append(QJsonObject{{QStringLiteral("date"), r.value(QStringLiteral("date"))},
                                {QStringLiteral("estimatePEF"), r.value(QStringLiteral("estimatePEF"))},
                                {QStringLiteral("pefId"), r.value(QStringLiteral("pefId"))}});
    items.insert(QStringLiteral("pef"), QJsonObject{{QStringLiteral("value"), pefs}});
    items.insert(QStringLiteral("dailyAsthmaSymptomList"), QJsonObject{{QStringLiteral("dailyAsthmaSymptom"), symptomEntries(facts)}});
    items.insert(QStringLiteral("medTakestate"), QJsonObject{{QStringLiteral("value"), medicineLines(facts)}});
    items.insert(QStringLiteral("step"), QJsonObject{{QStringLiteral("value"), QString::number(facts.steps.value_or(0))}});
    items.insert(QStringLiteral("breathExercise"),
                 QJsonObject{{QStringLiteral("value"), QJsonObject{{QStringLiteral("缩唇呼吸"), QStringLiteral("0")}}}});
    const std::optional<int> level = controlLevelOf(figuresOf(facts), predictedPef(profile));
    QJsonObject out{{QStringLiteral("date"), d},
                    {QStringLiteral("day"), qint64(p.first.daysTo(date) + 1)},
                    {QStringLiteral("totalDay"), kPeriodDays},
                    {QStringLiteral("recoveryPlanStreamFormId"), p.formId},
                    {QStringLiteral("asthmaPlanDailyDataId"), d},
                    {QStringLiteral("isEdit"), true},
                    {QStringLiteral("planName"), QStringLiteral("哮喘管理")},
                    {QStringLiteral("productType"), 1},
                    {QStringLiteral("remainingTimes"), QStringLiteral("3")},
                    {QStringLiteral("dailyDatas"), items}};
    // Left out when nothing was recorded, because 0 would mean controlled.
    if (level) out.insert(QStringLiteral("controlLevel"), *level);
    // Links to the neighbouring periods exist just where there is one, so the first period has no
    // previous id and the last no next one.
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

Registration queryDay("GET", "/ks-api/user/recovery/report/day", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    QString formId = p.value(QStringLiteral("recoveryPlanStreamFormId")).toString();
    // Without an id the newest period is meant, the one that ends today.
    if (formId.isEmpty()) formId = periods(ctx).back().formId;
    const int pi = periodIndex(ctx, formId);
    if (pi < 0) return Reply::fail(codes::kBadRequest, QStringLiteral("周期不存在"));
    const Period period = periods(ctx)[size_t(pi)];
    const QString text = p.value(QStringLiteral("date")).toString();
    // Without a day the report opens at the end of the period, which is today for the current one.
    QDate date = text.isEmpty() ? std::min(period.last, today(ctx)) : readDay(text);
    if (!date.isValid() || date < period.first || date > period.last) return badDay();
    return Reply::ok(dayReport(ctx, pi, date));
});

// Changes the answers named in the request and, if sent, replaces the day's peak-flow readings.
// The checks of answers and readings come before the first delete or save, so a refused request
// leaves the day as it was; keep new checks above the writes.
Registration saveDay("PUT", "/ks-api/user/recovery/report/day", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject body = req.json();
    const QString id = body.value(QStringLiteral("asthmaPlanDailyDataId")).toString();
    const QDate date = dayOfDailyId(id);
    const int pi = date.isValid() ? periodOfDay(ctx, date) : -1;
    if (!date.isValid()) return Reply::fail(codes::kBadRequest, QStringLiteral("缺少日报告"));
    if (pi < 0) return badDay();
    // The period follows from the day itself, and a period in front of an older id is not read.
    const QString formId = periods(ctx)[size_t(pi)].formId;
    const QJsonObject data = body.value(QStringLiteral("dailyData")).toObject();
    // Starts from the stored answers, so questions the request does not mention keep theirs.
    QJsonObject answers = answersOf(ctx, formId, dayText(date));
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        // Readings are records of their own and are handled further down; they are not a question
        // in the table.
        if (it.key() == QLatin1String("pef")) continue;
        const Choice* c = choiceFor(it.key());
        const QJsonValue v = it.value().toObject().value(QStringLiteral("value"));
        // One unknown key or a value that is not text refuses the whole request instead of being
        // passed over.
        if (!c || !v.isString()) return Reply::fail(codes::kBadRequest, QStringLiteral("数据项有误"));
        const QStringList codes = v.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!c->several && codes.size() > 1) return Reply::fail(codes::kBadRequest, QStringLiteral("数据项有误"));
        for (const QString& code : codes) {
            const bool known = std::any_of(c->options.begin(), c->options.end(),
                                           [&](const auto& o) { return code == QLatin1String(o.first); });
            if (!known) return Reply::fail(codes::kBadRequest, QStringLiteral("选项有误"));
        }
        // An empty text passes the checks, as it has no codes, and so clears an earlier answer.
        answers.insert(it.key(), v.toString());
    }
    // The readings listed are the day's readings: the others of that day go, new ones come in.
    if (data.value(QStringLiteral("pef")).isObject()) {
        // Reached just when the request has a "pef" object: without it the readings stay
        // untouched, while an empty list removes the day's readings.
        const QJsonArray list = data.value(QStringLiteral("pef")).toObject().value(QStringLiteral("value")).toArray();
        QStringList kept;
        for (const QJsonValue& v : list) {
            const QJsonObject r = v.toObject();
            const double value = r.value(QStringLiteral("estimatePEF")).toDouble(-1);
            // A missing or non-numeric value becomes -1 and is refused. Values from 0 to 2000
            // pass, and the time must be five characters long, as in "08:30".
            if (value < 0 || value > 2000 || r.value(QStringLiteral("date")).toString().size() != 5)
                return Reply::fail(codes::kBadRequest, QStringLiteral("PEF值有误"));
            // Readings that come with an id exist already and must survive the deletion below;
            // those without one are new.
            if (r.contains(QStringLiteral("pefId"))) kept << r.value(QStringLiteral("pefId")).toString();
        }
        // The deletion has to come before the new readings are saved, since their ids are not in
        // "kept" and they would be removed again.
        for (const QJsonObject& r : readingsOf(ctx, dayText(date)))
            if (!kept.contains(r.value(QStringLiteral("pefId")).toString()))
                ctx.db.deleteRecord(ctx.userId, kind::pef, r.value(QStringLiteral("pefId")).toString());
        for (const QJsonValue& v : list) {
            const QJsonObject r = v.toObject();
            // The value is cut to a whole number: 350.7 is stored as 350. The day comes from the
            // checked plan day, so a reading cannot be moved to another day from within the list.
            QJsonObject rec{{QStringLiteral("estimatePEF"), qint64(r.value(QStringLiteral("estimatePEF")).toDouble())},
                            {QStringLiteral("date"), r.value(QStringLiteral("date")).toString()},
                            {QStringLiteral("day"), dayText(date)}, {QStringLiteral("level"), QStringLiteral("控制")},
                            {QStringLiteral("asthmaPlanDailyDataId"), dayText(date)}};
            if (r.contains(QStringLiteral("pefId")))
                ctx.db.updateRecord(ctx.userId, kind::pef, r.value(QStringLiteral("pefId")).toString(), rec, true);
            else
                ctx.db.saveRecord(ctx.userId, kind::pef, rec, QStringLiteral("pefId"));
        }
    }
    // Updates the day's report if there is one, so repeated saves do not pile up records for the
    // same day.
    if (auto rec = dayRecord(ctx, formId, dayText(date))) {
        ctx.db.updateRecord(ctx.userId, kind::dayReport, rec->value(QStringLiteral("id")).toString(),
                            QJsonObject{{QStringLiteral("answers"), answers}}, true);
    } else {
        ctx.db.saveRecord(ctx.userId, kind::dayReport,
                          QJsonObject{{QStringLiteral("formId"), formId}, {QStringLiteral("date"), dayText(date)},
                                      {QStringLiteral("answers"), answers}},
                          QStringLiteral("id"));
    }
    return Reply::ok(dayReport(ctx, pi, date));
});

QJsonObject dayValue(const QString& day, const QString& value) {
    return QJsonObject{{QStringLiteral("date"), day}, {QStringLiteral("value"), value}};
}
QString yesNo(bool b) { return b ? QStringLiteral("有") : QStringLiteral("无"); }

// Weeks are counted from the first day of the period, not from a Monday. The handler finds the
// week's first day, rates its days one by one for the charts, and adds them up for the counts and
// the level of the week.
Registration queryWeek("GET", "/ks-api/user/recovery/report/week", Auth::User, [](const Request& req, Context& ctx) {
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
    // The week number is accepted as text or as a number, and it takes precedence over a requested
    // day.
    if (p.value(QStringLiteral("week")).toString() == QLatin1String("1") || p.value(QStringLiteral("week")).toInteger() == 1) {
        first = period.first;
    } else if (!asked.isEmpty()) {
        const QDate d = readDay(asked);
        if (!d.isValid()) return Reply::fail(codes::kBadRequest, QStringLiteral("日期有误"));
        // A day outside the period is answered with success and no data, unlike an unreadable day,
        // which is an error.
        if (d < period.first || d > std::min(period.last, t)) return Reply::ok();   // no such week: no data
        // Whole-number division finds the start of the week: in a period from 03-15, the day 03-24
        // is 9 days on, 9 / 7 * 7 = 7, so the week starts on 03-22.
        first = period.first.addDays(period.first.daysTo(d) / 7 * 7);
    } else {
        // By default the last week that has begun: 13 days after the first day of a 14-day period
        // gives 7, the start of its second week.
        const QDate end = std::min(period.last, t);
        first = period.first.addDays(period.first.daysTo(end) / 7 * 7);
    }
    const QDate last = std::min({first.addDays(6), period.last, t});
    // Week two of a period from 03-15 to 03-28 starts on 03-22; seven days later is 03-29, past
    // the end, so it is the last.
    const bool firstWeek = first == period.first, lastWeek = first.addDays(7) > period.last;
    const QJsonObject profile = profileOf(ctx);
    const qint64 predicted = predictedPef(profile);
    // One read for the whole week; the loop takes its days from memory.
    const StoredDays stored(ctx, profile, first, last);
    Figures week;
    QJsonArray health, pef, incentive, medicine, cold, exercise;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const QString day = dayText(d);
        const Figures g = figuresOf(stored.day(d));
        week.add(g);
        QJsonObject score{{QStringLiteral("date"), day}};
        // A day without records keeps its place in the chart with a date but no value, so it is
        // not mistaken for a score of 0.
        if (const auto s = scoreOf(g, predicted)) score.insert(QStringLiteral("value"), *s);
        health.append(score);
        QJsonObject pefDay{{QStringLiteral("date"), day}};
        // The chart's "value" is the day's lowest reading. Testing the lowest is enough before
        // using the highest, as figuresOf sets both together.
        if (g.lowestPef) {
            pefDay.insert(QStringLiteral("value"), *g.lowestPef);
            pefDay.insert(QStringLiteral("maxValue"), *g.highestPef);
            pefDay.insert(QStringLiteral("pefDailyVariationRate"), variability(g));
        }
        pef.append(pefDay);
        incentive.append(dayValue(day, yesNo(g.triggers)));
        medicine.append(dayValue(day, yesNo(g.medicine)));
        cold.append(dayValue(day, yesNo(g.cold)));
        exercise.append(dayValue(day, yesNo(g.muchExercise)));
    }
    QJsonObject pefChart{{QStringLiteral("dataList"), pef}};
    // The predicted value is given just when it is known, so the chart gets no line at 0.
    if (predicted > 0) pefChart.insert(QStringLiteral("estimatePEF"), predicted);
    // The week's start is sent as the instant of midnight in Shanghai, in milliseconds, while the
    // chart entries carry plain day texts.
    const QDateTime firstMs(first, QTime(0, 0), QTimeZone("Asia/Shanghai"));
    auto count = [](int n) { return QJsonObject{{QStringLiteral("num"), n}}; };
    QJsonObject out{{QStringLiteral("recoveryPlanStreamFormId"), period.formId},
                    {QStringLiteral("firstDayOfWeek"), firstMs.toMSecsSinceEpoch()},
                    {QStringLiteral("firstRecoveryPlanStreamForm"), pi == 0 && firstWeek},
                    {QStringLiteral("lastRecoveryPlanStreamForm"), size_t(pi + 1) == ps.size() && lastWeek},
                    {QStringLiteral("chartList"), QJsonObject{
                        {QStringLiteral("healthIndex"), QJsonObject{{QStringLiteral("dataList"), health}}},
                        {QStringLiteral("pefIndex"), pefChart},
                        {QStringLiteral("incentiveInfoWeekReport"), QJsonObject{{QStringLiteral("dataList"), incentive}}},
                        {QStringLiteral("tokenMedicineWeekReport"), QJsonObject{{QStringLiteral("dataList"), medicine}}},
                        {QStringLiteral("cold"), QJsonObject{{QStringLiteral("dataList"), cold}}},
                        {QStringLiteral("muchExercise"), QJsonObject{{QStringLiteral("dataList"), exercise}}}}},
                    {QStringLiteral("symptomList"), QJsonObject{
                        {QStringLiteral("emergency"), count(week.attacks)},
                        {QStringLiteral("symptom"), count(week.symptoms)},
                        {QStringLiteral("activityLimit"), count(week.activityLimited)},
                        {QStringLiteral("emergencyTokenMedicine"), count(week.emergencyMedicine)},
                        {QStringLiteral("emergencyTreatment"), count(week.emergencyVisits)}}}};
    // Rated from the sums of the week, not from the levels of its days: three days with one
    // symptom each give one sign and so partly controlled, though none of these days has that sign
    // alone.
    if (const auto level = controlLevelOf(week, predicted)) out.insert(QStringLiteral("controlLevel"), *level);
    // Going back from the first week, or on from the last, leads into the neighbouring period;
    // inside a period no such id is sent.
    if (firstWeek && pi > 0) out.insert(QStringLiteral("preRecoveryPlanStreamFormId"), ps[size_t(pi - 1)].formId);
    if (lastWeek && size_t(pi + 1) < ps.size()) out.insert(QStringLiteral("nextRecoveryPlanStreamFormId"), ps[size_t(pi + 1)].formId);
    // The message comes with the first week of either period and is dated its seventh day.
    if (firstWeek)
        out.insert(QStringLiteral("feedBack"), QJsonObject{{QStringLiteral("date"), dayText(first.addDays(6))},
                                                           {QStringLiteral("content"), QStringLiteral("坚持记录，按时用药。")}});
    return Reply::ok(out);
});

// One registration per option category.
struct OptionRoutes {
    // Held by pointer so that a registration keeps its address when the list grows.
    std::vector<std::unique_ptr<Registration>> routes;
    // Owns the route texts. The registrations receive bare character pointers into them, so the
    // list must last as long as they do.
    std::vector<QByteArray> paths;
    OptionRoutes() {
        // The paths are completed before the first pointer is taken, and not changed after that.
        // Path i belongs to choice i, which the loop below relies on.
        for (const Choice& c : choices()) paths.push_back(QByteArray("/ks-api/code_entry/") + c.key);
        for (size_t i = 0; i < paths.size(); ++i) {
            // Points into the static table and is copied into the handler, so it is still good
            // when requests arrive long after this constructor has ended.
            const Choice* c = &choices()[i];
            routes.push_back(std::make_unique<Registration>("GET", paths[i].constData(), Auth::User,
                [c](const Request&, Context&) { return Reply::ok(optionList(*c, {})); }));
        }
    }
};
// Nothing refers to this object; it exists for its constructor, which makes the routes at
// start-up. The table it needs is a static inside choices() and is built on that first call, so
// the order of initialisation does not matter.
const OptionRoutes optionRoutes;

} // namespace
} // namespace healthreports
} // namespace sandbox
