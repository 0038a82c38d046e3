// Today's plan tasks: the mapping and the copying of ids, the task cell's rules (colours, progress,
// the 19:00 rule, exercise minutes, steps) and the task screen's texts, progress and rewards.
#include "plan/plan_fixture.h"

#include "plan/HealthTaskCell.h"
#include "plan/HealthTaskViewController.h"
#include "plan/PlanTaskModels.h"
#include "core/model/HealthActionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"

namespace {

// Builds small plans as JSON, runs them through the app's own model mapping and checks what the
// models, the task cell and the task screen make of them. Cell tests give the cell its task first,
// then a server time where the buttons matter, and then act on it through a swipe handler or a
// posted HealthActionExecuted. The result is read back from the progress, the buttons and the
// completion block. The step and screen tests also script the server's reply to a report, so they
// can follow an action from the queue to its confirmation or failure.
QJsonObject act(const char* id, bool done = false, qint64 total = 0, bool disappear = false) {
    // The content is the id with a space on each side, so a button titled "a30" proves that the
    // cell trimmed it. Tests that need another actionType overwrite the key in the returned
    // object.
    return {{"actionId", id}, {"done", done}, {"actionTotalNum", total}, {"isDisappear", disappear}, {"actionType", 1},
            {"actionContent", QString(" %1 ").arg(id)}};
}
// The size is given apart from the actions, because the progress rule divides by it and not by the
// number of buttons. Tests use this to build a size of 0, or one above or below the real count.
QJsonObject group(const char* id, qint64 size, const QJsonArray& actions) {
    return {{"actionGroup", id}, {"actionSize", size}, {"buttonList", actions}};
}
// Returns a copy of the day's only task. Its id is "t1", which a posted notification must carry to
// reach this task, and its base colour "333" gives the button colours checked further down. No
// plan or form id is set here, so a test that needs them builds its own day.
HealthTaskModel task(const QJsonArray& groups, qint64 type = 0, qint64 display = 1) {
    TodayAsthmaTasksModel day = TodayAsthmaTasksModel::modelWithJson(QJsonObject{
        {"recoveryTaskList", QJsonArray{QJsonObject{{"taskId", "t1"}, {"taskType", type}, {"displayType", display},
                                                    {"taskContent", "任务"}, {"buttonDeepestColor", "333"},
                                                    {"buttonGroup", groups}}}}});
    // The actions made by act carry no taskId. This fills it in from the task, so it has to run
    // before the task is copied out of the day.
    day.setupIds();
    return day.recoveryTaskList.first();
}

class PlanTaskTest : public PlanTest {};

TEST(PlanTaskModel, MapsGroupsAndCopiesIdsDown) {
    const TodayAsthmaTasksModel day = [] {
        TodayAsthmaTasksModel d = TodayAsthmaTasksModel::modelWithJson(QJsonObject{
            {"planId", "p1"}, {"recoveryPlanStreamFormId", "f1"},
            {"recoveryTaskList", QJsonArray{
                QJsonObject{{"taskId", "t1"}, {"buttonList", QJsonArray{QJsonObject{{"actionId", "x"}}}}},
                QJsonObject{{"taskId", "t2"}, {"taskType", 150},
                            {"buttonGroup", QJsonArray{group("g7", 1, {QJsonObject{{"actionId", "a"}, {"taskId", "other"}}})}}}}}});
        d.setupIds();
        return d;
    }();
    ASSERT_EQ(day.recoveryTaskList.size(), 2);
    EXPECT_TRUE(day.recoveryTaskList[0].buttonList.isEmpty());   // a task's own "buttonList" is not read
    // The model's buttonList holds the groups read from the JSON key "buttonGroup", not from the
    // key that shares its name.
    const HealthActionModel& a = day.recoveryTaskList[1].buttonList[0].actionList[0];
    EXPECT_EQ(a.actionGroupId, "g7");
    // The JSON gave this action the taskId "other"; the id of the task that owns it replaces it.
    EXPECT_EQ(a.taskId, "t2");
    EXPECT_EQ(a.planId, "p1");
    EXPECT_EQ(a.recoveryPlanStreamFormId, "f1");
    // The JSON said 150, so the mapping folds task types in the same way as setTaskType does
    // below.
    EXPECT_EQ(day.recoveryTaskList[1].taskType, 0);

    // Types from 100 to 300, both ends included, become 0. 99 and 301 pin the two edges, and 2 and
    // 3 must survive because they select the step and exercise texts.
    for (auto [in, out] : std::vector<std::pair<qint64, qint64>>{{100, 0}, {150, 0}, {300, 0}, {99, 99}, {301, 301}, {2, 2}, {3, 3}}) {
        HealthTaskModel t;
        t.setTaskType(in);
        EXPECT_EQ(t.taskType, out) << in;
    }
    // A done action without isDisappear and an open one with it: not finished.
    EXPECT_FALSE(task({group("g", 2, {act("a", true, 0, false), act("b", false, 0, true)})}).canDisappear());
    // The group's size is 2 but it holds one action, and the task still counts as finished: done
    // together with isDisappear decides here, not the size.
    EXPECT_TRUE(task({group("g", 2, {act("a", true, 0, true)})}).canDisappear());
}

TEST(PlanTaskCellRules, ButtonColoursAndTextColours) {
    struct Case { const char* hex; int index; std::optional<QColor> colour; };
    // Each index step adds 15 to every channel, capped at 255: 0x33 is 51, then 66, then 81, while
    // fff stays white. For 26b17d at index 1, 38, 177 and 125 become 53, 192 and 140. Four digits
    // give white here, and digits that are not hex give black.
    const Case cases[] = {
        {"333", 0, QColor(51, 51, 51)}, {"333", 1, QColor(66, 66, 66)}, {"#333", 2, QColor(81, 81, 81)},
        {"fff", 2, QColor(255, 255, 255)}, {"#26b17d", 1, QColor(53, 192, 140)},
        {"12ab", 0, QColor(255, 255, 255)}, {"#zz0000", 0, QColor(0, 0, 0)}, {"", 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(HealthTaskCell::colorWithHexString(c.hex, c.index), c.colour) << c.hex << " " << c.index;
    // This parser is stricter than the one above. It doubles each digit of the 3 and 4 digit
    // forms, so 1a3 reads as 11aa33, and it returns no value for five digits or a colour name.
    EXPECT_EQ(HealthTaskCell::colorFromHexText("#1a3"), QColor(0x11, 0xaa, 0x33));
    EXPECT_EQ(HealthTaskCell::colorFromHexText("1a38"), QColor(0x11, 0xaa, 0x33, 0x88));
    // Alpha comes last here, whereas QColor's own eight digit form puts it first, so the text
    // cannot simply be handed to QColor.
    EXPECT_EQ(HealthTaskCell::colorFromHexText("26b17d80"), QColor(0x26, 0xb1, 0x7d, 0x80));
    EXPECT_FALSE(HealthTaskCell::colorFromHexText("#12345"));
    EXPECT_FALSE(HealthTaskCell::colorFromHexText("red"));
}

TEST_F(PlanTaskTest, ProgressRuleNeverExceedsOne) {
    struct Case { const char* what; HealthTaskModel task; double progress; };
    // Done actions are summed over the groups but divided by the last group's size: in the first
    // case a, b and d give 3 / 3, not 3 / 6. A size of 0 gives 0 unless the task is finished, and
    // 2 / 1 is capped at 1. A group with a single action adds nothing, even when that action is
    // done. The third of a task is divided in float, and EXPECT_DOUBLE_EQ would tell it from 1.0 /
    // 3.0.
    const Case cases[] = {
        {"two groups, the last size counts", task({group("g1", 3, {act("a", true), act("b", true), act("c")}),
                                                   group("g2", 3, {act("d", true), act("e"), act("f")})}), 1.0},
        {"size 0", task({group("g", 0, {act("a", true)})}), 0.0},
        {"size 0 but finished", task({group("g", 0, {act("a", true, 0, true)})}), 1.0},
        {"more done than the size", task({group("g", 1, {act("a", true), act("b", true)})}), 1.0},
        {"one of three", task({group("g", 3, {act("a", true), act("b"), act("c")})}), double(1.0f / 3.0f)},
        {"single-action groups do not count", task({group("g1", 1, {act("a", true)}), group("g2", 1, {act("b")})}), 0.0},
    };
    for (const Case& c : cases) {
        HealthTaskCell cell;
        cell.setTaskModel(c.task);
        EXPECT_DOUBLE_EQ(cell.getCurrentProgress(), c.progress) << c.what;
        // Done follows the progress and not the single actions: the first case counts as done
        // while c, e and f are still open.
        EXPECT_EQ(cell.taskDone(), c.progress == 1.0) << c.what;
    }
}

TEST_F(PlanTaskTest, NightTasksOpenAtNineteenLocalTime) {
    const QTimeZone shanghai("Asia/Shanghai");
    const double before = double(QDateTime(QDate(2026, 12, 17), QTime(18, 59, 59), shanghai).toMSecsSinceEpoch());
    const double at = double(QDateTime(QDate(2026, 12, 17), QTime(19, 0, 0), shanghai).toMSecsSinceEpoch());
    struct Case { qint64 display; double time; bool canExecute; };
    // Only display type 2 waits for the evening. The last case is 18:59:59.999 and already opens,
    // so the time must not be cut down to whole seconds before it is compared.
    for (const Case& c : {Case{2, before, false}, Case{2, at, true}, Case{1, before, true}, Case{2, before + 999, true}}) {
        HealthTaskCell cell;
        cell.setTaskModel(task({group("g", 1, {act("a")})}, 0, c.display));
        cell.canProcessWithServerTime(c.time);
        EXPECT_EQ(cell.canExecute(), c.canExecute) << c.display << " " << qint64(c.time);
        // A locked task offers no swipe buttons at all, so there is no handler that could report
        // it early.
        EXPECT_EQ(cell.swipeButtons().empty(), !c.canExecute);
    }
    // The device's zone decides: 18:59:59 in Shanghai is already evening further east.
    platform::Clock::setTimeZone(QTimeZone("Asia/Tokyo"));
    HealthTaskCell east;
    east.setTaskModel(task({group("g", 1, {act("a")})}, 0, 2));
    // Shanghai is UTC+8 and Tokyo UTC+9, so the same instant reads 19:59:59 here and passes the
    // 19:00 limit.
    east.canProcessWithServerTime(before);
    EXPECT_TRUE(east.canExecute());
    // A locked night task that is already finished shows neither mark.
    platform::Clock::setTimeZone(shanghai);
    HealthTaskCell finished;
    finished.setTaskModel(task({group("g", 1, {act("a", true, 0, true)})}, 0, 2));
    finished.canProcessWithServerTime(before);
    // The cell is never shown, so isVisible would be false whatever the cell did. isVisibleTo asks
    // whether the arrow would appear if the cell did.
    EXPECT_FALSE(finished.arrowImageView()->isVisibleTo(&finished));
}

TEST_F(PlanTaskTest, ButtonsExerciseMinutesAndAFinishedGroup) {
    HealthTaskCell cell;
    cell.setTaskModel(task({group("g1", 3, {act("a10", true, 10), act("a20", true, 20), act("a30", false, 30)}),
                            group("g2", 1, {act("b", true)})}, 3));
    cell.canProcessWithServerTime(0);
    // Only done actions add their minutes: 10 + 20 = 30. Counting the open one as well would give
    // 60.
    EXPECT_EQ(cell.contentLabel()->text(), "运动运动吧！已经运动了30分钟");
    ASSERT_EQ(cell.swipeButtons().size(), 2u);
    EXPECT_EQ(cell.swipeButtons()[0].title, "a30");   // the first open action, trimmed
    // The second group's button takes colour index 1, which is 51 + 15 = 66 for the base "333".
    EXPECT_EQ(cell.swipeButtons()[1].color, QColor(66, 66, 66));

    // A group whose actions are all done has no current action: its button does nothing.
    HealthTaskCell done;
    // A size of 5 with two actions done leaves the progress at 2 / 5, so the task stays open and
    // keeps a button to press.
    done.setTaskModel(task({group("g1", 5, {act("a", true), act("b", true)})}));
    done.canProcessWithServerTime(0);
    ASSERT_EQ(done.swipeButtons().size(), 1u);
    done.swipeButtons()[0].handler();
    // Lets deferred work run first, so that an empty queue and no message mean nothing happened,
    // not that it had yet to happen.
    runEventLoop(20);
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_TRUE(KQUtils::hudHistory().isEmpty());
}

TEST_F(PlanTaskTest, DoneNotificationMarksOnlyTheSameTasksAction) {
    HealthTaskCell cell;
    cell.setTaskModel(task({group("g", 2, {act("a"), act("b")})}));
    QList<QString> completed;
    cell.setActionCompletionBlock([&](const HealthActionModel& a, HealthTaskCell*) { completed << a.actionId; });
    // Only the two ids are filled in, which is enough for the cell to find its action. Delivery is
    // immediate: the checks after each post do not wait.
    auto post = [](const char* taskId, const char* actionId) {
        HealthActionModel a;
        a.taskId = taskId;
        a.actionId = actionId;
        notify::post(HealthActionExecuted{a});
    };
    // Same action id under another task. Action ids alone do not identify an action, so this must
    // change nothing.
    post("another-task", "a");
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_DOUBLE_EQ(cell.getCurrentProgress(), 0.0);
    post("t1", "a");
    EXPECT_EQ(completed, QList<QString>{"a"});
    EXPECT_DOUBLE_EQ(cell.getCurrentProgress(), 0.5);
    // The bar's width is the progress times the screen width; the tolerance of one point leaves
    // room for rounding to whole pixels.
    EXPECT_NEAR(cell.progressView()->width(), 0.5 * kqtheme::screenWidth(), 1.0);
}

// A screen that reported the group's action itself (the questionnaire, the PEF entry, the doctor)
// marks it done once: the button moves on to the group's next action, and neither a second word
// of it nor another swipe of the last action counts it again.
TEST_F(PlanTaskTest, ADoneActionIsCountedOnceAndTheButtonMovesOn) {
    logIn();
    QJsonObject questionnaire = act("q");
    questionnaire["actionType"] = 116;
    HealthTaskCell cell;
    // A group size above its actions keeps the task open once both are done.
    cell.setTaskModel(task({group("g", 3, {questionnaire, act("b")}), group("single", 1, {act("s")})}));
    cell.canProcessWithServerTime(0);
    QList<QString> counted;
    cell.setActionCompletionBlock([&](const HealthActionModel& a, HealthTaskCell*) { counted << a.actionId; });
    ASSERT_EQ(cell.swipeButtons()[0].title, "q");
    HealthActionModel done;
    done.taskId = "t1";
    done.actionId = "q";
    // The second post finds the action already done, so the completion block must not run again.
    for (int i = 0; i < 2; ++i)
        notify::post(HealthActionExecuted{done});
    EXPECT_EQ(counted, QList<QString>{"q"});
    EXPECT_EQ(cell.swipeButtons()[0].title, "b");
    // The group's last action and a single action: reported each time they are swiped, counted once.
    for (int i = 0; i < 2; ++i) {
        // Both buttons must still be there on the second round. The first belongs to the group of
        // q and b, the second to the single action s.
        ASSERT_EQ(cell.swipeButtons().size(), 2u);
        cell.swipeButtons()[0].handler();
        cell.swipeButtons()[1].handler();
    }
    EXPECT_EQ(counted, (QList<QString>{"q", "b", "s"}));
    // With q and b both done the button stays on b, the last action, and can still be swiped.
    EXPECT_EQ(cell.swipeButtons()[0].title, "b");
}

// The swipes that open another subsystem's screen (the symptom entry, the triggers, the PEF entry)
// hand it the action's values; the screen's completion reports or marks that action.
TEST_F(PlanTaskTest, SwipesOpenTheTaskScreensWithTheActionsValues) {
    logIn();
    auto typed = [](const char* id, qint64 type) {
        QJsonObject a = act(id);
        a["actionType"] = type;
        return a;
    };
    // Built by hand because the screens must receive the plan's form id, which task() leaves out.
    // The action types 7, 8 and 117 decide which screen each swipe opens.
    TodayAsthmaTasksModel day = TodayAsthmaTasksModel::modelWithJson(QJsonObject{
        {"planId", "p1"}, {"recoveryPlanStreamFormId", "rp-1001"},
        {"recoveryTaskList", QJsonArray{QJsonObject{
            {"taskId", "t1"}, {"displayType", 1}, {"taskContent", "任务"}, {"buttonDeepestColor", "333"},
            {"buttonGroup", QJsonArray{group("g7", 1, {typed("sym", 7)}), group("g8", 1, {typed("trig", 8)}),
                                       group("g117", 1, {typed("pef", 117)})}}}}}});
    day.setupIds();
    auto* nav = test::openInNavigation(new platform::ViewController());
    HealthTaskCell cell;
    cell.setPlanType(2);
    cell.setTaskModel(day.recoveryTaskList.first());
    cell.canProcessWithServerTime(0);
    QList<QString> counted;
    cell.setActionCompletionBlock([&](const HealthActionModel& a, HealthTaskCell*) { counted << a.actionId; });
    ASSERT_EQ(cell.swipeButtons().size(), 3u);

    // Goes back to the root first, so a stack of two can only mean the screen this swipe pushed. A
    // timeout returns null, which the caller's ASSERT_NE turns into a stop.
    auto open = [&](int index) -> platform::ViewController* {
        nav->popToRootViewControllerAnimated(false);
        cell.swipeButtons()[size_t(index)].handler();
        if (!waitUntil([&] { return nav->viewControllers().size() == 2; })) return nullptr;
        return nav->topViewController();
    };
    // Reads the completion block by property name, so the test needs none of the screens' headers.
    // The ASSERT inside leaves only this lambda; the caller notices through the counted actions.
    auto finish = [](platform::ViewController* screen, const char* block) {
        const KQVoidBlock done = screen->property(block).value<KQVoidBlock>();
        ASSERT_TRUE(bool(done)) << block;
        done();
    };

    platform::ViewController* symptom = open(0);
    ASSERT_NE(symptom, nullptr);
    EXPECT_STREQ(symptom->metaObject()->className(), "AddSymptomViewController");
    EXPECT_TRUE(symptom->hidesBottomBarWhenPushed());
    EXPECT_EQ(symptom->property("recoveryPlanStreamFormId").toString(), "rp-1001");
    EXPECT_EQ(symptom->property("userActionId").toString(), "sym");
    finish(symptom, "completionBlock");
    // The symptom and trigger completions are waited for, while the PEF entry's completion marks
    // its action before it returns and is checked directly below.
    ASSERT_TRUE(waitUntil([&] { return counted.contains("sym"); })) << "the symptom entry's completion reports the action";

    platform::ViewController* triggers = open(1);
    ASSERT_NE(triggers, nullptr);
    EXPECT_STREQ(triggers->metaObject()->className(), "AsthmaTriggersViewController");
    EXPECT_EQ(triggers->property("recoveryPlanStreamFormId").toString(), "rp-1001");
    EXPECT_EQ(triggers->property("taskId").toString(), "t1");
    EXPECT_EQ(triggers->property("actionId").toString(), "trig");
    EXPECT_EQ(triggers->property("planType").toLongLong(), 2);
    finish(triggers, "completeBlock");
    ASSERT_TRUE(waitUntil([&] { return counted.contains("trig"); }));

    platform::ViewController* pef = open(2);
    ASSERT_NE(pef, nullptr);
    EXPECT_STREQ(pef->metaObject()->className(), "AddPEFViewController");
    EXPECT_EQ(pef->title(), "添加PEF");
    EXPECT_EQ(pef->property("recoveryPlanStreamFormId").toString(), "rp-1001");
    const HealthActionModel handed = pef->property("actionModel").value<HealthActionModel>();
    EXPECT_EQ(handed.actionId, "pef");
    EXPECT_EQ(handed.taskId, "t1");
    EXPECT_EQ(handed.actionType, 117);
    EXPECT_TRUE(handed.actionValue.isNull()) << "the action is handed over as it is, not through its JSON";
    finish(pef, "completionBlock");
    // The exact list also shows that each action was counted once, in the order the screens
    // finished.
    EXPECT_EQ(counted, (QList<QString>{"sym", "trig", "pef"}));
}

TEST_F(PlanTaskTest, ProgressTitleUsesCRoundingAndCapsTheBar) {
    struct Case { qint64 finished, planned; const char* title; double progress; };
    // Exact halves round to the even number, as printf does: 1 / 8 is 12.5 and shows 12, 3 / 8 is
    // 37.5 and shows 38. qRound would show 13 for the first. Nothing planned gives 0 instead of a
    // division by zero, and 5 of 4 shows 125% in the text while the bar stops at 1.
    const Case cases[] = {{0, 0, "今日任务进度：0%", 0}, {5, 4, "今日任务进度：125%", 1}, {1, 8, "今日任务进度：12%", 0.125},
                          {3, 8, "今日任务进度：38%", 0.375}, {2, 3, "今日任务进度：67%", 2.0 / 3}};
    for (const Case& c : cases) {
        TaskProgressView v;
        v.setProgressWithFinishNumber(c.finished, c.planned);
        EXPECT_EQ(v.titleLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_DOUBLE_EQ(v.progress(), c.progress);
    }
    // The track is rounded at 5 points, as its fill.
    TaskProgressView bar;
    auto* track = qobject_cast<platform::RoundedView*>(bar.trackView());
    ASSERT_NE(track, nullptr);
    EXPECT_DOUBLE_EQ(track->cornerRadius(), 5);
    HealthActionModel a;
    a.actionKsCorn = 5;
    // The coin text ends with a space because the experience text is joined straight after it when
    // an action earns both.
    EXPECT_EQ(HealthTaskViewController::rewardTextForAction(a), "恭喜您获得5个金币 ");
    a.actionKsCorn = 0;
    a.actionKsExp = 10;
    EXPECT_EQ(HealthTaskViewController::rewardTextForAction(a), "恭喜您获得10经验值");
    a.actionKsExp = 0;
    EXPECT_EQ(HealthTaskViewController::rewardTextForAction(a), "");
}

TEST_F(PlanTaskTest, StepTaskReportsActionsBeyondTodaysSteps) {
    logIn();
    // The source below captures this by reference, so changing it later changes what the next cell
    // reads.
    qint64 steps = 6000;
    KQStepCounter::sharedInstance().setSource([&](const QDateTime&, const QDateTime&) { return steps; });
    auto stepTask = [] { return task({group("g", 2, {act("s3000", false, 3000), act("s6000", false, 6000)})}, 2); };
    server().script("PUT /ks-api/user/recovery/task", sandbox::Reply::ok(QJsonArray{QJsonObject{{"success", true}, {"actionId", "s3000"}}}));
    {
        // Each cell lives in its own block and is gone before the next one is made, so the report
        // counts belong to one cell at a time.
        HealthTaskCell cell;
        cell.setTaskModel(stepTask());
        ASSERT_TRUE(waitUntil([&] { return cell.contentLabel()->text() == "今天已经走了6000步"; }));
        ASSERT_TRUE(waitUntil([&] { return reports().size() == 1; }));
        const QJsonArray ids = bodyOf(reports()[0])["userRecoveryPlanList"].toArray()[0].toObject()["actionIdList"].toArray();
        EXPECT_EQ(ids, QJsonArray{"s3000"});   // 6000 steps do not exceed 6000
        EXPECT_TRUE(waitUntil([&] { return queue().isEmpty(); }));   // confirmed: out of the queue
    }
    // A step report that fails stays in the queue for the next flush.
    server().script("PUT /ks-api/user/recovery/task", sandbox::Reply::raw("", 503));
    {
        HealthTaskCell cell;
        cell.setTaskModel(stepTask());
        // The reports add up over the whole test, so two means this cell sent exactly one more.
        ASSERT_TRUE(waitUntil([&] { return reports().size() == 2; }));
        // Gives the failed reply time to be handled, so the queue is read after the failure and
        // not while the request is still under way.
        runEventLoop(20);
        const QList<CachedActionModel> rows = queue();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].actionId, "s3000");
        // The row carries the user's id, which ties a report kept for later to the account that
        // earned it.
        EXPECT_EQ(rows[0].currentUserId, KQUtils::currentUserId());
    }
    steps = -1;   // motion access denied
    HealthTaskCell denied;
    denied.setTaskModel(stepTask());
    ASSERT_TRUE(waitUntil([&] { return !denied.swipeButtons().empty(); }));
    // The negative count must not reach the text: it shows 0 steps, and the only hint of the
    // refusal is the button, which asks for access.
    EXPECT_EQ(denied.contentLabel()->text(), "今天已经走了0步");
    EXPECT_EQ(denied.swipeButtons()[0].title, "授权");
}

TEST_F(PlanTaskTest, ScreenListsTasksAndShowsTheRewardOnlyOnceAccepted) {
    logIn();
    EXPECT_TRUE(platform::ScreenRegistry::shared().contains("HealthTaskViewController"));
    // Nine in the morning keeps the night task locked for the last check. The clock is fixed
    // before the screen is made, so the screen never sees the real time.
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    auto* screen = new HealthTaskViewController();
    QList<double> progress;
    // Set before the screen is opened, so the first progress value, reported while the tasks load,
    // is not missed.
    screen->setProgressChangedBlock([&](double p) { progress << p; });
    test::openInNavigation(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->todayTaskModel().has_value(); }));
    // No step counter on this machine: the walking task is left out; the night task has its own section.
    EXPECT_EQ(screen->dayTaskCellList().size(), 5);
    EXPECT_EQ(screen->nightTaskCellList().size(), 1);
    EXPECT_EQ(progress, QList<double>{0.0});
    platform::TableView* table = screen->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);

    // The medicine task (second row): its swipe button reports the morning action.
    HealthTaskCell* med = screen->dayTaskCellList()[1];
    // Stops here if the row order changes, before the swipe below reports some other task.
    ASSERT_EQ(med->taskModel().taskId, "t-med");
    // The reply is held back for 0.2 seconds, which leaves a window to check the state between the
    // swipe and the server's answer.
    server().script("PUT /ks-api/user/recovery/task", sandbox::Reply::ok(QJsonArray{
        QJsonObject{{"success", true}, {"actionId", "a-med-am"}, {"content", ""}}}).after(0.2));
    med->swipeButtons()[0].handler();
    // Queued: counted at once, the reward waits for the server.
    EXPECT_EQ(queue().size(), 1);
    // The count rises without waiting for the server, while the pending label marks the action as
    // unconfirmed and no reward is shown yet.
    EXPECT_EQ(screen->todayTaskModel()->finishPlanNum, 1);
    EXPECT_EQ(platform::MessageBar::current(), nullptr);
    EXPECT_TRUE(med->pendingLabel()->isVisibleTo(med));
    ASSERT_TRUE(waitUntil([&] { return platform::MessageBar::current() != nullptr; }));
    EXPECT_FALSE(med->pendingLabel()->isVisibleTo(med));
    // Coins and experience joined into one text; the space between them is the one that ends the
    // coin part.
    EXPECT_EQ(platform::MessageBar::current()->subtitle(), "恭喜您获得2个金币 5经验值");
    EXPECT_TRUE(queue().isEmpty());
    EXPECT_EQ(med->swipeButtons().size(), 1u);

    // The night task is locked before 19:00.
    HealthTaskCell* night = screen->nightTaskCellList()[0];
    // The clock still stands at 09:00, so pressing the cell only shows the hint about 19:00.
    night->cellButtonAction();
    EXPECT_TRUE(KQUtils::hudHistory().contains("info:请在19:00之后做本任务"));
}

} // namespace
