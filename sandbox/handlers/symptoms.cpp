// Symptom records, acute attacks, triggers and the symptom questionnaire, stored per user.
// Symptoms are records of kind "symptom" ({symptomId, day, time, codes of the chosen options, the
// display texts, the cause answers, level, seizureId}); attacks of kind "seizure"; the personal
// trigger list and the day's exposure live in the user's profile ("triggerList") and in records of
// kind "exposure". The server grades a record by its most severe attack item (the options of an
// item are listed from the most to the least severe): rank 1 "危重", 2 "重度", 3 "中度"; the
// least severe rank is "轻度" with a treatment and "控制" without; a treatment alone is "注意".
#include "sandbox/Age.h"
#include "sandbox/Db.h"
#include "sandbox/Params.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <map>

namespace sandbox {
namespace {

// Answers the HTTP routes for symptoms, acute attacks and triggers through namespace-scope
// Registration objects, whose lambdas turn a request and the user's Context into a Reply. Choices
// are stored as codes; the static catalogues turn them back into display names and option lists
// when a record is read, and symGrade turns them into a level when one is saved. A symptom record
// owns an attack through its seizureId, so saving or deleting the symptom also writes or removes
// that attack. The clock time sits under "time" in a symptom but under "date" in an attack, and
// both keep their calendar day under "day".
struct SymOption { const char* code; const char16_t* name; };
using SymCatalogue = std::vector<SymOption>;

// The night, day, treatment and trigger catalogues are plain choices, looked up by code; symRank
// is not applied to them, so their order affects just the order of display.
const SymCatalogue& symNight() {
    static const SymCatalogue c{{"N1", u"咳嗽"}, {"N2", u"喘息"}, {"N3", u"胸闷"}, {"N4", u"气短"}, {"N5", u"夜间憋醒"}};
    return c;
}
const SymCatalogue& symDayTime() {
    static const SymCatalogue c{{"T1", u"咳嗽"}, {"T2", u"喘息"}, {"T3", u"胸闷"}, {"T4", u"气短"}};
    return c;
}
// Order carries meaning here and in the emotion and breathing catalogues: symGrade reads the
// position as severity. Inserting or moving an entry changes the grade of records saved
// afterwards, while stored levels stay as they were.
const SymCatalogue& symActivity() {
    static const SymCatalogue c{{"A1", u"卧床不起"}, {"A2", u"行走困难"}, {"A3", u"活动稍受限"}, {"A4", u"无受限"}};
    return c;
}
const SymCatalogue& symEmotion() {
    static const SymCatalogue c{{"E1", u"烦躁不安"}, {"E2", u"焦虑"}, {"E3", u"稍有紧张"}, {"E4", u"情绪正常"}};
    return c;
}
const SymCatalogue& symBreath() {
    static const SymCatalogue c{{"B1", u"呼吸暂停"}, {"B2", u"明显加快"}, {"B3", u"轻度加快"}, {"B4", u"正常"}};
    return c;
}
const SymCatalogue& symDispose() {
    static const SymCatalogue c{{"D1", u"使用急救药物"}, {"D2", u"就医"}, {"D3", u"休息"}};
    return c;
}
const SymCatalogue& symTriggers() {
    static const SymCatalogue c{{"I1", u"花粉"}, {"I2", u"尘螨"}, {"I3", u"宠物"}, {"I4", u"烟雾"}, {"I5", u"冷空气"}};
    return c;
}
// Smoking is kept as a code in the day's exposure record; queryIncentiveInfo sends back its name
// together with this list.
const SymCatalogue& symSmoke() {
    static const SymCatalogue c{{"S0", u"无"}, {"S1", u"1-5支"}, {"S2", u"6-10支"}, {"S3", u"10支以上"}};
    return c;
}
// Used with the digestion list for the empty form alone; a saved symptom has no answer to either.
const SymCatalogue& symDefecate() {
    static const SymCatalogue c{{"F1", u"正常"}, {"F2", u"便秘"}, {"F3", u"腹泻"}};
    return c;
}
const SymCatalogue& symDigestion() {
    static const SymCatalogue c{{"G1", u"无"}, {"G2", u"反酸"}, {"G3", u"腹胀"}};
    return c;
}

// A code outside the catalogue gives an empty string, not an error, so callers that join names get
// an empty item for it.
QString symName(const SymCatalogue& c, const QString& code) {
    for (const SymOption& o : c)
        if (QString::fromLatin1(o.code) == code) return QString::fromUtf16(o.name);
    return {};
}
// 1 for the most severe option, 0 when the code is not an option.
int symRank(const SymCatalogue& c, const QString& code) {
    // The position plus one is the rank, which leaves 0 free for "no answer": "A2" is at index 1
    // and so has rank 2.
    for (size_t i = 0; i < c.size(); ++i)
        if (QString::fromLatin1(c[i].code) == code) return int(i) + 1;
    return 0;
}
// Lists the whole catalogue in its own order and marks the entries whose codes are in `chosen`. A
// chosen code the catalogue lacks adds nothing to the output.
QJsonArray symOptions(const SymCatalogue& c, const QStringList& chosen, bool withCreateType) {
    QJsonArray out;
    for (const SymOption& o : c) {
        QJsonObject j{{QStringLiteral("code"), QString::fromLatin1(o.code)}, {QStringLiteral("name"), QString::fromUtf16(o.name)},
                      {QStringLiteral("select"), chosen.contains(QString::fromLatin1(o.code))}};
        // 0 marks an item of the catalogue; items typed in by the user carry 1.
        if (withCreateType) j.insert(QStringLiteral("createType"), 0);
        out.append(j);
    }
    return out;
}
// The zone is fixed so that the day changes at midnight in Shanghai wherever the server runs:
// 16:30 UTC is already 00:30 of the next day here.
QDateTime symNow(Context& ctx) { return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")); }
QString symToday(Context& ctx) { return symNow(ctx).toString(QStringLiteral("yyyy-MM-dd")); }
// The pattern enforces zero-padded digits and QDate checks the calendar, so "2023-2-3" fails the
// first test and "2023-02-30" the second. The fixed width is what lets days be compared as plain
// strings.
bool symIsDay(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(s).hasMatch() && QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).isValid();
}
// Accepts "00:00" to "23:59" with both digits of the hour; "7:30" and "24:00" are refused. The
// padding makes string order equal to time order, which symInTimeOrder relies on.
bool symIsClock(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    return re.match(s).hasMatch();
}

// Takes the smallest rank above 0 among the three answers as the worst. With A3, E2 and B4 the
// ranks are 3, 2 and 4, so the worst is 2 and the level "重度". `treated` matters just when there is
// no ranked answer or the worst rank is 4.
QString symGrade(const QString& activity, const QString& emotion, const QString& breath, bool treated) {
    int worst = 0;
    for (auto [c, code] : {std::pair{&symActivity(), activity}, std::pair{&symEmotion(), emotion}, std::pair{&symBreath(), breath}}) {
        const int r = symRank(*c, code);
        // Rank 0 means unanswered or unknown and must be skipped, or it would pass for more severe
        // than rank 1.
        if (r > 0 && (worst == 0 || r < worst)) worst = r;
    }
    // No ranked answer at all: a treatment still deserves a notice, otherwise the state counts as
    // controlled.
    if (worst == 0) return treated ? QStringLiteral("注意") : QStringLiteral("控制");
    if (worst == 1) return QStringLiteral("危重");
    if (worst == 2) return QStringLiteral("重度");
    if (worst == 3) return QStringLiteral("中度");
    return treated ? QStringLiteral("轻度") : QStringLiteral("控制");
}

// ---- symptoms ----

QJsonObject symShown(const QJsonObject& rec) {
    // Builds the client's view of a stored symptom: the plain texts are copied, with "" for a
    // missing field, the stored "day" goes out as "date", and the codes become names.
    QJsonObject out;
    for (const char* k : {"symptomId", "recoveryPlanStreamFormId", "asthmaPlanDailyDataId", "time", "level", "reason", "remark"})
        out.insert(QString::fromLatin1(k), rec.value(QString::fromLatin1(k)).toString());
    out.insert(QStringLiteral("date"), rec.value(QStringLiteral("day")).toString());
    const QStringList night = param::texts(rec.value(QStringLiteral("nightCodes")));
    QStringList names;
    for (const QString& c : night) names << symName(symNight(), c);
    // Symptoms are joined with a semicolon but treatments with a comma; the client receives these
    // as single strings, so the separators are part of the answer's format.
    out.insert(QStringLiteral("symptom"), names.join(u';'));
    QStringList dispose;
    for (const QString& c : param::texts(rec.value(QStringLiteral("disposeCodes")))) dispose << symName(symDispose(), c);
    out.insert(QStringLiteral("dispose"), dispose.join(u','));
    out.insert(QStringLiteral("activityLimitSym"), symName(symActivity(), rec.value(QStringLiteral("activityCode")).toString()));
    out.insert(QStringLiteral("emotionSym"), symName(symEmotion(), rec.value(QStringLiteral("emotionCode")).toString()));
    out.insert(QStringLiteral("breathRateSym"), symName(symBreath(), rec.value(QStringLiteral("breathCode")).toString()));
    out.insert(QStringLiteral("cold"), rec.value(QStringLiteral("cold")).toBool());
    out.insert(QStringLiteral("muchExercise"), rec.value(QStringLiteral("muchExercise")).toBool());
    return out;
}

// The detail of a record (or the empty form): its texts and every option list with its choices.
QJsonObject symDetail(const QJsonObject& rec) {
    // An empty record yields a form without the record's texts. The lists below still work on it,
    // because missing codes read as empty and match no option.
    QJsonObject out = rec.isEmpty() ? QJsonObject() : symShown(rec);
    // Nothing is marked here, since a symptom record stores night codes but no daytime ones.
    out.insert(QStringLiteral("dayTimeOptionList"), symOptions(symDayTime(), {}, true));
    out.insert(QStringLiteral("nightOptionList"), symOptions(symNight(), param::texts(rec.value(QStringLiteral("nightCodes"))), true));
    out.insert(QStringLiteral("disposeOptionList"), symOptions(symDispose(), param::texts(rec.value(QStringLiteral("disposeCodes"))), true));
    out.insert(QStringLiteral("activityLimitSymOptionList"), symOptions(symActivity(), {rec.value(QStringLiteral("activityCode")).toString()}, true));
    out.insert(QStringLiteral("emotionSymOptionList"), symOptions(symEmotion(), {rec.value(QStringLiteral("emotionCode")).toString()}, true));
    out.insert(QStringLiteral("breathRateSymOptionList"), symOptions(symBreath(), {rec.value(QStringLiteral("breathCode")).toString()}, true));
    // Contact items: the catalogue, then the items the user typed in on this record.
    const QJsonArray contacts = rec.value(QStringLiteral("contacts")).toArray();
    // Contacts are stored as the client sent them, so the catalogue code has to be picked out of
    // each object under "incentiveInfoListId".
    QStringList chosen;
    for (const QJsonValue& c : contacts) chosen << c.toObject().value(QStringLiteral("incentiveInfoListId")).toString();
    QJsonArray items = symOptions(symTriggers(), chosen, true);
    for (const QJsonValue& c : contacts) {
        const QJsonObject o = c.toObject();
        // Catalogue contacts are already marked in `items`; appending them as well would list them
        // twice.
        if (o.value(QStringLiteral("createType")).toInteger() != 1) continue;
        items.append(QJsonObject{{QStringLiteral("code"), QString()}, {QStringLiteral("name"), o.value(QStringLiteral("name")).toString()},
                                 {QStringLiteral("select"), true}, {QStringLiteral("createType"), 1}});
    }
    out.insert(QStringLiteral("incentiveInfoOptionList"), items);
    return out;
}

// An empty id counts as not found without asking the database, so callers can pass on an id the
// request left out.
std::optional<QJsonObject> symFind(Context& ctx, const QString& kind, const QString& id) {
    if (id.isEmpty()) return std::nullopt;
    return ctx.db.record(ctx.userId, kind, id);
}

// Stores the questionnaire under a kind of its own, dated today. No earlier questionnaire is
// looked up, and no level or attack comes from it.
Reply symSaveQuestionnaire(const QJsonObject& p, Context& ctx) {
    QJsonObject rec{{QStringLiteral("day"), symToday(ctx)}};
    // Only keys present in the request are copied, which keeps a question that was not sent apart
    // from one answered with an empty text.
    for (const char* k : {"recoveryPlanStreamFormId", "userActionId", "defecateOption", "digestionOption"})
        if (p.contains(QString::fromLatin1(k))) rec.insert(QString::fromLatin1(k), param::text(p.value(QString::fromLatin1(k))));
    for (const char* k : {"dayTimeOptionList", "nightOptionList"})
        if (p.contains(QString::fromLatin1(k))) rec.insert(QString::fromLatin1(k), QJsonArray::fromStringList(param::texts(p.value(QString::fromLatin1(k)))));
    ctx.db.saveRecord(ctx.userId, kind::symptomQuestionnaire, rec);
    return Reply::ok();
}

// Creates a symptom, or edits one when symptomId is given. The order is validate, build the
// record, look up the old one, write the attack, then write the symptom, because the symptom
// stores the id of its attack.
Registration saveSymptom("PUT", "/ks-api/asthma/symptom", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    // The questionnaire's answers come without a moment (its action label is not sent as a header).
    if (!p.contains(QStringLiteral("date"))) return symSaveQuestionnaire(p, ctx);
    const QString moment = p.value(QStringLiteral("date")).toString();
    // The moment has the form "2024-05-01 08:30": the first 10 characters are the day, index 10 is
    // the separator and the clock starts at 11.
    const QString day = moment.left(10), clock = moment.mid(11);
    // The day's format is checked before the comparison with today, which is a string comparison
    // and holds for padded days alone. The comparison is by day, so a later hour of today is
    // accepted.
    if (moment.size() != 16 || !symIsDay(day) || !symIsClock(clock) || day > symToday(ctx))
        return Reply::fail(codes::kBadRequest, QStringLiteral("症状时间有误"));
    QJsonObject rec{{QStringLiteral("day"), day}, {QStringLiteral("time"), clock}};
    for (const char* k : {"recoveryPlanStreamFormId", "asthmaPlanDailyDataId", "remark"})
        rec.insert(QString::fromLatin1(k), param::text(p.value(QString::fromLatin1(k))));
    // The flags arrive as the number 1 and are stored as booleans, the form symShown reads back.
    rec.insert(QStringLiteral("cold"), p.value(QStringLiteral("cold")).toInteger() == 1);
    rec.insert(QStringLiteral("muchExercise"), p.value(QStringLiteral("muchExercise")).toInteger() == 1);
    rec.insert(QStringLiteral("nightCodes"), QJsonArray::fromStringList(param::texts(p.value(QStringLiteral("nightOptionList")))));
    const QString disposeText = param::text(p.value(QStringLiteral("disposeOption")));
    // Splitting an empty string would give a list with one empty item, which would count as a
    // treatment below and turn each untreated symptom into an attack. "D1;D3" gives two codes.
    const QStringList dispose = disposeText.isEmpty() ? QStringList() : disposeText.split(u';');
    rec.insert(QStringLiteral("disposeCodes"), QJsonArray::fromStringList(dispose));
    const QString activity = param::text(p.value(QStringLiteral("activityLimitSym")));
    const QString emotion = param::text(p.value(QStringLiteral("emotionSym")));
    const QString breath = param::text(p.value(QStringLiteral("breathRateSym")));
    rec.insert(QStringLiteral("activityCode"), activity);
    rec.insert(QStringLiteral("emotionCode"), emotion);
    rec.insert(QStringLiteral("breathCode"), breath);
    // Kept as whole objects, not just codes, because symDetail needs the names and createType of
    // the typed items to show them again.
    const QJsonArray contacts = p.value(QStringLiteral("incentiveInfoList")).toArray();
    rec.insert(QStringLiteral("contacts"), contacts);
    // The cause text as the lists show it.
    QStringList names;
    for (const QJsonValue& c : contacts) names << c.toObject().value(QStringLiteral("name")).toString();
    // Causes are joined in a fixed order: contacts, cold, exercise, remark. Contacts 花粉 and 尘螨
    // with a cold give "花粉,尘螨接触/病毒诱发"; with no cause the text is empty.
    QStringList parts;
    if (!names.isEmpty()) parts << names.join(u',') + QStringLiteral("接触");
    if (rec.value(QStringLiteral("cold")).toBool()) parts << QStringLiteral("病毒诱发");
    if (rec.value(QStringLiteral("muchExercise")).toBool()) parts << QStringLiteral("过量运动");
    if (!rec.value(QStringLiteral("remark")).toString().isEmpty()) parts << rec.value(QStringLiteral("remark")).toString();
    rec.insert(QStringLiteral("reason"), parts.join(u'/'));
    // A treatment or one of the three graded answers makes the symptom an attack. Night symptoms
    // and causes alone do not, and the level then stays empty instead of "控制".
    const bool attack = !dispose.isEmpty() || !activity.isEmpty() || !emotion.isEmpty() || !breath.isEmpty();
    const QString level = attack ? symGrade(activity, emotion, breath, !dispose.isEmpty()) : QString();
    rec.insert(QStringLiteral("level"), level);

    QString symptomId = param::text(p.value(QStringLiteral("symptomId")));
    QString seizureId;
    // For an edit the old record supplies the id of its attack, which is not taken from the
    // request. An unknown symptom is refused here, before anything is written.
    if (!symptomId.isEmpty()) {
        const auto old = symFind(ctx, kind::symptom, symptomId);
        if (!old) return Reply::fail(codes::kBadRequest, QStringLiteral("症状记录不存在"));
        seizureId = old->value(QStringLiteral("seizureId")).toString();
    }
    if (attack) {
        QStringList disposeNames;
        for (const QString& c : dispose) disposeNames << symName(symDispose(), c);
        // In an attack record "date" holds the clock time and "day" the calendar day. The
        // peak-flow value is 0 because the symptom request is not read for one.
        QJsonObject seizure{{QStringLiteral("day"), day}, {QStringLiteral("date"), clock}, {QStringLiteral("level"), level},
                            {QStringLiteral("pef"), 0}, {QStringLiteral("activityCode"), activity},
                            {QStringLiteral("emotionCode"), emotion}, {QStringLiteral("breathCode"), breath},
                            {QStringLiteral("disposeCodes"), QJsonArray::fromStringList(dispose)},
                            {QStringLiteral("recoveryPlanStreamFormId"), rec.value(QStringLiteral("recoveryPlanStreamFormId"))},
                            {QStringLiteral("asthmaPlanDailyDataId"), rec.value(QStringLiteral("asthmaPlanDailyDataId"))}};
        // Reuses the attack the symptom already has, so an edit does not count as a second attack.
        // If there is none, or the update finds nothing to change, a new attack is saved and its
        // id replaces the old one.
        if (seizureId.isEmpty() || !ctx.db.updateRecord(ctx.userId, kind::seizure, seizureId, seizure, true))
            seizureId = ctx.db.saveRecord(ctx.userId, kind::seizure, seizure, QStringLiteral("seizureId"));
    } else if (!seizureId.isEmpty()) {
        // An edit that takes the attack's answers away takes the attack with it.
        ctx.db.deleteRecord(ctx.userId, kind::seizure, seizureId);
        // Cleared so that the symptom saved below, and the answer, do not point to the attack just
        // deleted.
        seizureId.clear();
    }
    // Set after the attack has been written, when its final id is known; empty means the symptom
    // has no attack.
    rec.insert(QStringLiteral("seizureId"), seizureId);
    if (!symptomId.isEmpty()) {
        // The record was rebuilt from the request, so its id has to be put back before it replaces
        // the stored one.
        rec.insert(QStringLiteral("symptomId"), symptomId);
        ctx.db.updateRecord(ctx.userId, kind::symptom, symptomId, rec, false);
    } else {
        symptomId = ctx.db.saveRecord(ctx.userId, kind::symptom, rec, QStringLiteral("symptomId"));
    }
    return Reply::ok(QJsonObject{{QStringLiteral("level"), level}, {QStringLiteral("seizureId"), seizureId}});
});

// Reads the record before deleting it, because its seizureId is still needed afterwards to remove
// the attack.
Registration deleteSymptom("DELETE", "/ks-api/asthma/symptom", Auth::User, [](const Request& req, Context& ctx) {
    const QString id = param::text(req.json().value(QStringLiteral("symptomId")));
    const auto old = id.isEmpty() ? std::nullopt : symFind(ctx, kind::symptom, id);
    // A removal asked again (its first answer lost) finds the record gone: that is its success.
    if (!old && !id.isEmpty() && ctx.db.recordWasRemoved(id))
        return Reply::ok();
    if (!old || !ctx.db.deleteRecord(ctx.userId, kind::symptom, id))
        return Reply::fail(codes::kBadRequest, QStringLiteral("症状记录不存在"));
    // The attack the symptom recorded goes with it, so the reports no longer count it.
    const QString seizureId = old->value(QStringLiteral("seizureId")).toString();
    // The result is not checked: an attack that is already gone does not make the removal of the
    // symptom fail.
    if (!seizureId.isEmpty()) ctx.db.deleteRecord(ctx.userId, kind::seizure, seizureId);
    return Reply::ok();
});

Registration symptomDetail("GET", "/ks-api/asthma/symptom/detail", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const QString id = param::text(p.value(QStringLiteral("symptomId")));
    if (id.isEmpty()) {
        // A new record's form; the questionnaire asks the same way and reads its four lists from it.
        QJsonObject form = symDetail({});
        // These two lists exist just on the empty form and go without createType, unlike the lists
        // symDetail adds.
        form.insert(QStringLiteral("defecateOptionList"), symOptions(symDefecate(), {}, false));
        form.insert(QStringLiteral("digestionOptionList"), symOptions(symDigestion(), {}, false));
        return Reply::ok(form);
    }
    const auto rec = symFind(ctx, kind::symptom, id);
    // An id that is given but unknown is an error; it does not fall back to the empty form.
    if (!rec) return Reply::fail(codes::kBadRequest, QStringLiteral("症状记录不存在"));
    return Reply::ok(symDetail(*rec));
});

// Records (all, or those meeting `where` over Db::jsonKey() expressions) in the order they were
// made (oldest first) within a day.
std::vector<QJsonObject> symInTimeOrder(std::vector<QJsonObject> all) {
    // The stable sort keeps records with the same minute in the order the database returned them.
    std::stable_sort(all.begin(), all.end(), [](const QJsonObject& a, const QJsonObject& b) {
        // One of the two fields is empty in each kind, so the joined text is simply the clock:
        // "08:30" + "" for a symptom, "" + "08:30" for an attack. The day is not part of the key,
        // so callers with several days must group them afterwards.
        const QString ka = a.value(QStringLiteral("time")).toString() + a.value(QStringLiteral("date")).toString();
        const QString kb = b.value(QStringLiteral("time")).toString() + b.value(QStringLiteral("date")).toString();
        return ka < kb;
    });
    return all;
}
// `where` is a condition with ? placeholders, filled in order from `args`; left empty, it sets no
// condition on the user's records of that kind.
std::vector<QJsonObject> symRecords(Context& ctx, const QString& kind, const QString& where = QString(),
                                    const QVariantList& args = {}) {
    return symInTimeOrder(ctx.db.findRecords(ctx.userId, kind, where, args));
}

// The records of a plan day are those saved for it and every other record of the day it names
// (a plan day id ends with its day, "yyyy-MM-dd"): a record entered from home carries no plan day.
std::vector<QJsonObject> symRecordsOfDay(Context& ctx, const QString& kind, const QString& dailyId, const QString& today) {
    const QString day = Db::jsonKey("day") + QStringLiteral(" = ?");
    // Without a plan day the list is simply today's.
    if (dailyId.isEmpty()) return symRecords(ctx, kind, day, {today});
    // The last ten characters are taken as the day and checked below, since the id comes from the
    // client.
    const QString named = dailyId.right(10);
    // Either condition is enough for a record. If the id does not end in a valid day, a null is
    // bound for it; in SQL nothing equals NULL, so just the records saved for that plan day
    // remain.
    return symInTimeOrder(ctx.db.findRecordsMatchingAny(
        ctx.userId, kind, {{Db::jsonKey("asthmaPlanDailyDataId") + QStringLiteral(" = ?"), {dailyId}},
                           {day, {symIsDay(named) ? QVariant(named) : QVariant()}}}));
}

// Lists one day's symptoms from the earliest clock time to the latest.
Registration querySymptomList("GET", "/ks-api/asthma/symptom/list", Auth::User, [](const Request& req, Context& ctx) {
    const QString dailyId = req.json().value(QStringLiteral("asthmaPlanDailyDataId")).toString();
    const QString today = symToday(ctx);
    QJsonArray out;
    for (const auto& r : symRecordsOfDay(ctx, kind::symptom, dailyId, today)) out.append(symShown(r));
    return Reply::ok(out);
});

// Counts days that have symptoms, not calendar days or records, so a page may reach back much
// further than a week.
constexpr int kSymHistoryDays = 7;

Registration querySymptomHistory("GET", "/ks-api/asthma/symptom/records/list", Auth::User, [](const Request& req, Context& ctx) {
    // The day the page starts from, going back in time; today when the client sends none.
    QString from = req.json().value(QStringLiteral("date")).toString();
    if (from.isEmpty()) from = symToday(ctx);
    if (!symIsDay(from)) return Reply::fail(codes::kBadRequest, QStringLiteral("日期有误"));
    // The page's days first (one more tells whether older ones remain), then their records only.
    QStringList shown = ctx.db.recordDays(ctx.userId, kind::symptom, from, kSymHistoryDays + 1);
    // Eight days are asked for. If eight come back, the eighth proves that older ones exist and is
    // dropped; with seven or fewer this is the last page.
    const bool hasMore = shown.size() > kSymHistoryDays;
    if (hasMore) shown.removeLast();
    // The descending key order puts the newest day first, while the records inside a day keep
    // their ascending clock order.
    std::map<QString, QJsonArray, std::greater<QString>> days;
    // first() and last() must not be called on an empty list. The days come newest first, so
    // last() is the lower bound of the range and first() the upper.
    if (!shown.isEmpty())
        for (const auto& r : symRecords(ctx, kind::symptom, Db::jsonKey("day") + QStringLiteral(" BETWEEN ? AND ?"), {shown.last(), shown.first()}))
            days[r.value(QStringLiteral("day")).toString()].append(symShown(r));
    QJsonArray page;
    for (const auto& [d, list] : days) {
        // Holds the page to seven entries whatever the range query returned.
        if (page.size() == kSymHistoryDays) break;
        page.append(QJsonObject{{QStringLiteral("date"), d}, {QStringLiteral("dailyAsthmaSymptomList"), list}});
    }
    return Reply::ok(QJsonObject{{QStringLiteral("symptomRecordsVOs"), page}, {QStringLiteral("hasMore"), hasMore}});
});

// ---- acute attacks ----

QJsonObject seizureShown(const QJsonObject& rec) {
    // The attack's counterpart of symShown. "date" here is the clock time as stored, not the day
    // as in a shown symptom; the history list gives the day on the group instead.
    QJsonObject out;
    for (const char* k : {"seizureId", "recoveryPlanStreamFormId", "asthmaPlanDailyDataId", "date", "level"})
        out.insert(QString::fromLatin1(k), rec.value(QString::fromLatin1(k)).toString());
    out.insert(QStringLiteral("pef"), rec.value(QStringLiteral("pef")).toInteger());
    out.insert(QStringLiteral("symptomOptionSize"), 0);
    out.insert(QStringLiteral("breathRateSymOption"), symName(symBreath(), rec.value(QStringLiteral("breathCode")).toString()));
    out.insert(QStringLiteral("activityLimitSymOption"), symName(symActivity(), rec.value(QStringLiteral("activityCode")).toString()));
    out.insert(QStringLiteral("emotionSymOption"), symName(symEmotion(), rec.value(QStringLiteral("emotionCode")).toString()));
    QStringList dispose;
    for (const QString& c : param::texts(rec.value(QStringLiteral("disposeCodes")))) dispose << symName(symDispose(), c);
    out.insert(QStringLiteral("disposeOption"), dispose.join(u','));
    return out;
}

// Saves an attack entered directly, or edits one by seizureId. It takes a clock time without a
// day, so a new attack belongs to today.
Registration saveAcuteAttack("PUT", "/ks-api/seizure", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    const QString clock = param::text(p.value(QStringLiteral("date")));
    if (!symIsClock(clock)) return Reply::fail(codes::kBadRequest, QStringLiteral("发作时间有误"));
    const QJsonValue pefValue = p.value(QStringLiteral("pef"));
    // The value must be a JSON number from 0 to 1000, both ends included; a missing value or a
    // text such as "350" is refused.
    if (!pefValue.isDouble() || pefValue.toDouble() < 0 || pefValue.toDouble() > 1000)
        return Reply::fail(codes::kBadRequest, QStringLiteral("峰值仪数据有误"));
    const QString disposeText = param::text(p.value(QStringLiteral("disposeOption")));
    // The same guard as for a symptom: an empty text must give an empty list, or the attack would
    // be graded as treated.
    const QStringList dispose = disposeText.isEmpty() ? QStringList() : disposeText.split(u';');
    const QString activity = param::text(p.value(QStringLiteral("activityLimitSym")));
    const QString emotion = param::text(p.value(QStringLiteral("emotionSym")));
    const QString breath = param::text(p.value(QStringLiteral("breathRateSym")));
    // Graded even when nothing was answered, which gives "控制"; a symptom without answers keeps an
    // empty level.
    const QString level = symGrade(activity, emotion, breath, !dispose.isEmpty());
    QJsonObject rec{{QStringLiteral("date"), clock}, {QStringLiteral("level"), level},
                    {QStringLiteral("pef"), pefValue.toInteger()}, {QStringLiteral("activityCode"), activity},
                    {QStringLiteral("emotionCode"), emotion}, {QStringLiteral("breathCode"), breath},
                    {QStringLiteral("disposeCodes"), QJsonArray::fromStringList(dispose)}};
    for (const char* k : {"recoveryPlanStreamFormId", "asthmaPlanDailyDataId"})
        rec.insert(QString::fromLatin1(k), param::text(p.value(QString::fromLatin1(k))));
    QString id = param::text(p.value(QStringLiteral("seizureId")));
    if (!id.isEmpty()) {
        // An unknown id is refused here, whereas saving a symptom replaces a lost attack with a
        // new one.
        if (!ctx.db.updateRecord(ctx.userId, kind::seizure, id, rec, true))
            return Reply::fail(codes::kBadRequest, QStringLiteral("急性发作记录不存在"));
    } else {
        // The day is set on creation alone. An edit does not send it to the update, so editing
        // yesterday's attack does not date it today.
        rec.insert(QStringLiteral("day"), symToday(ctx));
        id = ctx.db.saveRecord(ctx.userId, kind::seizure, rec, QStringLiteral("seizureId"));
    }
    return Reply::ok(QJsonObject{{QStringLiteral("level"), level}, {QStringLiteral("seizureId"), id}});
});

// Without an id the answer is a blank form, the option lists with nothing marked; with one, the
// record's texts come along and its choices are marked.
Registration queryAcuteAttackDetail("GET", "/ks-api/seizure/detail", Auth::User, [](const Request& req, Context& ctx) {
    const QString id = param::text(req.json().value(QStringLiteral("seizureId")));
    QJsonObject rec;
    if (!id.isEmpty()) {
        const auto found = symFind(ctx, kind::seizure, id);
        if (!found) return Reply::fail(codes::kBadRequest, QStringLiteral("急性发作记录不存在"));
        rec = *found;
    }
    QJsonObject out = rec.isEmpty() ? QJsonObject() : seizureShown(rec);
    out.insert(QStringLiteral("disposeOptionList"), symOptions(symDispose(), param::texts(rec.value(QStringLiteral("disposeCodes"))), false));
    out.insert(QStringLiteral("activityLimitSymOptionList"), symOptions(symActivity(), {rec.value(QStringLiteral("activityCode")).toString()}, false));
    out.insert(QStringLiteral("emotionSymOptionList"), symOptions(symEmotion(), {rec.value(QStringLiteral("emotionCode")).toString()}, false));
    out.insert(QStringLiteral("breathRateSymOptionList"), symOptions(symBreath(), {rec.value(QStringLiteral("breathCode")).toString()}, false));
    return Reply::ok(out);
});

// The attacks' version of the symptom day list, with the same rule for which records belong to a
// plan day.
Registration queryAcuteAttackList("GET", "/ks-api/seizure/list", Auth::User, [](const Request& req, Context& ctx) {
    const QString dailyId = req.json().value(QStringLiteral("asthmaPlanDailyDataId")).toString();
    const QString today = symToday(ctx);
    QJsonArray out;
    for (const auto& r : symRecordsOfDay(ctx, kind::seizure, dailyId, today)) out.append(seizureShown(r));
    return Reply::ok(out);
});

Registration queryAcuteAttackHistory("GET", "/ks-api/seizure/records/list", Auth::User, [](const Request&, Context& ctx) {
    std::map<QString, QJsonArray, std::greater<QString>> days;
    // Reads the whole history without paging. The records arrive ordered by clock across days, and
    // grouping them by day keeps that order inside each group.
    for (const auto& r : symRecords(ctx, kind::seizure)) days[r.value(QStringLiteral("day")).toString()].append(seizureShown(r));
    QJsonArray out;
    for (const auto& [d, list] : days)
        out.append(QJsonObject{{QStringLiteral("date"), d}, {QStringLiteral("emergencyRecordList"), list}});
    return Reply::ok(out);
});

// ---- triggers ----

QJsonArray triggerListOf(Context& ctx) {
    // A missing user or a profile without the list gives an empty array, so callers need no check.
    return ctx.db.user(ctx.userId).value_or(QJsonObject()).value(QStringLiteral("triggerList")).toArray();
}
// Scans the user's exposure records and returns the first one of that day. saveIncentiveInfo
// updates the day's record when there is one, so a day is meant to have a single match.
std::optional<QJsonObject> exposureOf(Context& ctx, const QString& day) {
    for (const auto& r : ctx.db.listRecords(ctx.userId, kind::exposure))
        if (r.value(QStringLiteral("day")).toString() == day) return r;
    return std::nullopt;
}

// Shows the user's own trigger list with today's contacts marked. The list comes from the profile
// and the marks from the exposure record; with no exposure yet, nothing is marked and the smoking
// text is empty.
Registration queryIncentiveInfo("GET", "/ks-api/asthma/incentive_info", Auth::User, [](const Request&, Context& ctx) {
    const auto exposure = exposureOf(ctx, symToday(ctx));
    const QStringList met = exposure ? param::texts(exposure->value(QStringLiteral("codes"))) : QStringList();
    QJsonArray options;
    for (const QJsonValue& v : triggerListOf(ctx)) {
        QJsonObject o = v.toObject();
        // Added to a copy for the answer; the profile keeps the list without marks, which belong
        // to one day.
        o.insert(QStringLiteral("select"), met.contains(o.value(QStringLiteral("code")).toString()));
        options.append(o);
    }
    const QString smoke = exposure ? symName(symSmoke(), exposure->value(QStringLiteral("smoke")).toString()) : QString();
    return Reply::ok(QJsonObject{{QStringLiteral("incentiveInfoOptionList"), options}, {QStringLiteral("smoke"), smoke},
                                 {QStringLiteral("smokeOptionList"), symOptions(symSmoke(), {}, false)}});
});

// Offers the whole catalogue for choosing, marked by what is in the user's list. Typed items have
// codes such as "U1" that the catalogue lacks, so they do not appear here.
Registration queryIncentiveList("GET", "/ks-api/asthma/incentive_info/list", Auth::User, [](const Request&, Context& ctx) {
    QStringList mine;
    for (const QJsonValue& v : triggerListOf(ctx)) mine << v.toObject().value(QStringLiteral("code")).toString();
    QJsonArray out;
    for (const SymOption& o : symTriggers())
        out.append(QJsonObject{{QStringLiteral("code"), QString::fromLatin1(o.code)}, {QStringLiteral("name"), QString::fromUtf16(o.name)},
                               {QStringLiteral("select"), mine.contains(QString::fromLatin1(o.code))}, {QStringLiteral("createType"), 0}});
    return Reply::ok(out);
});

// Replaces the user's trigger list as a whole: an entry left out of the request is dropped, and an
// empty array empties the list.
Registration saveIncentiveList("PUT", "/ks-api/asthma/incentive_info/list", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonValue entries = req.json().value(QStringLiteral("incentiveInfoList"));
    if (!entries.isArray()) return Reply::fail(codes::kBadRequest, QStringLiteral("诱发因素有误"));
    QJsonArray list;
    int own = 0;
    for (const QJsonValue& v : entries.toArray()) {
        const QJsonObject e = v.toObject();
        // Entries are kept when effectType is present and 0. The presence test is needed because a
        // missing value also reads as 0.
        if (!e.contains(QStringLiteral("effectType")) || e.value(QStringLiteral("effectType")).toInteger() != 0) continue;
        const bool typed = e.value(QStringLiteral("createType")).toInteger() == 1;
        // Typed items have no catalogue code and are numbered in the order kept: typed, I2, typed
        // becomes U1, I2, U2. Skipped entries use up no number, as the count rises after the test
        // above.
        const QString code = typed ? QStringLiteral("U%1").arg(++own) : param::text(e.value(QStringLiteral("incentiveInfoListId")));
        list.append(QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("name"), e.value(QStringLiteral("name")).toString()},
                                {QStringLiteral("createType"), typed ? 1 : 0}});
    }
    ctx.db.updateProfile(ctx.userId, QJsonObject{{QStringLiteral("triggerList"), list}});
    return Reply::ok();
});

// Records today's contacts and smoking. Saving again on the same day overwrites the earlier
// answers instead of adding to them.
Registration saveIncentiveInfo("PUT", "/ks-api/asthma/incentive_info", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    if (!p.value(QStringLiteral("incentiveInfoList")).isArray())
        return Reply::fail(codes::kBadRequest, QStringLiteral("接触物品有误"));
    const QString day = symToday(ctx);
    QJsonObject rec{{QStringLiteral("day"), day},
                    {QStringLiteral("codes"), QJsonArray::fromStringList(param::texts(p.value(QStringLiteral("incentiveInfoList"))))},
                    {QStringLiteral("smoke"), param::text(p.value(QStringLiteral("smoke")))},
                    {QStringLiteral("userActionId"), param::text(p.value(QStringLiteral("userActionId")))}};
    const auto old = exposureOf(ctx, day);
    // An empty id stands for "no record yet" and leads to the insert below, as does an update that
    // fails.
    const QString oldId = old ? old->value(QStringLiteral("id")).toString() : QString();
    if (!oldId.isEmpty()) rec.insert(QStringLiteral("id"), oldId);
    if (oldId.isEmpty() || !ctx.db.updateRecord(ctx.userId, kind::exposure, oldId, rec, false))
        ctx.db.saveRecord(ctx.userId, kind::exposure, rec, QStringLiteral("id"));
    return Reply::ok();
});

// The contact-doctor status lives in inquiry_contact.cpp.

} // namespace

// Read-only views of stored records for the plan reports (healthdata_reports.cpp): a symptom record
// and an attack record as the day lists show them.
namespace symptoms_read {
// symShown and seizureShown sit in the unnamed namespace and cannot be linked from other source
// files; these wrappers give them external linkage, so reports and day lists share one format.
QJsonObject storedSymptomShown(const QJsonObject& rec) { return symShown(rec); }
QJsonObject storedSeizureShown(const QJsonObject& rec) { return seizureShown(rec); }
} // namespace symptoms_read

} // namespace sandbox
