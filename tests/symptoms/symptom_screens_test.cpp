// The symptom and acute-attack screens against the sandbox: what a save sends, the advice its
// level leads to, the day lists and their per-user cache, the history paging and the trigger task.
#include "symptoms_fixture.h"

#include "core/model/Store.h"
#include "followup/ServiceDetailViewController.h"
#include "ui/lists/HealthMedicineCell.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/RefreshControls.h"
#include "symptoms/AcuteAttackRecordTableViewCell.h"
#include "symptoms/AcuteAttackRecordViewController.h"
#include "symptoms/AddAcuteAttackViewController.h"
#include "symptoms/AddSymptomViewController.h"
#include "symptoms/AsthmaTriggersViewController.h"
#include "symptoms/SymptomCache.h"
#include "symptoms/SymptomHistoryViewController.h"
#include "symptoms/SymptomsService.h"
#include "symptoms/SymptomTableViewCell.h"
#include "symptoms/TodaySymptomViewController.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/navigation/KQSegmentView.h"

#include <QSignalSpy>

namespace {

// Drives the symptom, attack and trigger screens as a user would and checks both ends: the JSON
// that reaches the sandbox server and the navigation stack left afterwards. A typical test logs
// in, gives a screen its ids and completion block, puts it on a stack over a plain opener, waits
// for its first load, then works it through its apply and action methods. Replies come from the
// sandbox's own data unless a test scripts an endpoint. Loads, saves and cache writes finish on
// later event loop turns, so their results are awaited, and a short extra run precedes several
// checks that something did not happen.
class SymptomScreensTest : public SymptomsTest {
protected:
    // A stack whose root stands for the screen that opened the entry.
    platform::NavigationController* openStackWith(platform::ViewController* screen) {
        // The stack ends up as [opener, screen]. A finished entry therefore shows as the opener
        // being on top again, and a pushed advice page briefly makes three screens.
        opener = new platform::ViewController();
        platform::NavigationController* nav = test::openInNavigation(opener);
        nav->pushViewController(screen, false);
        waitUntil([&] { return nav->topViewController() == screen; });
        return nav;
    }
    HealthAlertViewController* topAdvice(platform::NavigationController* nav) {
        // The cast gives null while another kind of screen is on top, so callers can poll this
        // until the advice page has been pushed.
        return qobject_cast<HealthAlertViewController*>(nav->topViewController());
    }
    platform::ViewController* opener = nullptr;
};

TEST_F(SymptomScreensTest, ScreensAreRegisteredByClassNameWithTheirOpenersValues) {
    auto& registry = platform::ScreenRegistry::shared();
    for (const char* name : {"SymptomRecordViewController", "AcuteAttackRecordViewController", "AddSymptomViewController",
                             "AddAcuteAttackViewController", "AsthmaTriggersViewController", "AsthmaSymptomViewController"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(name))) << name;
    std::unique_ptr<platform::ViewController> list(registry.create("SymptomRecordViewController"));
    // QObject's setProperty returns true only for a property the class declares; an unknown name
    // would become a dynamic property and return false. The checks therefore fail if a property is
    // renamed.
    EXPECT_TRUE(list->setProperty("recoveryPlanStreamFormId", "f") && list->setProperty("asthmaPlanDailyDataId", "d")
                && list->setProperty("selectDate", QDateTime::currentDateTime()));
    std::unique_ptr<platform::ViewController> attacks(registry.create("AcuteAttackRecordViewController"));
    EXPECT_TRUE(attacks->setProperty("recoveryPlanStreamFormId", "f") && attacks->setProperty("asthmaPlanDailyDataId", "d"));
    // The lookup goes by the exact signature text and gives -1 when there is no such signal, so
    // both the name and the qint64 argument are pinned.
    EXPECT_GE(attacks->metaObject()->indexOfSignal("kqCompletionInteger(qint64)"), 0);
}

TEST_F(SymptomScreensTest, SymptomSaveForAPlanDaySendsTheChoicesAndAdvisesByTheLevel) {
    logIn();
    auto* entry = new AddSymptomViewController();
    entry->setRecoveryPlanStreamFormId("form-1");
    entry->setAsthmaPlanDailyDataId("day-3");
    // Midnight on 2 March, while the fixture's clock stands at 10:00 on 10 March. The two differ
    // in day and in time, so the date sent later shows which part came from where.
    entry->setSelectDate(QDateTime(QDate(2026, 3, 2), QTime(0, 0), QTimeZone("Asia/Shanghai")));
    int completions = 0;
    entry->setCompletionBlock([&] { ++completions; });
    QStringList posted;
    QObject observer;
    notify::observe<HomeNeedsRefresh>(&observer, [&] { posted << notify::nameOf<HomeNeedsRefresh>(); });
    notify::observe<DayReportSaved>(&observer, [&] { posted << notify::nameOf<DayReportSaved>(); });
    platform::NavigationController* nav = openStackWith(entry);
    // The form fills its record on a later event loop turn; the rows and their values are read
    // only after that.
    KS_TRY_VERIFY(entry->symptomRecordModel().has_value());
    EXPECT_EQ(entry->sectionCells(2).size(), 5) << "the attack row, three items and the treatment";
    EXPECT_EQ(entry->rowNamed("时间")->valueString(), "10:00");

    // Nothing chosen: nothing is sent.
    entry->addButtonAction(nullptr);
    EXPECT_EQ(test::currentAlertTexts().title, "请填写症状！");
    test::tapAlertButton("确定");

    entry->applySymptomSelection({"喘息", "咳嗽"});
    entry->applyItemChoice(AddSymptomViewController::Item::BreathRate, "轻度加快");
    entry->applyDisposeSelection({"休息"});
    entry->addButtonAction(nullptr);
    KS_TRY_VERIFY(!server().received("PUT /ks-api/asthma/symptom").empty());
    const QJsonObject body = lastBody("PUT /ks-api/asthma/symptom");
    // The codes follow the order of the choice, not of their numbers: "喘息" is N2 and was picked
    // first, "咳嗽" is N1 and came second.
    EXPECT_EQ(body.value("nightOptionList").toArray(), (QJsonArray{"N2", "N1"}));
    EXPECT_EQ(body.value("breathRateSym").toString(), "B3");
    EXPECT_EQ(body.value("disposeOption").toString(), "D3");
    EXPECT_EQ(body.value("date").toString(), "2026-03-02 10:00") << "the plan's day with the form's time";
    EXPECT_EQ(body.value("asthmaPlanDailyDataId").toString(), "day-3");
    // An item left alone is absent from the body, not sent empty. The attack form differs: its
    // untouched items go out with their preset codes.
    EXPECT_FALSE(body.contains("activityLimitSym"));
    // The two observers append to the same list, so one post of each notification brings it to
    // two.
    KS_TRY_VERIFY(posted.size() == 2);

    // "中度": advice with the outpatient button; the entry is taken out from under it.
    KS_TRY_VERIFY(topAdvice(nav) != nullptr);
    HealthAlertViewController* advice = topAdvice(nav);
    EXPECT_EQ(advice->titleString(), "中度");
    EXPECT_EQ(advice->buttonTitleList(), (QStringList{"取消", "问医生", "去医院"}));
    // Right after the push the stack is [opener, entry, advice]; it settles at two once the entry
    // is removed. Without that removal, leaving the advice would land on the form that was just
    // saved.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    EXPECT_EQ(nav->viewControllers().first(), opener);
    EXPECT_EQ(completions, 1);
    // "去医院" opens the outpatient service without a doctor.
    advice->buttonAction(advice->buttons().at(2));
    auto* service = qobject_cast<ServiceDetailViewController*>(nav->topViewController());
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->fromType(), 1);
    EXPECT_TRUE(service->doctorId().isEmpty());
    // Going back from the service must find the advice page still there; only its own cancel
    // button then leads to the opener.
    nav->popViewControllerAnimated(false);
    KS_TRY_VERIFY(nav->topViewController() == advice);
    advice->buttonAction(advice->buttons().at(0));
    KS_TRY_VERIFY(nav->topViewController() == opener);
}

TEST_F(SymptomScreensTest, EditingShowsTheRecordAndDeleteAsksFirst) {
    logIn();
    QString symptomId;
    // Several treatments travel as one string of codes joined by semicolons. "D1;D2" is read back
    // further down as two selected names and shown joined by a comma.
    symptoms::service::saveSymptom(QJsonObject{{"date", "2026-03-10 07:40"}, {"nightOptionList", QJsonArray{"N2"}},
                                      {"activityLimitSym", "A3"}, {"disposeOption", "D1;D2"}, {"incentiveInfoList", QJsonArray{}}},
                          "添加/修改症状", nullptr, nullptr);
    // The save is given no callbacks, so the recorded request is the sign that it got through. The
    // list must be asked for after it, or the new record's id would not be in the reply.
    KS_TRY_VERIFY(!server().received("PUT /ks-api/asthma/symptom").empty());
    bool listed = false;
    symptoms::service::querySymptomList("", "", [&](const std::optional<QList<SymptomRecordModel>>& d) {
        // value_or and value(0) turn a missing or empty list into a default record, so the lookup
        // cannot run past the end; the id would then simply be empty.
        symptomId = d.value_or(QList<SymptomRecordModel>()).value(0).symptomId;
        listed = true;
    }, nullptr);
    KS_TRY_VERIFY(listed);

    auto* entry = new AddSymptomViewController();
    entry->setSymptomId(symptomId);
    int completions = 0;
    entry->setCompletionBlock([&] { ++completions; });
    platform::NavigationController* nav = openStackWith(entry);
    EXPECT_EQ(entry->navigationItem()->title(), "编辑症状");
    KS_TRY_VERIFY(entry->symptomRecordModel().has_value());
    // The time comes from the stored record. A form that started from the clock would show 10:00
    // here.
    EXPECT_EQ(entry->rowNamed("时间")->valueString(), "07:40");
    EXPECT_EQ(entry->timeString(), "2026-03-10 07:40");
    EXPECT_EQ(entry->rowNamed("症状选择")->valueString(), "喘息");
    EXPECT_EQ(entry->rowNamed("行动受限症状")->valueString(), "活动稍受限");
    EXPECT_EQ(entry->rowNamed("处置方式 (多选)")->valueString(), "使用急救药物,就医");
    EXPECT_EQ(entry->form().disposeSelected, (QStringList{"使用急救药物", "就医"}));
    EXPECT_EQ(entry->form().activityLimitSym, "A3");

    entry->deleteAction();
    EXPECT_EQ(test::currentAlertTexts().title, "确定删除？");
    test::tapAlertButton("取消");
    // A request sent by mistake would need some event loop time to reach the server; checking at
    // once could pass too early.
    runEventLoop(20);
    EXPECT_TRUE(server().received("DELETE /ks-api/asthma/symptom").empty()) << "cancelling sends nothing";
    entry->deleteAction();
    test::tapAlertButton("删除");
    KS_TRY_VERIFY(completions == 1);
    // The whole body is compared, so the id must be the only thing sent.
    EXPECT_EQ(lastBody("DELETE /ks-api/asthma/symptom"), (QJsonObject{{"symptomId", symptomId}}));
    KS_TRY_VERIFY(nav->topViewController() == opener);
}

TEST_F(SymptomScreensTest, AttackEntryRefusesNegativeReadingsAndItsAdviceLeadsBack) {
    logIn();
    auto* entry = new AddAcuteAttackViewController();
    entry->setRecoveryPlanStreamFormId("form-1");
    int completions = 0;
    entry->setCompletionBlock([&] { ++completions; });
    platform::NavigationController* nav = openStackWith(entry);
    // Six cells mean the form has been built; the rows and the reading field looked up below exist
    // from then on.
    KS_TRY_VERIFY(entry->cellArray().size() == 6);
    EXPECT_EQ(entry->rowNamed("呼吸频率")->valueLabel()->text(), "正常") << "each item starts on its last option";
    ASSERT_NE(entry->pefField(), nullptr);
    // The minus sign and the letter are dropped while the digits stay, so "-12a" leaves 12, the
    // number found in the body after the save.
    test::typeText(entry->pefField(), "-12a");
    EXPECT_EQ(entry->pefField()->text(), "12");
    // The delegate is asked directly about inserting "-5" as one piece, as a paste would do, and
    // the answer covers the whole text: it is refused, not trimmed to 5.
    EXPECT_FALSE(entry->shouldChangeCharactersInRange(*entry->pefField(), 0, 0, "-5"));

    // No treatment: the check stops the save.
    entry->doneAction(nullptr);
    EXPECT_EQ(test::currentAlertTexts().title, "请选择处置方式");
    test::tapAlertButton("确定");
    EXPECT_TRUE(server().received("PUT /ks-api/seizure").empty());

    entry->applyMeasureSelection({"休息"});
    entry->applyItemChoice("呼吸频率", "明显加快");
    entry->doneAction(nullptr);
    KS_TRY_VERIFY(!server().received("PUT /ks-api/seizure").empty());
    const QJsonObject body = lastBody("PUT /ks-api/seizure");
    // A new attack has no id yet, and the key is left out instead of being sent empty.
    EXPECT_FALSE(body.contains("seizureId"));
    EXPECT_EQ(body.value("pef").toInteger(), 12);
    EXPECT_EQ(body.value("breathRateSym").toString(), "B2");
    // Activity and emotion were not touched. Their codes A4 and E4 come from the preset last
    // options, while the breathing item above was changed to B2.
    EXPECT_EQ(body.value("activityLimitSym").toString(), "A4");
    EXPECT_EQ(body.value("emotionSym").toString(), "E4");
    EXPECT_EQ(body.value("disposeOption").toString(), "D3");

    KS_TRY_VERIFY(topAdvice(nav) != nullptr);
    HealthAlertViewController* advice = topAdvice(nav);
    EXPECT_EQ(advice->titleString(), "重度");
    EXPECT_FALSE(advice->backGestureEnabled());
    ASSERT_FALSE(advice->buttons().isEmpty()) << "the page hides the bar: it needs its own way back";
    // As with symptoms, the entry leaves the stack from under the advice, taking it from three
    // screens to two, so the advice's first button goes straight to the opener.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    EXPECT_EQ(completions, 1);
    advice->buttonAction(advice->buttons().at(0));
    KS_TRY_VERIFY(nav->topViewController() == opener);
}

TEST_F(SymptomScreensTest, AttackLevelControlWithABlockReturnsAndCallsItOnce) {
    logIn();
    auto* entry = new AddAcuteAttackViewController();
    int completions = 0;
    entry->setCompletionBlock([&] { ++completions; });
    platform::NavigationController* nav = openStackWith(entry);
    KS_TRY_VERIFY(entry->cellArray().size() == 6);
    entry->applyMeasureSelection({"休息"});
    // The scripted reply fixes the level, so the outcome does not depend on how the sandbox grades
    // the readings. With "控制" and a completion block set, the form returns to its opener with no
    // advice page.
    server().script("PUT /ks-api/seizure", sandbox::Reply::ok(QJsonObject{{"level", "控制"}}));
    entry->doneAction(nullptr);
    KS_TRY_VERIFY(nav->topViewController() == opener);
    // The extra time lets a second call of the block show up, which the wait for the opener alone
    // could miss.
    runEventLoop(50);
    EXPECT_EQ(completions, 1);
}

TEST_F(SymptomScreensTest, PastPlanDayAttacksStayOutOfTodaysCacheAndCountFromTheServer) {
    const DemoUser u = logIn();
    HealthAcuteAttackModel cached;
    cached.seizureId = "old";
    cached.date = "08:00";
    bool stored = false;
    // Two rows are cached under the fixed clock's day, while the server will list one. The
    // different counts tell which source the screen used: 2 would be the cache, 1 the reply.
    symptomcache::replaceAttacks(u.userId, {cached, cached}, "2026-03-10", [&] { stored = true; });
    KS_TRY_VERIFY(stored);
    server().script("GET /ks-api/seizure/list",
                    sandbox::Reply::ok(QJsonArray{QJsonObject{{"seizureId", "9"}, {"date", "21:00"}, {"level", "中度"}, {"pef", 0}}}));
    // The history nests attacks inside days: the outer date is the day, the inner date only a
    // time. The record on screen has to combine the two.
    server().script("GET /ks-api/seizure/records/list", sandbox::Reply::ok(QJsonArray{
        QJsonObject{{"date", "2026-03-01"}, {"emergencyRecordList", QJsonArray{QJsonObject{
            {"seizureId", "9"}, {"date", "21:00"}, {"level", "中度"}, {"pef", 0}, {"breathRateSymOption", "明显加快"},
            {"symptomOptionSize", 2}, {"disposeOption", "休息"}}}}}}));

    auto* screen = new AcuteAttackRecordViewController();
    screen->setRecoveryPlanStreamFormId("form-1");
    screen->setAsthmaPlanDailyDataId("day-1");
    // Starts at -1 so that a block that was not called can be told from one called with a count of
    // 0.
    qint64 counted = -1;
    screen->setKQCompletionIntegerBlock([&](qint64 n) { counted = n; });
    platform::NavigationController* nav = openStackWith(screen);
    EXPECT_EQ(screen->segmentView()->titleArray().first(), "当日记录");
    // Checked before the reply is waited for, because cached rows would be visible in exactly this
    // gap.
    EXPECT_TRUE(screen->acuteAttackModelList().isEmpty()) << "today's cached attacks are not the plan day's";
    KS_TRY_VERIFY(screen->acuteAttackModelList().size() == 1);
    const auto rows = screen->sectionCells(0);
    ASSERT_EQ(rows.size(), 5) << "time, reading, attack symptoms, treatment, edit (no breathing text)";
    // A reading of 0 is still shown as a value, not treated as absent.
    EXPECT_EQ(qobject_cast<HealthMedicineCell*>(rows.at(1))->valueLabel()->text(), "0L/min");
    EXPECT_EQ(qobject_cast<HealthMedicineCell*>(rows.at(2))->nameLabel()->text(), "发作症状（多选）");

    // The history lays out attack records.
    KS_TRY_VERIFY(screen->historyHistory().size() == 1);
    // The cell is requested directly instead of through the table's layout, so the test holds it
    // and deletes it when done.
    auto* cell = qobject_cast<AcuteAttackRecordTableViewCell*>(
        screen->cellForRow(*screen->historyTableView(), platform::IndexPath{0, 0}));
    ASSERT_NE(cell, nullptr);
    // The day was taken from the enclosing history entry and written into the record, whose own
    // date holds just "21:00".
    EXPECT_EQ(cell->healthAcuteAttackModel().history_date, "2026-03-01");
    EXPECT_EQ(cell->timeLabel()->text(), "21:00");
    EXPECT_EQ(cell->symptomLabel()->text(), "峰值仪数据：0L/min");
    EXPECT_EQ(cell->levelLabel()->text(), "中度");
    EXPECT_EQ(cell->breathRateSymOptionLabel()->text(), "呼吸频率：明显加快");
    EXPECT_EQ(cell->activityLimitSymOptionLabel()->text(), "发作症状（多选）：2");
    EXPECT_GT(screen->heightForRow(*screen->historyTableView(), {0, 0}), 44);
    delete cell;

    // Leaving reports the count in two ways, through the block and through the signal. The spy
    // must be connected before goBack, or it would miss the emission.
    QSignalSpy countSpy(screen, &AcuteAttackRecordViewController::kqCompletionInteger);
    screen->goBack();
    EXPECT_EQ(counted, 1);
    ASSERT_EQ(countSpy.count(), 1);
    EXPECT_EQ(countSpy.at(0).at(0).toLongLong(), 1);
    KS_TRY_VERIFY(nav->topViewController() == opener);
    // Gives a late cache write time to land. If the plan day's reply were stored under today, the
    // two old rows would become one with id "9".
    runEventLoop(50);
    const auto today = symptomcache::attacks(u.userId, "2026-03-10");
    ASSERT_EQ(today.size(), 2) << "the plan day's reply is not cached under today";
    EXPECT_EQ(today.first().seizureId, "old");
}

TEST_F(SymptomScreensTest, TodaysSymptomsAreCachedPerUserAndAPlanDayLeavesThemAlone) {
    const DemoUser u = logIn();
    SymptomRecordModel old;
    old.symptomId = "yesterday";
    SymptomRecordModel theirs;
    theirs.symptomId = "theirs";
    bool stored = false;
    symptomcache::replaceDayRecords(u.userId, {old}, "2026-03-09");
    // The same day under another user's id: a cache keyed by the day alone would hand this row to
    // the logged-in user below.
    symptomcache::replaceDayRecords("someone-else", {theirs}, "2026-03-10", [&] { stored = true; });
    KS_TRY_VERIFY(stored);
    // The flag reports the second write only; the extra run gives the first one, which has no
    // callback, time to finish too.
    runEventLoop(50);
    EXPECT_TRUE(symptomcache::dayRecords(u.userId, "2026-03-10").isEmpty()) << "yesterday's rows are not today's";

    bool saved = false;
    // The treatment is empty and gets no row on the screen. The incentive list is empty as well,
    // which leaves the cold flag as the only cause given.
    symptoms::service::saveSymptom(QJsonObject{{"date", "2026-03-10 08:15"}, {"nightOptionList", QJsonArray{"N1", "N3"}},
                                      {"disposeOption", ""}, {"cold", 1}, {"incentiveInfoList", QJsonArray{}}},
                          "添加/修改症状", [&](const SymptomSaveResult&) { saved = true; }, nullptr);
    KS_TRY_VERIFY(saved);

    auto* today = new TodaySymptomViewController();
    openStackWith(today);
    KS_TRY_VERIFY(today->symptomArray().size() == 1);
    const auto rows = today->sectionCells(0);
    ASSERT_EQ(rows.size(), 5) << "time, symptoms, cause, cause text, edit";
    EXPECT_EQ(qobject_cast<SymptomTableViewCell*>(rows.at(0))->nameString(), "08:15");
    EXPECT_EQ(qobject_cast<SymptomTableViewCell*>(rows.at(1))->valueString(), "咳嗽,胸闷");
    KS_TRY_VERIFY(symptomcache::dayRecords(u.userId, "2026-03-10").size() == 1);
    // Storing today's rows also clears this user's rows of the day before, so the cache holds one
    // day per user; the other user's row stays.
    EXPECT_TRUE(symptomcache::dayRecords(u.userId, "2026-03-09").isEmpty());
    EXPECT_EQ(symptomcache::dayRecords("someone-else", "2026-03-10").size(), 1);

    // This plan day has no records, so its reply is empty. That makes it a strict check: storing
    // it as today's list would wipe the row cached above.
    auto* planDay = new TodaySymptomViewController();
    planDay->setAsthmaPlanDailyDataId("day-x");
    test::openInNavigation(planDay);
    KS_TRY_VERIFY(planDay->isEmptyViewShown());
    EXPECT_EQ(server().received("GET /ks-api/asthma/symptom/list").back().query.queryItemValue("asthmaPlanDailyDataId"), "day-x");
    runEventLoop(50);
    EXPECT_EQ(symptomcache::dayRecords(u.userId, "2026-03-10").size(), 1);
}

TEST_F(SymptomScreensTest, HistoryPagesByDayAndAFailedPageDoesNotMoveOn) {
    const DemoUser u = logIn();
    QStringList asked;
    int failures = 0;
    // The handler stands in for the endpoint and notes the date of each request, so the test can
    // check which pages were asked for and in what order.
    server().script("GET /ks-api/asthma/symptom/records/list", [&](const sandbox::Request& req, sandbox::Context&) {
        const QString date = req.json().value("date").toString();
        asked << date;
        auto day = [](const QString& d) {
            return QJsonObject{{"date", d}, {"dailyAsthmaSymptomList", QJsonArray{QJsonObject{{"symptomId", d}, {"time", "09:00"}}}}};
        };
        if (date == "2026-03-10")
            return sandbox::Reply::ok(QJsonObject{{"symptomRecordsVOs", QJsonArray{day("2026-03-10"), day("2026-03-01")}}, {"hasMore", true}});
        // The counter moves only for this date, because && stops at the first false part. The
        // first request for 28 February sees 0 and fails; the second sees 1 and falls through to
        // the good reply.
        if (date == "2026-02-28" && failures++ == 0) return sandbox::Reply::fail("-500", "busy");
        return sandbox::Reply::ok(QJsonObject{{"symptomRecordsVOs", QJsonArray{day("2016-02-20")}}, {"hasMore", false}});
    });
    auto* history = new SymptomHistoryViewController();
    history->setRecoveryPlanStreamFormId("form-1");
    openStackWith(history);
    KS_TRY_VERIFY(history->symptomHistoryArray().size() == 2);
    EXPECT_FALSE(history->loadMoreFooter()->isFooterHidden());
    // The header is built for this direct call and stays with the caller, hence the delete below.
    auto* header = history->viewForHeader(*history->tableView(), 0);
    ASSERT_NE(header, nullptr);
    delete header;

    history->refreshFooter();
    waitUntil([&] { return asked.size() >= 2; });
    ASSERT_EQ(asked.size(), 2) << asked.join(",").toStdString();
    KS_TRY_VERIFY(!test::hudText().isEmpty());   // the failure is shown
    EXPECT_EQ(history->symptomHistoryArray().size(), 2);
    // Lets the failed load finish before the next pull, so that the second refresh starts a new
    // request.
    runEventLoop(20);
    history->refreshFooter();
    KS_TRY_VERIFY(history->symptomHistoryArray().size() == 3);
    // The next page starts on the day before the oldest one shown: after 1 March comes 28
    // February. Its failure leaves that date in place, so the retry repeats it and skips no days.
    EXPECT_EQ(asked, (QStringList{"2026-03-10", "2026-02-28", "2026-02-28"})) << "the failed page is asked again";
    EXPECT_TRUE(history->loadMoreFooter()->isFooterHidden());
    // Only the first page is stored.
    KS_TRY_VERIFY(symptomcache::history(u.userId).size() == 2);
}

TEST_F(SymptomScreensTest, TriggerListSaveCompletesTheTaskAndLeavesAFreshDayScreenOverTheFirst) {
    logIn();
    auto* triggers = new AsthmaTriggersViewController();
    triggers->setRecoveryPlanStreamFormId("form-1");
    triggers->setActionId("act-8");
    int done = 0;
    triggers->setCompleteBlock([&] { ++done; });
    platform::NavigationController* nav = openStackWith(triggers);
    // No personal list yet: the catalogue and the add chip.
    KS_TRY_VERIFY(triggers->isFirstTime() && triggers->factorViewList().size() == 6);
    triggers->factorViewList().at(0)->tap();
    // The own trigger goes in before the add chip. Five catalogue chips hold indexes 0 to 4, so it
    // lands at 5 and the add chip moves to 6.
    triggers->addOwnTrigger("猫");
    ASSERT_EQ(triggers->factorViewList().size(), 7);
    EXPECT_EQ(triggers->factorViewList().at(5)->title(), "猫") << "just before the add chip";
    triggers->doneAction(nullptr);
    // The stack already holds two screens before the save, so the size alone would pass at once.
    // The second condition makes the wait last until the list form has really been replaced.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2 && nav->topViewController() != triggers);
    const QJsonArray entries = lastBody("PUT /ks-api/asthma/incentive_info/list").value("incentiveInfoList").toArray();
    // The five catalogue entries and the own one are all sent, though only two were picked. Those
    // two carry effectType 0, and they are the two chips the day screen shows next.
    ASSERT_EQ(entries.size(), 6);
    EXPECT_EQ(entries.at(0).toObject().value("effectType").toInteger(), 0);
    EXPECT_EQ(entries.at(5).toObject(), (QJsonObject{{"name", "猫"}, {"effectType", 0}, {"createType", 1}}));
    EXPECT_EQ(done, 1) << "the list save is a save: the opener's block runs";
    EXPECT_EQ(nav->viewControllers().first(), opener);

    // The new day screen has no block of its own: its save pops and completes nothing more.
    auto* day = qobject_cast<AsthmaTriggersViewController*>(nav->topViewController());
    ASSERT_NE(day, nullptr);
    KS_TRY_VERIFY(!day->isFirstTime() && day->factorViewList().size() == 2);
    EXPECT_EQ(day->smokeValueLabel()->text(), "");
    day->applySmoke("1-5支");
    // Index 1 is the own trigger. The day's save sends just its code, "U1", where the list save
    // sent whole entries.
    day->factorViewList().at(1)->tap();
    // The script stays in force until clearScripts, so the failure has to be checked before the
    // second doneAction.
    server().script("PUT /ks-api/asthma/incentive_info", sandbox::Reply::fail("-500", "busy"));
    day->doneAction(nullptr);
    KS_TRY_VERIFY(!test::hudText().isEmpty());   // the failure is shown
    runEventLoop(20);
    EXPECT_EQ(nav->topViewController(), day) << "a failed save stays";
    server().clearScripts();
    day->doneAction(nullptr);
    KS_TRY_VERIFY(nav->topViewController() == opener);
    const QJsonObject body = lastBody("PUT /ks-api/asthma/incentive_info");
    EXPECT_EQ(body.value("incentiveInfoList").toArray(), (QJsonArray{"U1"}));
    EXPECT_EQ(body.value("smoke").toString(), "S1");
    // The id was set on the list form only; finding it here shows that the replacement screen
    // received it.
    EXPECT_EQ(body.value("userActionId").toString(), "act-8");
    EXPECT_EQ(done, 1);
}

// "设置" on the day screen pushes the list form; its save refreshes the day screen below, then a fresh
// day screen replaces both, right over the stack's first screen (also when the stack held only two).
TEST_F(SymptomScreensTest, TriggerSettingsSaveReplacesTheScreensAboveTheFirst) {
    logIn();
    // A personal list exists (set up as on a first visit).
    auto* first = new AsthmaTriggersViewController();
    first->setRecoveryPlanStreamFormId("form-1");
    platform::NavigationController* nav = openStackWith(first);
    KS_TRY_VERIFY(first->isFirstTime() && first->factorViewList().size() == 6);
    first->factorViewList().at(0)->tap();
    first->doneAction(nullptr);
    // As before, both conditions are needed, since the stack has two screens before and after the
    // replacement. One picked trigger then gives the day screen a single chip.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2 && nav->topViewController() != first);
    auto* day = qobject_cast<AsthmaTriggersViewController*>(nav->topViewController());
    ASSERT_NE(day, nullptr);
    KS_TRY_VERIFY(!day->isFirstTime() && day->factorViewList().size() == 1);

    // The bar button is found by its text and tapped, so the screen's own handler builds the edit
    // form. The stack becomes [opener, day, edit].
    ASSERT_TRUE(test::tap(test::findWidget(nav->view(), "设置")));
    KS_TRY_VERIFY(nav->viewControllers().size() == 3);
    auto* edit = qobject_cast<AsthmaTriggersViewController*>(nav->topViewController());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isSetAsthmaTriggers());
    // The edit form offers the whole catalogue plus the add chip, six in all, even though the
    // personal list holds a single trigger.
    KS_TRY_VERIFY(edit->isFirstTime() && edit->factorViewList().size() == 6);
    // The day screen has already read its data once. Clearing the log means that a GET seen after
    // the save must be a new one.
    server().clearReceived();
    edit->doneAction(nullptr);
    // The day screen below read its day again (the edit screen's block), and a new day screen is on top.
    KS_TRY_VERIFY(!server().received("GET /ks-api/asthma/incentive_info").empty());
    // Three screens shrink to two: day and edit both go, and one new day screen takes their place
    // over the opener.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2);
    EXPECT_EQ(nav->viewControllers().first(), opener);
    auto* fresh = qobject_cast<AsthmaTriggersViewController*>(nav->topViewController());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, day);
    EXPECT_NE(fresh, edit);
    EXPECT_FALSE(fresh->isSetAsthmaTriggers());
}

} // namespace
