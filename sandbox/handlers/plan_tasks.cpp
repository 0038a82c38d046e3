// Health plans: today's plan tasks with their actions, the action reports (each action id of the
// day is accepted once a day and earns its coins), the asthma index, the monthly check-in ladder
// and today's task list. State per user: records of kind "planActionDone" {actionId, day} and
// "planCheckIn" {day} (one per check-in day). The coins and experience a reply announces are
// credited (pay_orders::creditReward).
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/account_common.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>
#include <set>

namespace sandbox {
namespace pay_orders {
// The definition lives elsewhere, so the parameter types here must match it exactly or the program
// fails to link. Its bool result decides in this file whether a reward may be announced.
bool creditReward(Context& ctx, const QString& userId, qint64 coins, qint64 exp, int trigerType, const QString& trigerTypeName);
}
namespace {

// The order settlement in plan_purchase.cpp writes these same two ids, "rp-1001" and "plan-1",
// into the "healthPlan" record. Change them together, or the home record and the task list will
// name different plans.
const QString kPlanFormId = QStringLiteral("rp-1001");
const QString kPlanId = QStringLiteral("plan-1");

// Day boundaries are those of Shanghai, not of the clock's own zone: 16:30 UTC is already 00:30 of
// the next day here. Days stored and days compared must both come through this conversion.
QDateTime planServerNow(const Context& ctx) { return ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")); }
QString planToday(const Context& ctx) { return planServerNow(ctx).toString(QStringLiteral("yyyy-MM-dd")); }

// Reads all the user's "planActionDone" records and keeps the ids whose day text equals today's.
// Older records stay in the store but no longer match, which is how the tasks open again at
// midnight without any clean-up. Being a set, it counts an action stored twice for one day once.
std::set<QString> planDoneToday(Context& ctx) {
    std::set<QString> ids;
    const QString today = planToday(ctx);
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::planActionDone)) {
        if (r.value(QStringLiteral("day")).toString() == today) ids.insert(r.value(QStringLiteral("actionId")).toString());
    }
    return ids;
}

// The table below fills this struct by position, so a field added or moved here shifts the values
// in each row. An id must be unique across all tasks, because the done records keep the action id
// alone, without its task.
struct PlanAction {
    const char* id;
    const char* content;
    int type;
    int coins, exp;
    int total;
    // Two independent roles: "progress" puts the action into the finished and planned counts,
    // while "disappear" marks a finishing action, one that completes its whole task in dailyTasks.
    bool progress, disappear;
    int interval;
};
struct PlanTask {
    const char* id;
    const char* content;
    int taskType, displayType;
    // Tasks hold groups and groups hold actions. Each task in the table has one group at present,
    // but the loops below handle several.
    std::vector<std::vector<PlanAction>> groups;
};

const std::vector<PlanTask>& planTasks() {
    // Built once on first use and not changed afterwards, so pointers into it stay good for the
    // life of the program. Of its 12 actions 9 have "progress" set, which makes planNum 9; the
    // shorter sport and walk steps (10 and 20 minutes, 3000 steps) are left out of that count.
    static const std::vector<PlanTask> tasks{
        {"t-pef", "记录今天的PEF值", 101, 1, {{{"a-pef", "记录PEF", 117, 5, 10, 0, true, true, 0}}}},
        {"t-med", "按时服药", 0, 1, {{{"a-med-am", "早上已服药", 1, 2, 5, 0, true, false, 0},
                                      {"a-med-pm", "晚上已服药", 1, 2, 5, 0, true, true, 0}}}},
        {"t-read", "阅读哮喘小知识", 0, 1, {{{"a-read", "去阅读", 3, 1, 2, 0, true, true, 600}}}},
        {"t-sport", "运动运动吧", 3, 1, {{{"a-sp-10", "运动10分钟", 0, 1, 1, 10, false, false, 0},
                                          {"a-sp-20", "运动20分钟", 0, 1, 1, 20, false, false, 0},
                                          {"a-sp-30", "运动30分钟", 0, 2, 2, 30, true, true, 0}}}},
        {"t-walk", "出去走走", 2, 1, {{{"a-walk-3000", "3000步", 0, 1, 1, 3000, false, false, 0},
                                       {"a-walk-6000", "6000步", 0, 2, 2, 6000, true, true, 0}}}},
        {"t-night", "睡前记录症状", 0, 2, {{{"a-night", "记录症状", 7, 3, 5, 0, true, true, 0}}}},
        // One group of two readings, each entered on the PEF screen.
        {"t-pef-twice", "早晚各测一次PEF", 0, 1, {{{"a-pef-am", "早上测PEF", 117, 2, 5, 0, true, false, 0},
                                                   {"a-pef-pm", "晚上测PEF", 117, 2, 5, 0, true, true, 0}}}},
    };
    return tasks;
}

// Searches all tasks for the id and returns a pointer into the static table, so the caller must
// not free it. An unknown or empty id gives nullptr, which planReport turns into a row with
// success false.
const PlanAction* planFindAction(const QString& id) {
    for (const PlanTask& t : planTasks())
        for (const auto& g : t.groups)
            for (const PlanAction& a : g)
                if (id == QLatin1String(a.id)) return &a;
    return nullptr;
}

// The day's counted actions: those done today and all of them (home_user.cpp shows the same).
std::pair<qint64, qint64> planTodayCounts(Context& ctx) {
    // The set is read once before the loops, since planDoneToday goes through the user's stored
    // records on each call.
    const std::set<QString> done = planDoneToday(ctx);
    qint64 planNum = 0, finished = 0;
    for (const PlanTask& t : planTasks())
        for (const auto& g : t.groups)
            for (const PlanAction& a : g)
                if (a.progress) { ++planNum; if (done.count(QString::fromLatin1(a.id))) ++finished; }
    // Finished comes first, planned second. With a-pef and a-med-am done the pair is {2, 9}; with
    // a-sp-10 alone it is {0, 9}, because that step has no "progress".
    return {finished, planNum};
}

// Turns the static table into the nested list of tasks, groups and buttons, marking each action
// from today's done set. Nothing is stored here; the marks change when planReport saves an action.
Registration todayAsthmaTasks("GET", "/ks-api/home/todayAsthmaTasks", Auth::User, [](const Request&, Context& ctx) {
    const std::set<QString> done = planDoneToday(ctx);
    QJsonArray tasks;
    qint64 planNum = 0, finished = 0;
    for (const PlanTask& t : planTasks()) {
        QJsonArray groups;
        int gi = 0;
        for (const auto& g : t.groups) {
            QJsonArray actions;
            int order = 0;
            for (const PlanAction& a : g) {
                const bool isDone = done.count(QString::fromLatin1(a.id)) > 0;
                // Counts by the same rule as planTodayCounts, here in the pass that builds the
                // buttons. Keep the two rules alike, or this list and the counts given out through
                // plan_tasks::todayCounts will disagree.
                if (a.progress) { ++planNum; if (isDone) ++finished; }
                actions.append(QJsonObject{
                    {QStringLiteral("actionId"), QString::fromLatin1(a.id)},
                    {QStringLiteral("actionContent"), QString::fromUtf8(a.content)},
                    {QStringLiteral("actionType"), a.type}, {QStringLiteral("actionKsCorn"), a.coins},
                    {QStringLiteral("actionKsExp"), a.exp}, {QStringLiteral("actionTotalNum"), a.total},
                    {QStringLiteral("actionOrder"), order++}, {QStringLiteral("actionInterval"), a.interval},
                    {QStringLiteral("actionLinkUrl"), a.type == 3 ? ctx.server.baseUrl() + QStringLiteral("/pages/knowledge_article.html?task=asthma") : QString()},
                    {QStringLiteral("isProgress"), a.progress}, {QStringLiteral("isDisappear"), a.disappear},
                    {QStringLiteral("done"), isDone}});
            }
            // The group's name is made of the task id and its index, so the only group of t-med is
            // "t-med-g0". Inserting a group before another would rename the later ones.
            groups.append(QJsonObject{{QStringLiteral("actionGroup"), QStringLiteral("%1-g%2").arg(QLatin1String(t.id)).arg(gi)},
                                      {QStringLiteral("actionGroupIndex"), gi},
                                      {QStringLiteral("actionSize"), int(g.size())},
                                      {QStringLiteral("buttonList"), actions}});
            ++gi;
        }
        tasks.append(QJsonObject{{QStringLiteral("taskId"), QString::fromLatin1(t.id)},
                                 {QStringLiteral("taskContent"), QString::fromUtf8(t.content)},
                                 {QStringLiteral("textColor"), QStringLiteral("#333333")},
                                 {QStringLiteral("buttonDeepestColor"), QStringLiteral("#26b17d")},
                                 {QStringLiteral("taskType"), t.taskType}, {QStringLiteral("displayType"), t.displayType},
                                 {QStringLiteral("buttonGroup"), groups}});
    }
    // The two counts are complete only after the loops above, so the reply is put together last.
    // The server time is sent in milliseconds as a double, which holds values of that size
    // exactly.
    return Reply::ok(QJsonObject{{QStringLiteral("finishPlanNum"), finished}, {QStringLiteral("planNum"), planNum},
                                 {QStringLiteral("serverTime"), double(ctx.server.now().toMSecsSinceEpoch())},
                                 {QStringLiteral("planId"), kPlanId},
                                 {QStringLiteral("recoveryPlanStreamFormId"), kPlanFormId},
                                 {QStringLiteral("recoveryTaskList"), tasks}});
});

// Walks the action ids of each entry in the request and answers with one flat list, a row per id
// in the order received. A known id not yet done today is stored, then credited; a repeated one is
// accepted without a second reward.
Registration planReport("PUT", "/ks-api/user/recovery/task", Auth::User, [](const Request& req, Context& ctx) {
    const QJsonObject body = req.json();
    const QJsonValue list = body.value(QStringLiteral("userRecoveryPlanList"));
    if (!list.isArray() || body.value(QStringLiteral("recoveryPlanStreamFormId")).toString().isEmpty())
        return Reply::fail(codes::kBadRequest, QStringLiteral("参数有误"));
    // Loaded once and then kept up to date in memory, so the loop need not read the store again
    // for each id.
    std::set<QString> done = planDoneToday(ctx);
    QJsonArray out;
    for (const QJsonValue& e : list.toArray()) {
        for (const QJsonValue& idv : e.toObject().value(QStringLiteral("actionIdList")).toArray()) {
            const QString id = idv.toString();
            const PlanAction* a = planFindAction(id);
            QString content;
            if (a && !done.count(id)) {
                ctx.db.saveRecord(ctx.userId, kind::planActionDone, QJsonObject{{QStringLiteral("actionId"), id},
                                                                         {QStringLiteral("day"), planToday(ctx)}});
                // Marks the id at once, so the same id later in this request earns nothing more.
                // For "a-pef" sent twice, the first row announces 5 coins and 10 experience and
                // the second has success true with empty content.
                done.insert(id);
                // The text is filled in only after the credit succeeded, so the row does not
                // announce coins the user did not get.
                if (pay_orders::creditReward(ctx, ctx.userId, a->coins, a->exp, 3, QStringLiteral("完成任务")))
                    content = QStringLiteral("恭喜您获得%1个金币 %2经验值").arg(a->coins).arg(a->exp);
            }
            // Success says that the id exists in the plan, not that it was newly counted. A caller
            // tells a fresh reward from a repeat by the content, which is empty for the repeat.
            out.append(QJsonObject{{QStringLiteral("success"), a != nullptr}, {QStringLiteral("actionId"), id},
                                   {QStringLiteral("content"), content}});
        }
    }
    return Reply::ok(out);
});

Registration planPartial("GET", "/ks-api/home/partial_data", Auth::User, [](const Request&, Context& ctx) {
    // Starts at 60 and gains 2 for each distinct action done today, including steps without
    // "progress". Three actions give 66, and all 12 of the table give 84.
    return Reply::ok(QJsonObject{{QStringLiteral("asthmaIndex"), 60 + int(planDoneToday(ctx).size()) * 2}});
});

// The ladder: slot i is a diamond, every third slot a present, every seventh a mystery prize.
int planRewardType(int i) { return (i + 1) % 7 == 0 ? 3 : ((i + 1) % 3 == 0 ? 2 : 1); }

Registration checkInDetails("GET", "/ks-api/signed/details", Auth::User, [](const Request&, Context& ctx) {
    const QDate today = planServerNow(ctx).date();
    // The year and month together are the prefix of the stored days, so the same month of another
    // year does not match and the ladder starts afresh with each month.
    const QString month = today.toString(QStringLiteral("yyyy-MM"));
    int days = 0;
    bool doneToday = false;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::planCheckIn)) {
        const QString day = r.value(QStringLiteral("day")).toString();
        if (!day.startsWith(month)) continue;
        // Counts check-ins, not the position in the calendar: someone who signed on the 1st and
        // the 5th has filled the first two slots, not slots 1 and 5.
        ++days;
        if (day == today.toString(QStringLiteral("yyyy-MM-dd"))) doneToday = true;
    }
    QJsonArray ladder;
    qint64 coins = 0, exp = 0;
    for (int i = 0; i < today.daysInMonth(); ++i) {
        // The index is zero-based, so i = 2 is the third slot (type 2) and i = 6 the seventh (type
        // 3). The seventh is tested first, so the 21st slot, divisible by both 3 and 7, is a
        // mystery prize.
        const int type = planRewardType(i);
        const int c = type * 5, x = type * 10;
        // Adds up the slots already filled. After three check-ins the sums are 5 + 5 + 10 = 20
        // coins and 10 + 10 + 20 = 40 experience.
        if (i < days) { coins += c; exp += x; }
        ladder.append(QJsonObject{{QStringLiteral("accumulationDays"), i + 1}, {QStringLiteral("done"), i < days},
                                 {QStringLiteral("rewardType"), type}, {QStringLiteral("ksCoin"), c},
                                 {QStringLiteral("ksExp"), x}, {QStringLiteral("ksCoinRandom"), 0},
                                 {QStringLiteral("ksExpRandom"), 0}});
    }
    // The remaining days run from 7 down to 1: no check-in gives 7, six give 1, and the seventh
    // sets it back to 7 because that prize has just been reached.
    return Reply::ok(QJsonObject{{QStringLiteral("accumulationDays"), days}, {QStringLiteral("done"), doneToday},
                                 {QStringLiteral("currentMonthSignedDetailsVOs"), ladder},
                                 {QStringLiteral("nextMysteriousRewardRemainingDays"), 7 - days % 7},
                                 {QStringLiteral("nextMysteriousRewardType"), 3},
                                 {QStringLiteral("signAccumulationKsCoin"), coins},
                                 {QStringLiteral("signAccumulationKsExp"), exp}});
});

Registration checkIn("POST", "/ks-api/signed/sign", Auth::User, [](const Request&, Context& ctx) {
    // The day checked in is the server's own: the "signedDate" the client names is not trusted (a
    // made-up date would be credited again and again).
    const QString day = planToday(ctx);
    // The number of check-ins already made this month, which is also the zero-based ladder slot
    // that today's check-in fills.
    int before = 0;
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::planCheckIn)) {
        const QString d = r.value(QStringLiteral("day")).toString();
        // Told with the platform's own code for it, which the app takes as information ("已签到").
        if (d == day) return Reply::fail(QStringLiteral("-210"), QStringLiteral("今天已经签到过了"));
        // The first seven characters are year and month, the same test by which checkInDetails
        // picks the month's records, so both count the same days.
        if (d.left(7) == day.left(7)) ++before;
    }
    // Uses the same slot rule as the ladder, so the base reward equals the one shown for that
    // slot. With six earlier check-ins the type is 3: 15 coins and 30 experience, plus 3 of each
    // from the line below, makes 18 and 33.
    const int type = planRewardType(before);
    const int random = type == 1 ? 0 : 3;
    // What the reply announces is credited: the coins to the wallet, the experience to the profile.
    bool credited = false;
    ctx.db.transaction([&] {
        ctx.db.saveRecord(ctx.userId, kind::planCheckIn, QJsonObject{{QStringLiteral("day"), day}});
        credited = pay_orders::creditReward(ctx, ctx.userId, type * 5 + random, type * 10 + random, 1, QStringLiteral("签到"));
        // The callback reports the credit's outcome as its own, so that the stored day and its
        // reward succeed or fail together. The flag is also kept outside, where it decides the
        // reply.
        return credited;
    });
    if (!credited) return Reply::fail(codes::kServerError, QStringLiteral("签到失败"));
    return Reply::ok(QJsonObject{{QStringLiteral("ksCoin"), type * 5}, {QStringLiteral("ksCoinRandom"), random},
                                 {QStringLiteral("ksExp"), type * 10}, {QStringLiteral("ksExpRandom"), random}});
});

// Today's task list. Its plan tasks tell the same truth as the plan's own task list: a task is
// complete when one of its finishing actions was done today (reported from the plan), which is
// when the plan's list shows it done. The beginner tasks by the complete personal information and
// a stored self-test.
Registration dailyTasks("GET", "/ks-api/user/task/daily", Auth::User, [](const Request&, Context& ctx) {
    bool checkedIn = false;
    const QString today = planToday(ctx);
    for (const QJsonObject& r : ctx.db.listRecords(ctx.userId, kind::planCheckIn))
        if (r.value(QStringLiteral("day")).toString() == today) checkedIn = true;
    const std::set<QString> done = planDoneToday(ctx);
    const QJsonObject profile = ctx.db.user(ctx.userId).value_or(QJsonObject());
    // Either sign is enough: the profile's own flag or any stored self-test result, of whatever
    // day. A user without a profile is treated as an empty one, so the flag then reads false.
    const bool selfTested = profile.value(QStringLiteral("actTest")).toBool()
        || ctx.db.countRecords(ctx.userId, kind::selfTestResult) > 0;
    // Builds one row and derives taskStatus from the same flag, so the two fields cannot
    // contradict each other.
    auto task = [](const QString& name, bool complete) {
        return QJsonObject{{QStringLiteral("taskName"), name}, {QStringLiteral("complete"), complete},
                           {QStringLiteral("taskStatus"), complete ? 1 : 0}};
    };
    QJsonArray recovery;
    for (const PlanTask& t : planTasks()) {
        // As the plan's task list marks a task done: one of its finishing actions was done.
        bool complete = false;
        // The evening dose a-med-pm alone completes t-med, while the morning dose alone does not,
        // though both count towards planNum. In the same way 30 minutes completes the sport task
        // and 10 or 20 do not.
        for (const auto& g : t.groups)
            for (const PlanAction& a : g)
                if (a.disappear && done.count(QString::fromLatin1(a.id))) complete = true;
        recovery.append(task(QString::fromUtf8(t.content), complete));
    }
    return Reply::ok(QJsonObject{
        {QStringLiteral("taskStatus"), 1},
        {QStringLiteral("dailyTaskVOList"), QJsonArray{task(QStringLiteral("每日签到"), checkedIn), task(QStringLiteral("分享给好友"), false)}},
        {QStringLiteral("recoveryPlanTaskVOList"), recovery},
        {QStringLiteral("beginnerMissionVOList"), QJsonArray{task(QStringLiteral("完善个人信息"), account::isProfileComplete(profile)),
                                                             task(QStringLiteral("完成哮喘自测"), selfTested)}}});
});

} // namespace

namespace plan_tasks {
// The counting function sits in the unnamed namespace and cannot be linked from elsewhere; this
// wrapper is the way in for other handlers.
std::pair<qint64, qint64> todayCounts(Context& ctx) { return planTodayCounts(ctx); }
} // namespace plan_tasks
} // namespace sandbox
