// The plan operations against the sandbox: each hands the records its reply was read into (the
// values the sandbox computes for the demo user) and keeps the rows it stores; a reply of the
// wrong shape is a clear failure that stores nothing.
#include "plan_fixture.h"

#include "plan/PlanService.h"
#include "plan/PlanStore.h"

#include "support/ServiceCases.h"

namespace {

namespace svc = plan::service;

using Report = testsupport::ServiceReport;
using Case = testsupport::ServiceCase;
// Turns a report into the failure callback the operations take, so a failed call ends its case
// with a text such as "refused" or "unreadable" that can be compared with the expected one. It
// takes its report by value: the cases pass a copy and keep their own for the success callback.
svc::Failed failed(Report r) { return testsupport::reportFailure(std::move(r)); }

// Joins the task names with commas in list order and puts a tick behind a completed one.
// "完善个人信息✓,完成哮喘自测" therefore reads as two tasks, the first done and the second open. An empty list
// gives an empty text.
QString names(const QList<TaskVO>& tasks) {
    QStringList out;
    for (const TaskVO& t : tasks) out << t.taskName + (t.complete ? QStringLiteral("✓") : QString());
    return out.join(QLatin1Char(','));
}

class PlanServiceTest : public PlanTest {
protected:
    static QString outcome(const Case& c) { return testsupport::outcomeOf(c); }
};

// The cases share one login and one sandbox and run in array order, and some build on earlier
// ones. checkInDetails must come before checkIn, since it expects no day signed yet. The second
// checkIn is refused because the first went through, and the last queryTarget reads what
// saveTarget stored. Keep the order when adding a case.
TEST_F(PlanServiceTest, EachOperationHandsTheSandboxsRecords) {
    logIn();
    // The date has to be fixed before the cases run: "ladder:30" further down counts the day rows
    // of the current month, so it depends on which month it is.
    useFixedClock(QDateTime(QDate(2026, 11, 17), QTime(10, 0, 0), QTimeZone("Asia/Shanghai")));   // a month of 30 days
    const QString uid = KQUtils::currentUserId();
    const Case cases[] = {
        {"todayAsthmaTasks", [](Report r) {
             svc::todayAsthmaTasks([r](const TodayAsthmaTasksModel& m) {
                 // The two ids go into one arg call, which fills %3 and %4 in a single pass, so a
                 // percent sign in the first id could not be taken for a placeholder. The list is
                 // tested for emptiness before first(), so a reply without tasks shows as a text
                 // mismatch and not as a crash.
                 r(QStringLiteral("%1/%2 %3 %4 tasks:%5").arg(m.finishPlanNum).arg(m.planNum).arg(m.planId, m.recoveryPlanStreamFormId)
                       .arg(m.recoveryTaskList.isEmpty() ? QString() : m.recoveryTaskList.first().taskId));
             }, failed(r));
         }, "0/9 plan-1 rp-1001 tasks:t-pef"},
        {"dailyTasks", [](Report r) {
             svc::dailyTasks([r](const DailyTaskModel& m) {
                 r(QStringLiteral("%1 | %2").arg(names(m.dailyTaskVOList), names(m.beginnerMissionVOList)));
             }, failed(r));
         }, "每日签到,分享给好友 | 完善个人信息✓,完成哮喘自测"},
        {"checkInDetails", [](Report r) {
             svc::checkInDetails([r](const CheckInDetailsModel& m) {
                 r(QStringLiteral("days:%1 done:%2 ladder:%3 next:%4").arg(m.accumulationDays).arg(m.done)
                       .arg(m.currentMonthSignedDetailsVOs.size()).arg(m.nextMysteriousRewardRemainingDays));
             }, failed(r));
         }, "days:0 done:0 ladder:30 next:7"},
        {"checkIn", [](Report r) {
             // checkIn hands its failure callback the reply itself, so failed(r) does not fit
             // here. The success is expected, and "refused" just makes the wrong path visible in
             // the comparison.
             svc::checkIn(std::nullopt, false, [r](const CheckInReward& reward) {
                 r(QStringLiteral("coins:%1+%2 exp:%3+%4").arg(reward.ksCoin).arg(reward.ksCoinRandom).arg(reward.ksExp).arg(reward.ksExpRandom));
             }, [r](const QJsonValue&) { r(QStringLiteral("refused")); });
         }, "coins:5+0 exp:10+0"},
        {"checkIn again the same day", [](Report r) {
             svc::checkIn(std::nullopt, false, [r](const CheckInReward&) { r(QStringLiteral("checked in")); },
                          [r](const QJsonValue& reply) {
                              // toString() gives an empty text for a JSON number, so the expected
                              // "-210" also checks that the result code arrives as a string.
                              r(reply.toObject().value("result").toString() + ' ' + reply.toObject().value("message").toString());
                          });
         }, "-210 今天已经签到过了"},
        {"actHistory", [](Report r) {
             svc::actHistory(1, 20, [r](const QList<ACTHistoryModel>& rows) {
                 r(QStringLiteral("rows:%1").arg(rows.size()));
                 return true;
             }, failed(r));
         }, "rows:0"},
        {"asthmaGuarderIntro", [](Report r) {
             svc::asthmaGuarderIntro(QString(), [r](const AsthmaGuarderIntroModel& m) {
                 r(QStringLiteral("use:%1 coins:%2 price:%3 class:%4").arg(m.canUseAsthmaTrialService).arg(m.ksCoinNeed)
                       .arg(m.doctorServicePriceId).arg(m.serviceClass));
             }, failed(r));
         }, "use:1 coins:0 price:price-1 class:1"},
        {"queryAttention", [](Report r) {
             svc::queryAttention([r](const QList<AttentionDoctorModel>& d) { r(QStringLiteral("doctors:%1").arg(d.size())); },
                                 failed(r));
         }, "doctors:0"},
        {"asthmaOrder", [](Report r) {
             svc::asthmaOrder(QString(), QString(), [r](const AsthmaOrderResult& o) {
                 // Only the first three characters of the group id are compared, so the rest of
                 // the id is free to differ between runs.
                 r(QStringLiteral("pay:%1 %2").arg(o.needPay).arg(o.createOrder.value("orderGroupId").toString().left(3)));
             }, failed(r));
         }, "pay:0 og-"},
        {"queryTarget", [](Report r) {
             svc::queryTarget(QStringLiteral("rp-1001"), [r](const HealthDestinationModel& m) {
                 QStringList chosen;
                 // Both option lists are walked as one, breath first and sport second, which fixes
                 // the order of the chosen names. Before anything is saved no option is selected,
                 // so the text ends right after "chosen:".
                 for (const auto& o : m.breathTargetOptionList + m.sportTargetOptionList)
                     if (o.select) chosen << o.name;
                 r(QStringLiteral("%1 %2+%3 chosen:%4").arg(m.healthTargetId).arg(m.breathTargetOptionList.size())
                       .arg(m.sportTargetOptionList.size()).arg(chosen.join(QLatin1Char(','))));
             }, failed(r));
         }, "ht-rp-1001 3+3 chosen:"},
        {"saveTarget", [](Report r) {
             // The codes b2 and s3 saved here come back in the next case as the names "10分钟" and
             // "45分钟". Both cases must use the same form id.
             svc::saveTarget(QJsonObject{{"recoveryPlanStreamFormId", "rp-1001"}, {"breathExerciseTarget", "b2"}, {"sportTarget", "s3"}},
                             [r] { r(QStringLiteral("saved")); }, failed(r));
         }, "saved"},
        {"queryTarget after saving", [](Report r) {
             svc::queryTarget(QStringLiteral("rp-1001"), [r](const HealthDestinationModel& m) {
                 QStringList chosen;
                 for (const auto& o : m.breathTargetOptionList + m.sportTargetOptionList)
                     if (o.select) chosen << o.name;
                 r(chosen.join(QLatin1Char(',')));
             }, failed(r));
         }, "10分钟,45分钟"},
        {"assessmentDetail of an unknown assessment", [](Report r) {
             // The success callback reports "taken", so a wrongly accepted reply fails the
             // comparison and does not leave the case without an outcome.
             svc::assessmentDetail(QStringLiteral("no-such"), [r](const std::optional<FeedBackModel>&, bool) { r(QStringLiteral("taken")); },
                                   failed(r));
         }, "refused"},
    };
    // EXPECT lets the remaining cases run after a mismatch. Because they share state, one failure
    // can bring later ones with it, so read the first one first.
    for (const Case& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.name;

    // What the reads store is the user's own row, as handed back.
    EXPECT_TRUE(plan::storedRowOfUser<DailyTaskModel>(uid));
    EXPECT_TRUE(plan::storedRowOfUser<CheckInDetailsModel>(uid));
    EXPECT_TRUE(plan::storedRowOfUser<AsthmaGuarderIntroModel>(uid));

    // The read receipt goes out as the message centre takes it.
    svc::receipt(QStringLiteral("fb-1"), 5, 1234);
    // receipt is called without a callback, so the test can only watch the sandbox for the
    // request. ASSERT stops the test if none comes, because back() on an empty list is undefined.
    ASSERT_TRUE(waitUntil([&] { return !server().received("PUT /ks-api/message_center").empty(); }));
    const QJsonArray sent = QJsonDocument::fromJson(server().received("PUT /ks-api/message_center").back().body).array();
    // The whole body is compared, so an extra or missing key fails. The receipt is one object
    // inside an array, with 5 sent as "type" and 1234 as "lastModifyTime".
    EXPECT_EQ(sent, (QJsonArray{QJsonObject{{"sessionId", "fb-1"}, {"modifyType", "read"}, {"type", 5}, {"lastModifyTime", 1234}}}));
}

// One good introduction is stored first, then three operations get a body of the wrong JSON kind:
// an array for the introduction, a plain text for the daily tasks and a single object for the
// history list. The end of the test looks at the store for what these left behind.
TEST_F(PlanServiceTest, AReplyOfTheWrongShapeIsAFailureThatStoresNothing) {
    logIn();
    const QString uid = KQUtils::currentUserId();
    // A good introduction first: the bad one after it must leave it as it was.
    std::optional<QString> got;
    // Both callbacks write to the same variable, so the wait ends on success and on failure alike,
    // and the comparison after it then shows the failure's text.
    svc::asthmaGuarderIntro(QString(), [&](const AsthmaGuarderIntroModel&) { got = "ok"; }, failed([&](const QString& s) { got = s; }));
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    ASSERT_EQ(*got, "ok");

    // These scripts must follow the good call, or there would be no stored introduction to
    // protect. They are successful replies with a bad body, which is why the cases expect
    // "unreadable" and not "refused".
    server().script("GET /ks-api/asthma/asthmaGuarderIntro", sandbox::Reply::ok(QJsonArray{1, 2}));
    server().script("GET /ks-api/user/task/daily", sandbox::Reply::ok(QStringLiteral("not a task list")));
    server().script("GET /ks-api/disease_self_test/actHistory", sandbox::Reply::ok(QJsonObject{{"examMark", 20}}));
    const Case cases[] = {
        {"asthmaGuarderIntro", [](Report r) {
             svc::asthmaGuarderIntro(QString(), [r](const AsthmaGuarderIntroModel&) { r(QStringLiteral("taken")); }, failed(r));
         }, "unreadable"},
        {"dailyTasks", [](Report r) {
             svc::dailyTasks([r](const DailyTaskModel&) { r(QStringLiteral("taken")); }, failed(r));
         }, "unreadable"},
        {"actHistory", [](Report r) {
             svc::actHistory(1, 20, [r](const QList<ACTHistoryModel>&) { r(QStringLiteral("taken")); return true; }, failed(r));
         }, "unreadable"},
    };
    for (const Case& c : cases) EXPECT_EQ(outcome(c), c.expected) << c.name;
    // "price-1" comes from the good reply. A bad reply that cleared the row would fail the ASSERT,
    // and one that overwrote it would fail the price check.
    const auto intro = plan::storedRowOfUser<AsthmaGuarderIntroModel>(uid);
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->doctorServicePriceId, "price-1");
    // No daily task or history reply was readable in this test, so a row of either kind could only
    // come from a bad one.
    EXPECT_FALSE(plan::storedRowOfUser<DailyTaskModel>(uid));
    EXPECT_TRUE(model::Store::search<ACTHistoryModel>(QStringLiteral("currentUserId = ?"), {uid}).isEmpty());
}

} // namespace
