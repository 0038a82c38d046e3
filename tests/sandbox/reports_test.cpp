// The plan's day and week reports and today's task list, computed by the sandbox from what each user
// stored through its own operations (readings, symptom and attack records, medicines).
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QDate>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUrlQuery>

using testsupport::http;
using testsupport::signedHeaders;

namespace {

QByteArray reportBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

class SandboxReportsTest : public AppTest {
public:
    // One signed request as the app sends it: GET and DELETE parameters in the query string, the
    // others as a JSON body. Returns the envelope's data; fails the test on a refusal.
    QJsonValue call(const QString& method, const QString& path, const QJsonObject& params, const QString& token) {
        QString url = server().baseUrl() + path;
        QByteArray body;
        if (method == QLatin1String("GET") || method == QLatin1String("DELETE")) {
            QUrlQuery q;
            for (auto it = params.begin(); it != params.end(); ++it)
                q.addQueryItem(it.key(), it.value().isString() ? it.value().toString() : QString::number(it.value().toDouble()));
            if (!params.isEmpty()) url += QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
        } else {
            body = reportBody(params);
        }
        // A GET signs an empty body; the others their parameters as JSON.
        const QByteArray signedBody = method == QLatin1String("GET") ? QByteArray() : reportBody(params);
        const auto reply = http(method, url, body, signedHeaders(signedBody, {}, token));
        EXPECT_EQ(reply->result(), QStringLiteral("1")) << method.toStdString() << ' ' << path.toStdString() << ' '
                                                       << reply->body().toStdString();
        return reply->json().value(QStringLiteral("data"));
    }

    QString newUser(const QString& mobile) {
        const QString id = server().createUser(mobile, QStringLiteral("kestova123"));
        EXPECT_FALSE(id.isEmpty());
        return server().issueToken(id);
    }

    QString today(int add = 0) {
        return server().now().toTimeZone(QTimeZone("Asia/Shanghai")).date().addDays(add).toString(QStringLiteral("yyyy-MM-dd"));
    }

    // Stores through the operations the record screens use.
    void reading(const QString& token, int value) {
        call("PUT", "/ks-api/pef", {{"estimatePEF", value}, {"date", "00:00"}}, token);
    }
    void symptom(const QString& token, const QJsonObject& fields) {
        QJsonObject body{{"date", today() + QStringLiteral(" 00:00")}, {"disposeOption", ""}, {"cold", 0}, {"muchExercise", 0}};
        for (auto it = fields.begin(); it != fields.end(); ++it) body.insert(it.key(), it.value());
        call("PUT", "/ks-api/asthma/symptom", body, token);
    }

    static QJsonObject dayOf(const QJsonObject& chart, const QString& date) {
        for (const QJsonValue& v : chart.value("dataList").toArray())
            if (v.toObject().value("date").toString() == date) return v.toObject();
        return {};
    }
    static int count(const QJsonObject& week, const char* key) {
        return week.value("symptomList").toObject().value(QLatin1String(key)).toObject().value("num").toInt(-1);
    }
    static QJsonObject chart(const QJsonObject& week, const char* key) {
        return week.value("chartList").toObject().value(QLatin1String(key)).toObject();
    }
    static bool taskDone(const QJsonObject& tasks, const char* list, const QString& name) {
        for (const QJsonValue& v : tasks.value(QLatin1String(list)).toArray())
            if (v.toObject().value("taskName").toString() == name) return v.toObject().value("complete").toBool();
        ADD_FAILURE() << "no task " << name.toStdString();
        return false;
    }
};

// A severe attack with pollen, a cold and the reliever, entered from home (no plan day), with the
// reliever also entered as an emergency medicine, two readings and an attack entered on its own:
// the week and the day report show exactly these, for their owner only.
TEST_F(SandboxReportsTest, ReportsShowWhatTheUserStoredForThatUserOnly) {
    const QString demo = demoUser().accessToken;
    const QString other = newUser(QStringLiteral("13900000031"));
    call("POST", "/ks-api/pef/init", {{"height", 170}}, demo);
    reading(demo, 300);
    reading(demo, 400);
    symptom(demo, {{"nightOptionList", QJsonArray{"N2"}}, {"activityLimitSym", "A2"}, {"disposeOption", "D1"}, {"cold", 1},
                   {"incentiveInfoList", QJsonArray{QJsonObject{{"createType", 0}, {"effectType", 0},
                                                                {"incentiveInfoListId", "I1"}, {"name", "花粉"}}}}});
    call("POST", "/ks-api/token_medicine/more",
         {{"medicineName", "沙丁胺醇"}, {"medicineTokenTime", "00:00"}, {"medicineNum", 2}, {"medicineUnit", "喷"}, {"type", 3}}, demo);
    call("PUT", "/ks-api/seizure", {{"date", "00:00"}, {"pef", 0}, {"breathRateSym", "B4"}, {"disposeOption", "D3"}}, demo);
    symptom(other, {{"activityLimitSym", "A1"}, {"disposeOption", "D1;D2"}});

    const QJsonObject week = call("GET", "/ks-api/user/recovery/report/week", {}, demo).toObject();
    EXPECT_EQ(week.value("controlLevel").toInt(-1), 2);   // an attack worse than 控制 leaves the week uncontrolled
    EXPECT_EQ(count(week, "emergency"), 2);
    EXPECT_EQ(count(week, "symptom"), 1);
    EXPECT_EQ(count(week, "activityLimit"), 1);
    EXPECT_EQ(count(week, "emergencyTokenMedicine"), 1);   // the attack's reliever and the medicine entry are one use
    EXPECT_EQ(count(week, "emergencyTreatment"), 0);
    for (const char* key : {"incentiveInfoWeekReport", "tokenMedicineWeekReport", "cold"})
        EXPECT_EQ(dayOf(chart(week, key), today()).value("value").toString(), QStringLiteral("有")) << key;
    EXPECT_EQ(dayOf(chart(week, "muchExercise"), today()).value("value").toString(), QStringLiteral("无"));
    const QJsonObject pef = dayOf(chart(week, "pefIndex"), today());
    EXPECT_EQ(pef.value("value").toInt(), 300);
    EXPECT_EQ(pef.value("maxValue").toInt(), 400);
    EXPECT_NEAR(pef.value("pefDailyVariationRate").toDouble(), 100.0 / 350.0, 1e-4);
    EXPECT_GT(chart(week, "pefIndex").value("estimatePEF").toInt(), 0);
    const QJsonValue score = dayOf(chart(week, "healthIndex"), today()).value("value");
    ASSERT_TRUE(score.isDouble());
    EXPECT_LT(score.toInt(), 50);
    EXPECT_GE(score.toInt(), 0);
    if (week.value("firstDayOfWeek").toDouble() < QDateTime(QDate::fromString(today(), "yyyy-MM-dd"), QTime(0, 0),
                                                             QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch()) {
        // An earlier day of the week without records: no score, nothing met.
        EXPECT_FALSE(dayOf(chart(week, "healthIndex"), today(-1)).contains("value"));
        EXPECT_EQ(dayOf(chart(week, "cold"), today(-1)).value("value").toString(), QStringLiteral("无"));
    }

    // The day lists the symptom record once (with its attack) and the attack entered on its own.
    const QJsonObject day = call("GET", "/ks-api/user/recovery/report/day", {}, demo).toObject();
    EXPECT_EQ(day.value("asthmaPlanDailyDataId").toString(), today());
    const QJsonObject items = day.value("dailyDatas").toObject();
    const QJsonArray entries = items.value("dailyAsthmaSymptomList").toObject().value("dailyAsthmaSymptom").toArray();
    ASSERT_EQ(entries.size(), 2);
    QStringList levels;
    for (const QJsonValue& e : entries) levels << e.toObject().value("level").toString();
    EXPECT_TRUE(levels.contains(QStringLiteral("重度")));
    EXPECT_EQ(items.value("pef").toObject().value("value").toArray().size(), 2);
    EXPECT_EQ(items.value("medTakestate").toObject().value("value").toObject().value("00:00 沙丁胺醇").toString(),
              QStringLiteral("2喷（急救）"));
    EXPECT_TRUE(items.value("incentives").toObject().value("value").toString().contains(QStringLiteral("花粉")));
    EXPECT_EQ(day.value("controlLevel").toInt(-1), 2);

    // A plan day's symptom list holds the records of its day entered elsewhere.
    EXPECT_EQ(call("GET", "/ks-api/asthma/symptom/list", {{"asthmaPlanDailyDataId", today()}}, demo).toArray().size(), 1);
    EXPECT_EQ(call("GET", "/ks-api/pef/list/v2", {{"asthmaPlanDailyDataId", today()}}, demo)
                  .toObject().value("value").toArray().size(), 2);

    // The other user sees only their own attack.
    const QJsonObject theirs = call("GET", "/ks-api/user/recovery/report/week", {}, other).toObject();
    EXPECT_EQ(count(theirs, "emergency"), 1);
    EXPECT_EQ(count(theirs, "emergencyTreatment"), 1);
    EXPECT_EQ(count(theirs, "symptom"), 0);
    EXPECT_FALSE(dayOf(chart(theirs, "pefIndex"), today()).contains("value"));
    EXPECT_EQ(dayOf(chart(theirs, "cold"), today()).value("value").toString(), QStringLiteral("无"));
}

// The week's control level from the signs it shows; a week with nothing recorded has no assessment.
TEST_F(SandboxReportsTest, ControlLevelFollowsTheRecordedSigns) {
    struct Case {
        const char* what;
        std::function<void(SandboxReportsTest&, const QString&)> store;
        int level;   // -1: none
    };
    const Case cases[] = {
        {"nothing", [](SandboxReportsTest&, const QString&) {}, -1},
        {"a good reading", [](SandboxReportsTest& t, const QString& u) { t.reading(u, 2000); }, 0},
        {"waking at night", [](SandboxReportsTest& t, const QString& u) { t.symptom(u, {{"nightOptionList", QJsonArray{"N5"}}}); }, 1},
        {"waking at night and a low reading",
         [](SandboxReportsTest& t, const QString& u) {
             t.reading(u, 10);
             t.symptom(u, {{"nightOptionList", QJsonArray{"N5"}}});
         }, 1},
        {"waking at night, a low reading, the reliever three times, an attack graded 控制",
         [](SandboxReportsTest& t, const QString& u) {
             t.reading(u, 10);
             t.symptom(u, {{"nightOptionList", QJsonArray{"N5"}}});
             for (int i = 0; i < 3; ++i)
                 t.call("POST", "/ks-api/token_medicine/more", {{"medicineName", "沙丁胺醇"}, {"medicineTokenTime", "00:00"},
                                                                {"medicineNum", 1}, {"medicineUnit", "喷"}, {"type", 3}}, u);
             t.call("PUT", "/ks-api/seizure", {{"date", "00:00"}, {"pef", 0}, {"activityLimitSym", "A4"}}, u);
         }, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString token = newUser(QStringLiteral("1390000005%1").arg(n++));
        call("POST", "/ks-api/pef/init", {{"height", 170}}, token);
        c.store(*this, token);
        const QJsonObject week = call("GET", "/ks-api/user/recovery/report/week", {}, token).toObject();
        EXPECT_EQ(week.contains("controlLevel") ? week.value("controlLevel").toInt() : -1, c.level);
    }
}

// A symptom that recorded an attack takes it away again when it is deleted, or edited into no attack.
TEST_F(SandboxReportsTest, AnAttackGoesWithTheSymptomThatRecordedIt) {
    for (const bool byEdit : {false, true}) {
        SCOPED_TRACE(byEdit ? "edited" : "deleted");
        const QString token = newUser(byEdit ? QStringLiteral("13900000061") : QStringLiteral("13900000062"));
        call("POST", "/ks-api/pef/init", {{"height", 170}}, token);
        symptom(token, {{"breathRateSym", "B4"}, {"disposeOption", "D3"}});
        auto attacks = [&] { return count(call("GET", "/ks-api/user/recovery/report/week", {}, token).toObject(), "emergency"); };
        ASSERT_EQ(attacks(), 1);
        const QJsonArray list = call("GET", "/ks-api/asthma/symptom/list", {{"asthmaPlanDailyDataId", today()}}, token).toArray();
        ASSERT_EQ(list.size(), 1);
        const QString id = list.first().toObject().value("symptomId").toString();
        ASSERT_FALSE(id.isEmpty());
        if (byEdit) symptom(token, {{"symptomId", id}, {"nightOptionList", QJsonArray{"N5"}}});
        else call("DELETE", "/ks-api/asthma/symptom", {{"symptomId", id}}, token);
        EXPECT_EQ(attacks(), 0);
    }
}

TEST_F(SandboxReportsTest, TodaysTasksAreDoneWhenTheUserDidThem) {
    const QString demo = demoUser().accessToken;
    const QString bare = newUser(QStringLiteral("13900000041"));
    QJsonObject tasks = call("GET", "/ks-api/user/task/daily", {}, demo).toObject();
    EXPECT_FALSE(taskDone(tasks, "recoveryPlanTaskVOList", QStringLiteral("记录今天的PEF值")));
    EXPECT_FALSE(taskDone(tasks, "recoveryPlanTaskVOList", QStringLiteral("睡前记录症状")));
    EXPECT_TRUE(taskDone(tasks, "beginnerMissionVOList", QStringLiteral("完善个人信息")));   // the seeded profile is complete
    EXPECT_FALSE(taskDone(call("GET", "/ks-api/user/task/daily", {}, bare).toObject(), "beginnerMissionVOList",
                          QStringLiteral("完善个人信息")));

    // The plan's tasks are the plan's truth: a reading or a symptom stored outside the plan (a
    // symptom in the morning is no bedtime record) leaves them open, as the plan's own list shows them.
    call("POST", "/ks-api/pef/init", {{"height", 170}}, demo);
    reading(demo, 420);
    symptom(demo, {{"nightOptionList", QJsonArray{"N1"}}});
    tasks = call("GET", "/ks-api/user/task/daily", {}, demo).toObject();
    EXPECT_FALSE(taskDone(tasks, "recoveryPlanTaskVOList", QStringLiteral("睡前记录症状")));
    // Reported from the plan, a task is done in both lists; a first dose alone does not finish 按时服药.
    call("PUT", "/ks-api/user/recovery/task",
         {{"recoveryPlanStreamFormId", "rp-1001"},
          {"userRecoveryPlanList", QJsonArray{QJsonObject{{"actionIdList", QJsonArray{"a-pef", "a-night", "a-med-am"}}}}}}, demo);
    tasks = call("GET", "/ks-api/user/task/daily", {}, demo).toObject();
    EXPECT_TRUE(taskDone(tasks, "recoveryPlanTaskVOList", QStringLiteral("记录今天的PEF值")));
    EXPECT_TRUE(taskDone(tasks, "recoveryPlanTaskVOList", QStringLiteral("睡前记录症状")));
    EXPECT_FALSE(taskDone(tasks, "recoveryPlanTaskVOList", QStringLiteral("按时服药")));
    const QJsonArray plan = call("GET", "/ks-api/home/todayAsthmaTasks", {}, demo).toObject().value("recoveryTaskList").toArray();
    for (const QJsonValue& t : plan) {
        bool shownDone = false;
        for (const QJsonValue& g : t.toObject().value("buttonGroup").toArray())
            for (const QJsonValue& a : g.toObject().value("buttonList").toArray())
                shownDone |= a.toObject().value("done").toBool() && a.toObject().value("isDisappear").toBool();
        const QString name = t.toObject().value("taskContent").toString();
        EXPECT_EQ(shownDone, taskDone(tasks, "recoveryPlanTaskVOList", name)) << name.toStdString();
    }
    // Another user's records do not count.
    tasks = call("GET", "/ks-api/user/task/daily", {}, bare).toObject();
    EXPECT_FALSE(taskDone(tasks, "recoveryPlanTaskVOList", QStringLiteral("记录今天的PEF值")));
}

// A week counts what was stored on its days, from its first to its last, and nothing of the days
// around it: attacks entered on those days or for them (by the plan day's id, in either of its forms),
// the day reports' answers and the doses taken.
TEST_F(SandboxReportsTest, AWeekCountsItsFirstAndLastDayAndNothingAroundIt) {
    const QString uid = server().createUser(QStringLiteral("13900000071"), QStringLiteral("kestova123"));
    const QString token = server().issueToken(uid);
    sandbox::Db& db = server().db();
    // The first week of the running period: 13 to 7 days ago.
    const QString first = today(-13), last = today(-7), before = today(-14), after = today(-6), longAgo = today(-60);
    struct Attack {
        QString day, planDay;
        bool counted;
    };
    const Attack attacks[] = {
        {first, "", true},           {last, "", true},
        {before, "", false},         {after, "", false},
        {longAgo, last, true},       {longAgo, QStringLiteral("20001-") + first, true},
        {first, after, false},       {longAgo, QStringLiteral("20002-") + before, false},
    };
    for (const Attack& a : attacks)
        db.saveRecord(uid, sandbox::kind::seizure,
                      QJsonObject{{"day", a.day}, {"date", "10:00"}, {"level", "轻度"}, {"asthmaPlanDailyDataId", a.planDay}}, "seizureId");
    const std::pair<QString, QString> reports[] = {{"20002", first}, {"20002", last}, {"20001", before}, {"20002", after}};
    for (const auto& [form, day] : reports)
        db.saveRecord(uid, sandbox::kind::dayReport, QJsonObject{{"formId", form}, {"date", day}, {"answers", QJsonObject{{"incentives", "1"}}}}, "id");
    const QString plan = db.saveRecord(uid, sandbox::kind::medicinePlan,
                                       QJsonObject{{"medicineName", "布地奈德"}, {"medicineList", QJsonArray{QJsonObject{
                                           {"medicineTokenTime", "08:00"}, {"medicineNum", 1}, {"medicineUnit", "吸"}}}}},
                                       "medicineInfoId");
    for (const auto& [day, taken] : {std::pair{before, true}, {first, false}, {last, true}, {after, true}})
        db.saveRecord(uid, sandbox::kind::medicineDose,
                      QJsonObject{{"planId", QStringLiteral("%1-%2-0").arg(plan, QString(day).remove('-'))}, {"day", day}, {"token", taken}}, "rowId");

    const QJsonObject week = call("GET", "/ks-api/user/recovery/report/week", {{"recoveryPlanStreamFormId", "20002"}, {"week", 1}}, token).toObject();
    ASSERT_EQ(chart(week, "cold").value("dataList").toArray().first().toObject().value("date").toString(), first);
    EXPECT_EQ(count(week, "emergency"), int(std::count_if(std::begin(attacks), std::end(attacks), [](const Attack& a) { return a.counted; })));
    for (const QJsonValue& v : chart(week, "incentiveInfoWeekReport").value("dataList").toArray()) {
        const QString day = v.toObject().value("date").toString();
        EXPECT_EQ(v.toObject().value("value").toString(), day == first || day == last ? QStringLiteral("有") : QStringLiteral("无")) << day.toStdString();
    }
    for (const QJsonValue& v : chart(week, "tokenMedicineWeekReport").value("dataList").toArray()) {
        const QString day = v.toObject().value("date").toString();
        EXPECT_EQ(v.toObject().value("value").toString(), day == last ? QStringLiteral("有") : QStringLiteral("无")) << day.toStdString();
    }
}

// The record lists answer one page of days, newest first, reading only those days: a page and the
// one after it together hold every stored day once, in order.
TEST_F(SandboxReportsTest, RecordListsAnswerOnePageOfDaysAtATime) {
    const QString uid = server().createUser(QStringLiteral("13900000031"), QStringLiteral("kestova123"));
    const QString token = server().issueToken(uid);
    sandbox::Db& db = server().db();
    for (int i = 0; i < 10; ++i) {   // ten days back from yesterday, two readings and one symptom a day
        for (const char* clock : {"20:00", "08:00"})
            db.saveRecord(uid, sandbox::kind::pef, QJsonObject{{"estimatePEF", 300 + i}, {"date", clock}, {"day", today(-1 - i)}, {"level", "控制"}}, "pefId");
        db.saveRecord(uid, sandbox::kind::symptom, QJsonObject{{"day", today(-1 - i)}, {"time", "09:00"}, {"level", "轻度"}}, "symptomId");
    }
    db.saveRecord(uid, sandbox::kind::pef, QJsonObject{{"estimatePEF", 999}, {"date", "08:00"}, {"day", today(-30)}}, "pefId");   // an older day
    struct List { const char* path; const char* list; const char* dayKey; int days; };
    for (const List& l : {List{"/ks-api/pef/records/list", "pefRecordsVOs", "date", 11},
                          List{"/ks-api/asthma/symptom/records/list", "symptomRecordsVOs", "date", 10}}) {
        SCOPED_TRACE(l.path);
        QStringList seen;
        QString from = today();
        for (int page = 0; page < 2; ++page) {
            const QJsonObject data = call("GET", l.path, {{"date", from}}, token).toObject();
            const QJsonArray days = data.value(QLatin1String(l.list)).toArray();
            ASSERT_FALSE(days.isEmpty());
            for (const QJsonValue& d : days) seen << d.toObject().value(QLatin1String(l.dayKey)).toString();
            EXPECT_EQ(data.value("hasMore").toBool(), page == 0);
            from = QDate::fromString(seen.last(), "yyyy-MM-dd").addDays(-1).toString("yyyy-MM-dd");
        }
        QStringList expected;
        for (int i = 0; i < 10; ++i) expected << today(-1 - i);
        if (l.days == 11) expected << today(-30);
        EXPECT_EQ(seen, expected);
    }
    // A day's readings in the order of the day.
    const QJsonArray first = call("GET", "/ks-api/pef/records/list", {{"date", today()}}, token)
                                 .toObject().value("pefRecordsVOs").toArray();
    const QJsonArray readings = first.first().toObject().value("pefMeasureDataVOList").toArray();
    ASSERT_EQ(readings.size(), 2);
    EXPECT_EQ(readings[0].toObject().value("date").toString(), "08:00");
    EXPECT_EQ(readings[1].toObject().value("date").toString(), "20:00");
    // Today's list holds today's readings only.
    EXPECT_TRUE(call("GET", "/ks-api/pef/list", {}, token).toArray().isEmpty());
}

// The medicine history pages through the plan's days and the days of extra medicines, with each
// dose's stored state, and stops where nothing was due.
TEST_F(SandboxReportsTest, MedicineHistoryPagesThroughPlanDaysAndExtras) {
    const QString uid = server().createUser(QStringLiteral("13900000032"), QStringLiteral("kestova123"));
    const QString token = server().issueToken(uid);
    sandbox::Db& db = server().db();
    const QString plan = db.saveRecord(uid, sandbox::kind::medicinePlan,
        QJsonObject{{"medicineName", "布地奈德"}, {"frequencyType", 2}, {"stopDayNum", 1}, {"tokenDayNum", 0},
                    {"planStartTime", today(-9)},   // every other day: 9, 7, 5, 3, 1 days ago (and not today)
                    {"medicineList", QJsonArray{QJsonObject{{"medicineTokenTime", "08:00"}, {"medicineNum", 1}, {"medicineUnit", "吸"}}}}},
        "medicineInfoId");
    const QString takenDay = QDate::fromString(today(-3), "yyyy-MM-dd").toString("yyyyMMdd");
    db.saveRecord(uid, sandbox::kind::medicineDose, QJsonObject{{"planId", plan + "-" + takenDay + "-0"}, {"day", today(-3)}, {"token", true}}, "rowId");
    for (int ago : {2, 20, 21, 22})
        db.saveRecord(uid, sandbox::kind::medicineExtra, QJsonObject{{"medicineName", "沙丁胺醇"}, {"medicineTokenTime", "10:00"}, {"medicineNum", 2},
                                                        {"medicineUnit", "喷"}, {"type", 3}, {"day", today(-ago)}}, "extraMedicineId");
    QStringList days;
    QHash<QString, QJsonArray> byDay;
    QString from = today();
    bool more = true;
    for (int page = 0; more && page < 3; ++page) {
        const QJsonObject data = call("GET", "/ks-api/token_medicine/records/list", {{"date", from}}, token).toObject();
        for (const QJsonValue& v : data.value("dailyTokenPlanVOs").toArray()) {
            days << v.toObject().value("medicineTokenTime").toString();
            byDay.insert(days.last(), v.toObject().value("medicineList").toArray());
        }
        more = data.value("hasMore").toBool();
        from = QDate::fromString(days.last(), "yyyy-MM-dd").addDays(-1).toString("yyyy-MM-dd");
    }
    EXPECT_FALSE(more);
    EXPECT_EQ(days, (QStringList{today(-1), today(-2), today(-3), today(-5), today(-7), today(-9), today(-20), today(-21), today(-22)}));
    ASSERT_EQ(byDay.value(today(-3)).size(), 1);
    EXPECT_EQ(byDay.value(today(-3)).at(0).toObject().value("type").toInt(), 2);   // taken
    EXPECT_EQ(byDay.value(today(-5)).at(0).toObject().value("type").toInt(), 1);   // not taken
    EXPECT_EQ(byDay.value(today(-2)).at(0).toObject().value("type").toInt(), 3);   // the extra medicine
}

} // namespace

namespace {

class SandboxHealthFileTest : public SandboxReportsTest {
public:
    // The result code of a signed PUT (refusals included).
    QString putResult(const QString& path, const QJsonObject& params, const QString& token) {
        const QByteArray body = reportBody(params);
        return http("PUT", server().baseUrl() + path, body, signedHeaders(body, {}, token))->result();
    }
    static QJsonObject history(const QString& first) {
        return {{"saveType", 1}, {"firstInsultusTime", first}, {"firstDiagnoseTime", first}, {"lastInsultusTime", first},
                {"lastYearInsultusCount", "2"}, {"hospitalizationCount", "0"}, {"moreSymptomSeasons", "春季"}};
    }
};

// A child's file takes no date before the birth or after today, and its asthma age is the full
// years since the first attack.
TEST_F(SandboxHealthFileTest, AsthmaHistoryDatesLieBetweenTheBirthAndToday) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    const AppTest::DemoUser demo = demoUser();
    server().db().updateProfile(demo.userId, QJsonObject{{"birthday", "2018-05-20"}, {"birthDate", "2018-05-20"}});
    const struct { const char* first; bool taken; } cases[] = {
        {"2010-03-01", false}, {"2018-05-19", false}, {"2026-12-18", false}, {"2018-05-20", true}, {"2026-12-17", true}};
    for (const auto& c : cases)
        EXPECT_EQ(putResult("/ks-api/asthma/initInfo", history(QString::fromLatin1(c.first)), demo.accessToken) == QStringLiteral("1"), c.taken)
            << c.first;
    ASSERT_EQ(putResult("/ks-api/asthma/initInfo", history("2018-12-20"), demo.accessToken), QStringLiteral("1"));
    const QJsonObject result = call("PUT", "/ks-api/asthma/initInfo", {{"saveType", 4}, {"asthmaType", "1"}}, demo.accessToken).toObject();
    EXPECT_EQ(result.value("asthmaAge").toString(), QStringLiteral("7年"));   // eight calendar years, seven full ones
}

// The bought service's detail is the user's own purchase: a year plan paid today runs 365 days
// from today, on its first day; the consultations used are those with the plan's doctor since.
TEST_F(SandboxHealthFileTest, ServiceDetailIsThePurchase) {
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    const AppTest::DemoUser demo = demoUser();
    const auto doctors = server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false);
    ASSERT_FALSE(doctors.empty());
    const QString doctorId = doctors.front().value("doctorId").toVariant().toString();
    auto detail = [&] { return call("GET", "/ks-api/user/order_detail", {}, demo.accessToken).toObject(); };
    auto used = [](const QJsonObject& d, const QString& name) {
        for (const QJsonValue& v : d.value("useDetails").toArray())
            if (v.toObject().value("serviceName").toString() == name) return v.toObject().value("usedTimes").toInt(-1);
        return -1;
    };
    const struct { int serviceClass; const char* paid; const char* start; const char* end; int day, total; } cases[] = {
        {12, "2026-12-17 09:30:00", "2026-12-17", "2027-12-16", 1, 365},
        {13, "2026-12-01 20:00:00", "2026-12-01", "2027-02-28", 17, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serviceClass);
        for (const QJsonObject& old : server().db().listRecords(demo.userId, sandbox::kind::rehabilitation))
            server().db().deleteRecord(demo.userId, sandbox::kind::rehabilitation, old.value("orderId").toVariant().toString());
        server().db().saveRecord(demo.userId, sandbox::kind::rehabilitation,
                                 {{"doctorId", doctorId}, {"serviceClass", c.serviceClass}, {"paidTime", c.paid}}, "orderId");
        const QJsonObject d = detail();
        EXPECT_EQ(d.value("startTime").toString(), QString::fromLatin1(c.start));
        EXPECT_EQ(d.value("endTime").toString(), QString::fromLatin1(c.end));
        EXPECT_EQ(d.value("day").toInt(), c.day);
        EXPECT_EQ(d.value("totalDay").toInt(), c.total);
        EXPECT_EQ(d.value("doctorName").toString(), doctors.front().value("name").toString());
        EXPECT_EQ(used(d, QStringLiteral("图文问诊")), 0);
        EXPECT_EQ(used(d, QStringLiteral("病情评估")), (c.day - 1) / 7);
    }
    // A consultation with the plan's doctor counts; one before the plan or with another doctor does not.
    server().db().saveRecord(demo.userId, sandbox::kind::inquiry, {{"doctorId", doctorId}, {"createTime", "2026-12-17 09:45:00"}}, "inquiryId");
    server().db().saveRecord(demo.userId, sandbox::kind::inquiry, {{"doctorId", doctorId}, {"createTime", "2026-11-30 09:45:00"}}, "inquiryId");
    server().db().saveRecord(demo.userId, sandbox::kind::inquiry, {{"doctorId", "another"}, {"createTime", "2026-12-17 09:45:00"}}, "inquiryId");
    EXPECT_EQ(used(detail(), QStringLiteral("图文问诊")), 1);
}

} // namespace
