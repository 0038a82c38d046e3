// Peak-flow readings: stored per user as records of kind "pef" ({pefId, estimatePEF, date "HH:mm",
// day "yyyy-MM-dd", level, recoveryPlanStreamFormId, asthmaPlanDailyDataId}); the set-up in the
// user's profile ("pefInit", "pefPredicted"). The server grades each reading against the predicted
// value (80 % and more "控制", 60 % and more "部分控制", else "未控制") and computes the day's
// variability as (highest - lowest) / mean of highest and lowest.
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
#include <cmath>
#include <map>

namespace sandbox {
namespace {

// Counts days that have readings, not calendar days or single readings. queryHistory asks for one
// day more than this to learn whether older days remain.
constexpr int kHistoryPageDays = 7;

// The server's day and time of day, on its clock (the tests' clock when they set one).
QString todayOnServer(const Context& ctx) {
    // The zone is fixed, so the day doesn't depend on where the server runs: 17:00 UTC on the 1st
    // is already 01:00 on the 2nd here. The zero-padded form lets days be compared and sorted as
    // text.
    return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd"));
}
QString nowClockOnServer(const Context& ctx) {
    // Zero-padded 24-hour text, so savePef can compare it with a reading's "date" as a string.
    return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("HH:mm"));
}

// The pattern fixes the width that text comparison relies on, and the parse then refuses days that
// don't exist, such as 2023-02-30.
bool isDay(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(s).hasMatch() && QDate::fromString(s, QStringLiteral("yyyy-MM-dd")).isValid();
}
// The hour needs both digits: "9:05" is refused, because as text it would sort after "10:00".
bool isClock(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    return re.match(s).hasMatch();
}

// Takes a JSON number or numeric text and rounds down, so 412.9 gives 412 and -0.5 gives -1, which
// the callers' range checks then refuse. Anything else (missing, null, bool, other text) sets *ok
// to false and returns 0, so check *ok before using the result.
qint64 intValue(const QJsonValue& v, bool* ok) {
    *ok = true;
    if (v.isDouble()) return qint64(std::floor(v.toDouble()));
    if (v.isString()) {
        bool good = false;
        const double d = v.toString().trimmed().toDouble(&good);
        // Text such as "inf" or "nan" parses as a double but has no integer value, so it must be
        // refused before the cast.
        if (good && std::isfinite(d)) return qint64(std::floor(d));
    }
    *ok = false;
    return 0;
}

// The user's age in whole years on `today` from the profile ("age", else "birthday"/"birthDate").
qint64 ageOf(const QJsonObject& profile, const QDate& today) {
    // A numeric "age" wins over a birth date, even if the two disagree.
    if (profile.value(QStringLiteral("age")).isDouble()) return profile.value(QStringLiteral("age")).toInteger();
    QString birth = profile.value(QStringLiteral("birthday")).toString();
    if (birth.isEmpty()) birth = profile.value(QStringLiteral("birthDate")).toString();
    // Cuts off a time of day that may follow the date.
    const QDate b = QDate::fromString(birth.left(10), QStringLiteral("yyyy-MM-dd"));
    // Without a readable birth date the user counts as 30, which selects the adult formulas in
    // predicted().
    if (!b.isValid()) return 30;
    return ageOnDate(b, today);
}
// A number must be 1 and a text "男" or "1". Everything else, including a profile without the
// field, counts as female and gets that formula.
bool isMale(const QJsonObject& profile) {
    const QJsonValue sex = profile.value(QStringLiteral("sex"));
    if (sex.isDouble()) return sex.toInt() == 1;
    // "gender" is consulted only when "sex" holds no text.
    const QString s = sex.toString().isEmpty() ? profile.value(QStringLiteral("gender")).toString() : sex.toString();
    return s == QStringLiteral("男") || s == QStringLiteral("1");
}

// Under 15 the value depends on height and sex alone; from 15 on, age enters as a polynomial. A
// man of 30 with height 170 gets 202.3 + 687.6 - 369 + 54 = 574.9, rounded down to 574. A boy with
// height 80 would get 423.2 - 427.1 = -3.9, so the result is held at 0.
qint64 predicted(qint64 height, qint64 age, bool male) {
    const double h = double(height), a = double(age);
    double v;
    if (a < 15) v = male ? h * 5.29 - 427.1 : h * 4.94 - 399.8;
    else if (male) v = h * 1.19 + (((a * 20.4 + 75.6) + a * (a * (-0.41))) + a * (a * (a * 0.002)));
    else v = h * 0.68 + ((a * 1.79 + 282) + a * (a * (-0.046)));
    return std::max<qint64>(0, qint64(std::floor(v)));
}

// `done` is separate from the value because a finished set-up can hold a predicted value of 0,
// which levelFor handles.
struct Setup {
    bool done = false;
    qint64 predictedPef = 0;
};
Setup setupOf(Context& ctx) {
    // A user who isn't found reads as an empty profile and so as not set up.
    const QJsonObject p = ctx.db.user(ctx.userId).value_or(QJsonObject());
    Setup s;
    s.done = p.value(QStringLiteral("pefInit")).toBool();
    s.predictedPef = p.value(QStringLiteral("pefPredicted")).toInteger();
    return s;
}
// Answered by the handlers that need the predicted value: saving, the predicted value itself and
// the daily list. Deleting, the history and today's plain list work without the set-up.
Reply notSetUp() { return Reply::fail(QStringLiteral("-5011"), QStringLiteral("请先初始化PEF值")); }

QString levelFor(qint64 value, qint64 predictedPef) {
    // Without a predicted value there is nothing to divide by, and the reading counts as
    // controlled.
    if (predictedPef <= 0) return QStringLiteral("控制");
    // Both limits are inclusive. With 500 predicted, 400 is "控制", 300 is "部分控制" and 299 is "未控制".
    const double ratio = double(value) / double(predictedPef);
    if (ratio >= 0.8) return QStringLiteral("控制");
    if (ratio >= 0.6) return QStringLiteral("部分控制");
    return QStringLiteral("未控制");
}

// Returns a fraction rounded to four decimals, not a percentage: readings of 400 and 500 give 100
// / 450 = 0.2222. A single reading has no spread and gives 0.
double variability(const std::vector<QJsonObject>& readings) {
    if (readings.size() < 2) return 0;
    qint64 hi = 0, lo = 0;
    bool first = true;
    for (const auto& r : readings) {
        const qint64 v = r.value(QStringLiteral("estimatePEF")).toInteger();
        // The first reading sets both ends; starting from 0 would leave the lowest at 0.
        if (first) { hi = lo = v; first = false; }
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    const double mean = (double(hi) + double(lo)) / 2.0;
    // Readings of 0 are accepted by savePef, so a day of nothing but zeros would divide by zero
    // here.
    if (mean <= 0) return 0;
    return std::round((double(hi) - double(lo)) / mean * 10000.0) / 10000.0;
}

// The user's readings that meet `where` (over Db::jsonKey() expressions), in time order: by day,
// then time of day, then as saved.
QString readingOrder() {
    // Text order equals time order because days and clocks are zero-padded. The last reading is
    // thus the latest measured, not the latest saved, and queryDailyList relies on that.
    return Db::jsonKey("day") + QStringLiteral(", ") + Db::jsonKey("date") + QStringLiteral(", created, id");
}
std::vector<QJsonObject> readingsOf(Context& ctx, const QString& where, const QVariantList& args) {
    return ctx.db.findRecords(ctx.userId, kind::pef, where, args, readingOrder());
}
std::vector<QJsonObject> readingsOfDay(Context& ctx, const QString& day) {
    return readingsOf(ctx, Db::jsonKey("day") + QStringLiteral(" = ?"), {day});
}

// "level" is the grade stored when the reading was saved; it isn't worked out again from the
// current predicted value.
QJsonObject readingJson(const QJsonObject& r) {
    return QJsonObject{{QStringLiteral("pefId"), r.value(QStringLiteral("pefId"))},
                       {QStringLiteral("date"), r.value(QStringLiteral("date"))},
                       {QStringLiteral("estimatePEF"), r.value(QStringLiteral("estimatePEF"))},
                       {QStringLiteral("level"), r.value(QStringLiteral("level"))}};
}

// Re-grades every reading of a day (the day's figures change with each reading).
double dayRate(Context& ctx, const QString& day) {
    // Reads the day from the database, so a caller that changes a reading must write it first. It
    // computes the variability only and leaves the stored levels as they are.
    return variability(readingsOfDay(ctx, day));
}

Registration savePef("PUT", "/ks-api/pef", Auth::User, [](const Request& req, Context& ctx) {
    // The set-up comes first because the grade needs the predicted value.
    const Setup setup = setupOf(ctx);
    if (!setup.done) return notSetUp();
    const QJsonObject p = req.json();
    bool ok = false;
    const qint64 value = intValue(p.value(QStringLiteral("estimatePEF")), &ok);
    if (!ok || value < 0 || value > 2000) return Reply::fail(codes::kBadRequest, QStringLiteral("PEF值有误"));
    const QString clock = p.value(QStringLiteral("date")).toString();
    if (!isClock(clock)) return Reply::fail(codes::kBadRequest, QStringLiteral("测量时间有误"));
    // "estimateTime" carries the day, while "date" carries the time of day.
    QString day = p.value(QStringLiteral("estimateTime")).toString();
    if (day.isEmpty()) day = todayOnServer(ctx);
    // isDay must run first, since the text comparison with today holds only for well-formed days.
    if (!isDay(day) || day > todayOnServer(ctx)) return Reply::fail(codes::kBadRequest, QStringLiteral("测量日期有误"));
    // The clock matters only for today: at 10:00 a reading for 10:00 passes and one for 10:01 is
    // refused. A reading saved for a plan day is exempt.
    if (day == todayOnServer(ctx) && clock > nowClockOnServer(ctx) && p.value(QStringLiteral("asthmaPlanDailyDataId")).toString().isEmpty())
        return Reply::fail(codes::kBadRequest, QStringLiteral("测量时间不能晚于现在"));

    // Stored with the reading, so a later initPef doesn't change the grades of earlier readings.
    const QString level = levelFor(value, setup.predictedPef);
    QJsonObject rec{{QStringLiteral("estimatePEF"), value}, {QStringLiteral("date"), clock},
                    {QStringLiteral("day"), day}, {QStringLiteral("level"), level}};
    // Empty ids are left out of the record.
    for (const char* k : {"recoveryPlanStreamFormId", "asthmaPlanDailyDataId"}) {
        const QString v = p.value(QString::fromLatin1(k)).toString();
        if (!v.isEmpty()) rec.insert(QString::fromLatin1(k), v);
    }
    QString pefId = param::text(p, "pefId");
    // An id means a correction of a stored reading. It passes the same checks as a new one, so
    // value and clock must be sent again, and without "estimateTime" the record gets today as its
    // day.
    if (!pefId.isEmpty()) {
        rec.insert(QStringLiteral("pefId"), pefId);
        if (!ctx.db.updateRecord(ctx.userId, kind::pef, pefId, rec, true))
            return Reply::fail(codes::kBadRequest, QStringLiteral("PEF记录不存在"));
    } else {
        pefId = ctx.db.saveRecord(ctx.userId, kind::pef, rec, QStringLiteral("pefId"));
    }
    // dayRate runs after the write, so the rate already includes this reading.
    return Reply::ok(QJsonObject{{QStringLiteral("level"), level}, {QStringLiteral("pefId"), pefId},
                                 {QStringLiteral("pefDailyVariationRate"), dayRate(ctx, day)}});
});

Registration deletePef("DELETE", "/ks-api/pef", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject p = req.json();
    QString pefId = param::text(p, "pefId");
    // A removal asked again (its first answer lost) finds the reading gone: that is its success.
    if (pefId.isEmpty() || (!ctx.db.deleteRecord(ctx.userId, kind::pef, pefId) && !ctx.db.recordWasRemoved(pefId)))
        return Reply::fail(codes::kBadRequest, QStringLiteral("PEF记录不存在"));
    return Reply::ok();
});

Registration queryEstimatePef("GET", "/ks-api/pef", Auth::User, [](const Request&, Context& ctx) {
    const Setup setup = setupOf(ctx);
    if (!setup.done) return notSetUp();
    // Here "estimatePEF" is the predicted value, whereas in a reading it is the measured one.
    return Reply::ok(QJsonObject{{QStringLiteral("estimatePEF"), setup.predictedPef}});
});

Registration initPef("POST", "/ks-api/pef/init", Auth::User, [](const Request& req, Context& ctx) {
    bool ok = false;
    // The height is rounded down before the check, so 0.9 is refused as 0 and 300.9 passes as 300.
    const qint64 height = intValue(req.json().value(QStringLiteral("height")), &ok);
    if (!ok || height <= 0 || height > 300) return Reply::fail(codes::kBadRequest, QStringLiteral("请填写正确的身高"));
    const QJsonObject profile = ctx.db.user(ctx.userId).value_or(QJsonObject());
    // Uses the age and sex the profile holds now. The result is stored, so later changes to them
    // take effect here only with another call.
    const qint64 value = predicted(height, ageOf(profile, dateInServerZone(ctx.server.now())), isMale(profile));
    // The flag and the value belong together: setupOf reads both, and the flag alone would grade
    // readings against 0.
    ctx.db.updateProfile(ctx.userId, QJsonObject{{QStringLiteral("pefInit"), true},
                                                 {QStringLiteral("pefPredicted"), value},
                                                 {QStringLiteral("height"), height}});
    return Reply::ok();
});

Registration queryDailyList("GET", "/ks-api/pef/list/v2", Auth::User, [](const Request& req, Context& ctx) {
    const Setup setup = setupOf(ctx);
    if (!setup.done) return notSetUp();
    const QString dailyId = req.json().value(QStringLiteral("asthmaPlanDailyDataId")).toString();
    const QString today = todayOnServer(ctx);
    // A plan day's readings: those saved for it and every other reading of the day it names (its id
    // ends with "yyyy-MM-dd"), such as one entered from home.
    const QString named = dailyId.right(10);
    // If the id doesn't end in a real day, the second condition is bound to null. In SQL "= NULL"
    // matches no row, so only the readings saved for the plan day remain.
    const std::vector<QJsonObject> day =
        dailyId.isEmpty() ? readingsOfDay(ctx, today)
                          : ctx.db.findRecordsMatchingAny(
                                ctx.userId, kind::pef,
                                {{Db::jsonKey("asthmaPlanDailyDataId") + QStringLiteral(" = ?"), {dailyId}},
                                 {Db::jsonKey("day") + QStringLiteral(" = ?"), {isDay(named) ? QVariant(named) : QVariant()}}},
                                readingOrder());
    // The highest of all the user's readings, not just this day's. With no readings max() yields
    // NULL, which becomes 0.
    const qint64 best = std::max<qint64>(0, ctx.db.scalar(QStringLiteral("SELECT max(%1) FROM records WHERE user_id = ? AND kind = ?")
                                                             .arg(Db::jsonKey("estimatePEF")),
                                                         {ctx.userId, kind::pef}).toLongLong());
    QJsonArray value;
    for (const auto& r : day) value.append(readingJson(r));
    const double rate = variability(day);
    // The latest by time of measurement, thanks to readingOrder().
    const qint64 last = day.empty() ? 0 : day.back().value(QStringLiteral("estimatePEF")).toInteger();
    // A day without readings counts as controlled, so it gets no tip.
    const QString level = day.empty() ? QStringLiteral("控制") : day.back().value(QStringLiteral("level")).toString();
    QString tip;
    if (level == QStringLiteral("未控制")) tip = QStringLiteral("您今天的PEF值偏低，请注意按时用药，必要时及时就医。");
    else if (level == QStringLiteral("部分控制")) tip = QStringLiteral("您今天的PEF值略低，请保持规范治疗。");
    // "normalRange" is the lower limit of "控制", 80 % of the predicted value rounded down: 574
    // gives 459.
    return Reply::ok(QJsonObject{{QStringLiteral("bestPEF"), best},
                                 {QStringLiteral("estimatePEF"), setup.predictedPef},
                                 {QStringLiteral("lastData"), last},
                                 {QStringLiteral("normalRange"), qint64(std::floor(setup.predictedPef * 0.8))},
                                 {QStringLiteral("pefDailyVariationRate"), rate},
                                 {QStringLiteral("tip"), tip},
                                 {QStringLiteral("value"), value},
                                 {QStringLiteral("controlLevel"), level}});
});

Registration queryHistory("GET", "/ks-api/pef/records/list", Auth::User, [](const Request& req, Context& ctx) {
    QString from = req.json().value(QStringLiteral("date")).toString();
    // The page starts at this day and goes back in time; without one it starts today.
    if (from.isEmpty()) from = todayOnServer(ctx);
    if (!isDay(from)) return Reply::fail(codes::kBadRequest, QStringLiteral("日期有误"));
    // The page's days first (one more tells whether older ones remain), then their readings only.
    QStringList shown = ctx.db.recordDays(ctx.userId, kind::pef, from, kHistoryPageDays + 1);
    // An eighth day only shows that older ones exist; it is the oldest in the list and is dropped
    // before the readings are fetched.
    const bool hasMore = shown.size() > kHistoryPageDays;
    if (hasMore) shown.removeLast();
    // Sorted by descending day, so the page runs from newest to oldest while each day's readings
    // keep their time order.
    std::map<QString, std::vector<QJsonObject>, std::greater<QString>> days;
    // The list runs newest first, so its last day is the lower bound of BETWEEN. An empty list has
    // neither bound.
    if (!shown.isEmpty())
        for (const auto& r : readingsOf(ctx, Db::jsonKey("day") + QStringLiteral(" BETWEEN ? AND ?"), {shown.last(), shown.first()}))
            days[r.value(QStringLiteral("day")).toString()].push_back(r);
    QJsonArray page;
    int n = 0;
    for (const auto& [d, list] : days) {
        if (n == kHistoryPageDays) break;
        QJsonArray readings;
        for (const auto& r : list) readings.append(readingJson(r));
        page.append(QJsonObject{{QStringLiteral("date"), d},
                                {QStringLiteral("pefDailyVariationRate"), variability(list)},
                                {QStringLiteral("pefMeasureDataVOList"), readings}});
        ++n;
    }
    return Reply::ok(QJsonObject{{QStringLiteral("pefRecordsVOs"), page}, {QStringLiteral("hasMore"), hasMore}});
});

// Today's readings as a bare array, empty when nothing was measured yet.
Registration queryList("GET", "/ks-api/pef/list", Auth::User, [](const Request&, Context& ctx) {
    const QString today = todayOnServer(ctx);
    QJsonArray out;
    for (const auto& r : readingsOfDay(ctx, today))
        out.append(readingJson(r));
    return Reply::ok(out);
});

} // namespace
} // namespace sandbox
