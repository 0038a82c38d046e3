// The day's doses (sections, take, take back, remove an extra, move a time), the extra-medicine
// entry, the container and its push entry, the history pages and the catalogue's version rule.
#include "medicine_fixture.h"

#include "core/util/KQViewOwners.h"
#include "medicine/AddMedicineViewController.h"
#include "medicine/CommonUseMedicineViewController.h"
#include "ui/lists/HealthMedicineCell.h"
#include "ui/lists/HistoryTableViewCell.h"
#include "medicine/MedicineCache.h"
#include "medicine/MedicineModels.h"
#include "medicine/MedicineRecordViewController.h"
#include "medicine/MedicineService.h"
#include "medicine/TakeMedicineHistoryViewController.h"
#include "medicine/TakeMedicineRecordViewController.h"
#include "core/model/RecordNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "ui/alerts/HealthAlertViewController.h"
#include "ui/buttons/BlockButton.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/pickers/KQPickerView.h"
#include "ui/theme/BottomButtonView.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

// Builds day replies as JSON and uses them to drive the screens that show and change doses: the
// day record, the extra-medicine form, the reminder container, the history and the catalogue. A
// dose's planId names it in later requests, and its type decides which request a tap leads to and
// which label it gets. Most tests script a reply, open the screen, act on a row or button, then
// compare the request body and the state after the reply. The last test scripts nothing and lets
// the sandbox carry one plan from saving through taking to the history.
QJsonObject dose(const char* planId, const char* time, qint64 type = 1, const char* name = "沙丁胺醇") {
    return QJsonObject{{"planId", planId}, {"medicineName", name}, {"medicineNum", 0.5}, {"medicineUnit", "片"},
                       {"medicineTokenTime", time}, {"type", type}};
}
// The group's type chooses the section and is independent of the types of the doses inside: a
// group of type 2 below holds a dose of type 3. The group's own time is left empty.
QJsonObject group(qint64 type, QJsonArray doses) {
    return QJsonObject{{"type", type}, {"medicineTokenTime", ""}, {"medicineList", doses}};
}

class MedicineRecordScreensTest : public MedicineTest {
protected:
    // Gives nullptr when the cell is not a TodayMedicineCell. The tests look a row up again for
    // each action, because a reload may have replaced the cell.
    TodayMedicineCell* row(TakeMedicineRecordViewController* s, int section, int r) {
        return qobject_cast<TodayMedicineCell*>(s->tableView()->cellForRowAtIndexPath({section, r}));
    }
    // Counts the HomeNeedsRefresh notifications since observeHome was called.
    int homeRefreshes = 0;
    // To be called before the actions that are counted; notifications posted earlier are not seen.
    void observeHome() {
        notify::observe<HomeNeedsRefresh>(&observer, [this] { ++homeRefreshes; });
    }
    // The object the observation is registered for; as a fixture member it lives alongside the
    // counter that the lambda changes.
    QObject observer;
};

TEST_F(MedicineRecordScreensTest, DayRecordSectionsAndRowRequests) {
    const DemoUser u = logIn();
    observeHome();
    // Sent out of display order on purpose: group type 0 becomes "未服用", 1 "待服用" and 2 "已服用",
    // whatever the order of arrival. The two groups of type 2 join into one section, while type 5
    // and the empty group add none.
    server().script(QStringLiteral("GET /ks-api/token_medicine/daily/v2"), sandbox::Reply::ok(QJsonArray{
        group(1, QJsonArray{dose("d2", "20:00")}), group(0, QJsonArray{dose("d1", "08:00")}), group(5, QJsonArray{dose("x", "09:00")}),
        group(2, QJsonArray{dose("d3", "07:00", 2)}), group(2, QJsonArray{dose("e4", "10:00", 3, "急救药")}), group(0, QJsonArray{})}));
    for (const char* op : {"PUT /ks-api/token_medicine/daily", "DELETE /ks-api/token_medicine/more", "PUT /ks-api/token_medicine/daily_time"})
        server().script(QString::fromLatin1(op), sandbox::Reply::ok());
    auto* screen = new TakeMedicineRecordViewController();
    screen->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    test::openInNavigation(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("今日用药"));
    // Three sections from six groups; the rows below can be looked up only after this.
    KS_TRY_VERIFY(screen->indexArray().size() == 3);
    EXPECT_EQ(screen->indexArray(), (QStringList{"未服用", "待服用", "已服用"}));
    EXPECT_EQ(screen->haveTokenListArray().size(), 2) << "groups of one kind join; unknown kinds are left out";
    // The other way to open this screen, with a plan day's id, sends that id as a parameter.
    EXPECT_TRUE(lastSent(QStringLiteral("GET /ks-api/token_medicine/daily/v2")).isEmpty()) << "today: no parameters";
    // Today's groups are cached for the user and the day.
    KS_TRY_VERIFY(medicinecache::daily(u.userId, medicinecache::today()).size() == 6);

    // Section 2 holds d3 and then e4, in the order of their groups, so row 1 is the dose of type
    // 3. That type gives the label "紧急", where type 2 gives "已服用".
    TodayMedicineCell* emergency = row(screen, 2, 1);
    ASSERT_NE(emergency, nullptr);
    EXPECT_EQ(emergency->takeMedicineButton()->title(), QStringLiteral("紧急"));
    EXPECT_EQ(emergency->amountString(), QStringLiteral("0.5片"));
    EXPECT_EQ(row(screen, 2, 0)->takeMedicineButton()->title(), QStringLiteral("已服用"));

    // Take a dose.
    screen->notTakeListAction(row(screen, 0, 0));
    KS_TRY_VERIFY(sentCount(QStringLiteral("PUT /ks-api/token_medicine/daily")) == 1);
    // The cell's dose supplies the planId: d1 comes from the group of type 0, which is section 0.
    EXPECT_EQ(lastSent(QStringLiteral("PUT /ks-api/token_medicine/daily")),
              (QJsonObject{{"planId", "d1"}, {"recoveryPlanStreamFormId", "form-1"}, {"token", true}}));
    // A successful change both notifies the home screen and loads the day again, hence the second
    // GET. The scripted day stays the same, so after each reload d1, d2, d3 and e4 are found at
    // the same rows as before.
    KS_TRY_VERIFY(homeRefreshes == 1 && sentCount(QStringLiteral("GET /ks-api/token_medicine/daily/v2")) == 2);

    // Take a plan dose back: asked first, then "token" false.
    screen->haveTokenListAction(row(screen, 2, 0));
    // The request goes out only after this confirmation.
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("确定")));
    KS_TRY_VERIFY(sentCount(QStringLiteral("PUT /ks-api/token_medicine/daily")) == 2);
    EXPECT_EQ(lastSent(QStringLiteral("PUT /ks-api/token_medicine/daily")),
              (QJsonObject{{"planId", "d3"}, {"recoveryPlanStreamFormId", "form-1"}, {"token", false}}));

    // An emergency medicine is removed, never marked as not taken; "取消" sends nothing.
    runEventLoop(20);
    // The same method as for d3, but the dose's type leads it to a different request.
    screen->haveTokenListAction(row(screen, 2, 1));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    // The button must be usable again after "取消", or the dose could not be removed at a second
    // try.
    EXPECT_TRUE(row(screen, 2, 1)->takeMedicineButton()->isEnabled());
    screen->haveTokenListAction(row(screen, 2, 1));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("确定")));
    KS_TRY_VERIFY(sentCount(QStringLiteral("DELETE /ks-api/token_medicine/more")) == 1);
    // The id sent is the dose's planId under another key, and the form id is not part of this
    // request.
    EXPECT_EQ(lastSent(QStringLiteral("DELETE /ks-api/token_medicine/more")), (QJsonObject{{"extraTokenMedicineId", "e4"}}));
    // Still the two from taking d1 and taking d3 back, so the removal did not also send a taken
    // state.
    EXPECT_EQ(sentCount(QStringLiteral("PUT /ks-api/token_medicine/daily")), 2u);

    // Move a dose time through the picker.
    runEventLoop(20);
    TodayMedicineCell* pending = row(screen, 1, 0);
    screen->editMedicineTime(pending);
    // The button stays disabled while its picker is open.
    EXPECT_FALSE(pending->editTimeButton()->isEnabled());
    ActionSheetDatePicker* picker = ActionSheetDatePicker::current();
    ASSERT_NE(picker, nullptr);
    // The picker opens on the dose's own time, 20:00. The value is converted to the application
    // clock's time zone first, so the check does not depend on the zone of the machine.
    EXPECT_EQ(picker->datePicker()->date().toTimeZone(platform::Clock::timeZone()).time(), QTime(20, 0));
    // Only the time matters: the year 2000 does not reach the request, which carries just "09:15".
    picker->datePicker()->setDate(QDateTime(QDate(2000, 1, 1), QTime(9, 15), platform::Clock::timeZone()));
    picker->doneAction();
    KS_TRY_VERIFY(sentCount(QStringLiteral("PUT /ks-api/token_medicine/daily_time")) == 1);
    // The type sent is the dose's own, 1 for d2, and its planId goes out as dailyTokenMedicineId.
    EXPECT_EQ(lastSent(QStringLiteral("PUT /ks-api/token_medicine/daily_time")),
              (QJsonObject{{"dailyTokenMedicineId", "d2"}, {"tokenTime", "09:15"}, {"type", 1}}));
    // One for each successful change: take, take back, remove and move make four. The cancelled
    // removal adds none.
    KS_TRY_VERIFY(homeRefreshes == 4);
}

TEST_F(MedicineRecordScreensTest, FailedTakeKeepsTheListAndEnablesTheButton) {
    logIn();
    server().script(QStringLiteral("GET /ks-api/token_medicine/daily/v2"),
                    sandbox::Reply::ok(QJsonArray{group(1, QJsonArray{dose("d2", "20:00")})}));
    server().script(QStringLiteral("PUT /ks-api/token_medicine/daily"), sandbox::Reply::fail("-400", "bad"));
    auto* screen = new TakeMedicineRecordViewController();
    // The plan day's id changes three things checked here: the title, the request's parameter and
    // whether the day is cached.
    screen->setAsthmaPlanDailyDataId(QStringLiteral("2024-05-01"));
    test::openInNavigation(screen);
    EXPECT_EQ(screen->title(), QStringLiteral("当日用药"));
    // A group of type 1 fills this list. It is the only group, and sections without doses are left
    // out, so the dose is at section 0 here, not at section 1 as in the full day above.
    KS_TRY_VERIFY(screen->haventTokenListArray().size() == 1);
    EXPECT_EQ(lastSent(QStringLiteral("GET /ks-api/token_medicine/daily/v2")), (QJsonObject{{"asthmaPlanDailyDataId", "2024-05-01"}}));
    screen->haventTokenListAction(row(screen, 0, 0));
    KS_TRY_VERIFY(hudShowed(QStringLiteral("提交失败！请稍后重试")));
    // The button is enabled again so that the dose can be tried once more.
    EXPECT_TRUE(row(screen, 0, 0)->takeMedicineButton()->isEnabled());
    EXPECT_EQ(sentCount(QStringLiteral("GET /ks-api/token_medicine/daily/v2")), 1u) << "no reload after a failure";
    // Asked under today's key, where the doses of 2024-05-01 would otherwise pass for those of
    // today.
    EXPECT_TRUE(medicinecache::daily(KQUtils::currentUserId(), medicinecache::today()).isEmpty()) << "a plan day is never cached";
}

TEST_F(MedicineRecordScreensTest, ExtraMedicineAmountIsSentAsChosen) {
    logIn();
    auto* form = new AddMedicineViewController();
    int completions = 0;
    form->setCompletionBlock([&] { ++completions; });
    test::openInNavigation(form);
    // The title of a form that was given neither a record nor the history flag.
    EXPECT_EQ(form->title(), QStringLiteral("添加紧急用药"));
    form->chooseDose(QStringLiteral("0.1"), QStringLiteral("喷"));
    // This reason decides the type that is sent; see the check of type 4 below.
    form->chooseReason(QStringLiteral("其他"));
    // The first tap comes with no name, so the form must refuse it while keeping the amount and
    // reason already chosen.
    form->bottomBar()->doneButton()->click();
    EXPECT_TRUE(hudShowed(QStringLiteral("请填写药品名称！")));
    form->getMedicineCellWithName(QStringLiteral("药品名称"))->textField()->setText(QStringLiteral("沙丁胺醇"));
    form->bottomBar()->doneButton()->click();
    KS_TRY_VERIFY(completions == 1);
    // The raw text is needed as well as the parsed number. Held in single precision and widened
    // again, 0.1 would be written as 0.10000000149011612. A comma or a closing brace may follow
    // the number, depending on the order of the keys.
    const auto sent = server().received(QStringLiteral("POST /ks-api/token_medicine/more"));
    // One request for two taps: the refused one sent nothing.
    ASSERT_EQ(sent.size(), 1u);
    // The decimal the user chose, not its single-precision neighbour.
    EXPECT_TRUE(sent.back().body.contains("\"medicineNum\":0.1,") || sent.back().body.contains("\"medicineNum\":0.1}"))
        << sent.back().body.toStdString();
    const QJsonObject body = sent.back().json();
    EXPECT_EQ(body.value("medicineNum").toDouble(), 0.1);
    // The reason "其他" gives type 4. A form left on its default reason sends 3, as
    // EmergencyMedicineLeadsToTheAdvice shows.
    EXPECT_EQ(body.value("type").toInt(), 4);
    EXPECT_EQ(body.value("reason").toString(), QStringLiteral("其他"));
    EXPECT_EQ(body.value("medicineUnit").toString(), QStringLiteral("喷"));
    EXPECT_FALSE(body.contains("medicineTokenDate"));
    KS_TRY_VERIFY(hudShowed(QStringLiteral("添加成功")));
}

// The amount picker opens on the first amount and unit each time, not on what the row shows.
TEST_F(MedicineRecordScreensTest, ExtraMedicineAmountPickerOpensOnTheFirstRows) {
    logIn();
    auto* form = new AddMedicineViewController();
    test::openInNavigation(form);
    HealthMedicineCell* amount = form->getMedicineCellWithName(QStringLiteral("用药数量"));
    ASSERT_NE(amount, nullptr);
    // Only a visible picker counts, so one that was closed in the first pass is not taken for the
    // one opened in the second.
    auto shownPicker = [] () -> KQPickerView* {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<KQPickerView*>(w); p && p->isVisible()) return p;
        return nullptr;
    };
    // This form puts a space between amount and unit, unlike the "0.5片" on the day's rows.
    const QString first = medicine::doseTitles().first() + " " + medicine::unitTitles().first();
    // Two passes, because the second also shows that neither the earlier choice nor the earlier
    // use of the picker is remembered.
    for (const char* chosen : {"2", "0.5"}) {
        form->chooseDose(QString::fromLatin1(chosen), QStringLiteral("喷"));
        // Without this difference the comparison after the tap on done would hold even if the
        // picker had changed nothing.
        ASSERT_NE(amount->valueLabel()->text(), first);
        amount->actionButton()->actionBlock()(amount->actionButton());
        KQPickerView* picker = nullptr;
        // The assignment sits inside the condition, so each new try looks for the picker again and
        // the pointer is set once one is visible.
        KS_TRY_VERIFY((picker = shownPicker()) != nullptr);
        EXPECT_EQ(picker->pickView()->selectedRow(0), 0) << chosen;
        EXPECT_EQ(picker->pickView()->selectedRow(1), 0) << chosen;
        // Confirmed without scrolling, so the rows the picker opened on become the row's new
        // amount.
        ASSERT_TRUE(test::tap(picker->doneButton()));
        EXPECT_EQ(amount->valueLabel()->text(), first);
        // The picker must be gone before the next pass, or the lookup there could find this one.
        KS_TRY_VERIFY(shownPicker() == nullptr);
    }
}

TEST_F(MedicineRecordScreensTest, EmergencyMedicineLeadsToTheAdvice) {
    logIn();
    // A screen below the form, so that the stack shows whether the form has really left it.
    auto* root = new TakeMedicineRecordViewController();
    root->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    auto* nav = test::openInNavigation(root);
    auto* form = new AddMedicineViewController();
    form->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    nav->pushViewController(form, false);
    form->view();
    // No reason is chosen here; the form's default leads to the advice and to type 3.
    form->getMedicineCellWithName(QStringLiteral("药品名称"))->textField()->setText(QStringLiteral("沙丁胺醇"));
    form->bottomBar()->doneButton()->click();
    KS_TRY_VERIFY(qobject_cast<HealthAlertViewController*>(nav->topViewController()));
    // The day record and the advice remain, so going back from the advice does not lead to the
    // filled-in form.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2) << "the form left the stack under the advice";
    EXPECT_EQ(lastSent(QStringLiteral("POST /ks-api/token_medicine/more")).value("type").toInt(), 3);
}

TEST_F(MedicineRecordScreensTest, HistoryEditSendsTimeThenTakenState) {
    logIn();
    server().script(QStringLiteral("PUT /ks-api/token_medicine/daily_time"), sandbox::Reply::ok());
    server().script(QStringLiteral("PUT /ks-api/token_medicine/daily"), sandbox::Reply::ok());
    // A record as a history row holds it. Its planId, time and type must come out again in the two
    // requests below.
    MedicineDetailModel record;
    record.medicineName = QStringLiteral("布地奈德");
    record.setMedicineNum(2);
    record.medicineUnit = QStringLiteral("吸");
    record.medicineTokenTime = QStringLiteral("08:30");
    record.planId = QStringLiteral("p-7");
    record.type = 2;
    auto* form = new AddMedicineViewController();
    form->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    // The flag makes the form an editor of a past record: another title, no reason row, and two
    // changes sent in place of a new extra medicine.
    form->setFromMedicineHistory(true);
    // Opened as the history row opens it: by class name, with the record as JSON.
    form->setProperty("medicineDetailModel", model::toJson(record));
    test::openInNavigation(form);
    EXPECT_EQ(form->title(), QStringLiteral("编辑历史用药"));
    EXPECT_EQ(form->getMedicineCellWithName(QStringLiteral("用药数量"))->valueLabel()->text(), QStringLiteral("2 吸"));
    EXPECT_EQ(form->getMedicineCellWithName(QStringLiteral("用药原因")), nullptr);
    // The record counts as taken (type 2), so this is a change, and it goes out as "token" false.
    form->chooseTaken(QStringLiteral("未服"));
    form->bottomBar()->doneButton()->click();
    // Only the second request is awaited. The time request is read below without a wait of its
    // own, so it has to be sent before this one.
    KS_TRY_VERIFY(sentCount(QStringLiteral("PUT /ks-api/token_medicine/daily")) == 1);
    // The time was not edited, yet it is sent all the same: 08:30 as in the record.
    EXPECT_EQ(lastSent(QStringLiteral("PUT /ks-api/token_medicine/daily_time")),
              (QJsonObject{{"dailyTokenMedicineId", "p-7"}, {"tokenTime", "08:30"}, {"type", 2}}));
    EXPECT_EQ(lastSent(QStringLiteral("PUT /ks-api/token_medicine/daily")),
              (QJsonObject{{"planId", "p-7"}, {"recoveryPlanStreamFormId", "form-1"}, {"token", false}}));
}

TEST_F(MedicineRecordScreensTest, ReminderPushOpensOrReturnsToTheContainer) {
    logIn();
    // The value under "type" is itself JSON in a string, with its own "type" and the form id as
    // "sessionId". It has to be parsed before the reminder can be recognised.
    const QVariantMap payload{{"type", R"({"type":"tokenMedicine","sessionId":"form-7"})"}};
    auto* home = new platform::ViewController();
    auto* nav = test::openInNavigation(home);
    // The handler is given no navigation controller, so this makes sure that the one the
    // application reports is the one watched here.
    ASSERT_EQ(KQUtils::displayedNavigationController(), nav);

    // Not a reminder: nothing happens.
    for (const QVariantMap& other : {QVariantMap{{"type", R"({"type":"IM","sessionId":"1"})"}}, QVariantMap{{"type", "not json"}},
                                     QVariantMap{{"type", 5}}, QVariantMap{}})
        EXPECT_FALSE(MedicineRecordViewController::handleNotification(other, false));
    EXPECT_EQ(nav->viewControllers().size(), 1);

    // The result says whether the payload was a reminder. With false as the second argument the
    // container opens at once; with true a banner comes first.
    ASSERT_TRUE(MedicineRecordViewController::handleNotification(payload, false));
    auto* container = qobject_cast<MedicineRecordViewController*>(nav->topViewController());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->recoveryPlanStreamFormId(), QStringLiteral("form-7"));
    container->view();
    KS_TRY_VERIFY(container->takeMedicineRecordViewController() != nullptr);
    EXPECT_EQ(container->takeMedicineHistoryViewController(), nullptr) << "the history is made on first selection";
    // The count of one is the base for the check further down that returning to the container does
    // not load again.
    KS_TRY_VERIFY(sentCount(QStringLiteral("GET /ks-api/token_medicine/daily/v2")) == 1);

    // On top already: nothing changes, nothing reloads.
    ASSERT_TRUE(MedicineRecordViewController::handleNotification(payload, false));
    // Home and the container: a second reminder does not push a second container.
    EXPECT_EQ(nav->viewControllers().size(), 2);
    // Deeper in the stack: the screens above it close.
    nav->pushViewController(new platform::ViewController(), false);
    ASSERT_TRUE(MedicineRecordViewController::handleNotification(payload, false));
    // Compared with the pointer from the first reminder, so it is the same container and not a new
    // one.
    KS_TRY_VERIFY(nav->topViewController() == container);
    EXPECT_EQ(nav->viewControllers().size(), 2);
    // Gives a late reload the chance to reach the sandbox before the count is read.
    runEventLoop(20);
    EXPECT_EQ(sentCount(QStringLiteral("GET /ks-api/token_medicine/daily/v2")), 1u);

    // In front: a banner first; its tap opens the container.
    nav->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(MedicineRecordViewController::handleNotification(payload, true));
    // The banner alone opens nothing.
    EXPECT_EQ(nav->viewControllers().size(), 1);
    platform::MessageBar* bar = platform::MessageBar::current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->title(), QStringLiteral("用药提醒"));
    EXPECT_EQ(bar->subtitle(), QStringLiteral("该吃药啦！"));
    bar->tap();
    KS_TRY_VERIFY(qobject_cast<MedicineRecordViewController*>(nav->topViewController()));

    // Its button "去吃药" sits inside the bar and does the same: the bar goes, the container opens.
    nav->popToRootViewControllerAnimated(false);
    // The first bar has to be gone, or current() below could still return it.
    KS_TRY_VERIFY(platform::MessageBar::current() == nullptr);
    ASSERT_TRUE(MedicineRecordViewController::handleNotification(payload, true));
    // A QPointer, because the bar may be deleted after the click; the pointer then turns null by
    // itself and the last check can still be made.
    QPointer<platform::MessageBar> shown = platform::MessageBar::current();
    ASSERT_NE(shown, nullptr);
    // Searched below the bar only, so finding it shows that the button belongs to this banner.
    auto* go = shown->findChild<QPushButton*>(QStringLiteral("medicineReminderGoButton"));
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text(), QStringLiteral("去吃药"));
    EXPECT_TRUE(go->isVisible());
    // geometry() is relative to the button's parent and rect() to the bar, so the comparison
    // relies on the bar being the button's direct parent.
    EXPECT_TRUE(shown->rect().contains(go->geometry())) << "the button lies inside the banner";
    // A mouse click through the event system, not a call of the handler, since the bar reacts to
    // taps too.
    QTest::mouseClick(go, Qt::LeftButton);
    KS_TRY_VERIFY(qobject_cast<MedicineRecordViewController*>(nav->topViewController()));
    // Home and one container, though the button lies on a bar that opens the container as well.
    EXPECT_EQ(nav->viewControllers().size(), 2);
    KS_TRY_VERIFY(shown.isNull() || !shown->isVisible());
}

TEST_F(MedicineRecordScreensTest, ReminderAtLaunchOpensOnceTheWindowHasItsScreens) {
    logIn();
    // The starting point of this case: the reminder comes before there is any navigation
    // controller to push on.
    ASSERT_EQ(KQUtils::displayedNavigationController(), nullptr);
    // The reminder is accepted although it cannot be shown yet, and it is kept until a controller
    // appears. The extra "aps" entry does not disturb the recognition.
    ASSERT_TRUE(MedicineRecordViewController::handleNotification(
        QVariantMap{{"aps", QVariantMap{}}, {"type", R"({"type":"tokenMedicine","sessionId":"form-3"})"}}, false));
    auto* nav = test::openInNavigation(new platform::ViewController());
    // No second call of the handler is made; the container opens from the kept reminder, with its
    // form id.
    KS_TRY_VERIFY(qobject_cast<MedicineRecordViewController*>(nav->topViewController()));
    EXPECT_EQ(qobject_cast<MedicineRecordViewController*>(nav->topViewController())->recoveryPlanStreamFormId(), QStringLiteral("form-3"));
}

TEST_F(MedicineRecordScreensTest, PlanDayContainerShowsOnePage) {
    logIn();
    auto* container = new MedicineRecordViewController();
    // Set by name through the property system. A name that matches no declared property would only
    // add a dynamic one, and the plan-day check below would then fail.
    container->setProperty("recoveryPlanStreamFormId", QStringLiteral("form-1"));
    container->setProperty("asthmaPlanDailyDataId", QStringLiteral("2024-05-01"));
    container->setProperty("selectDate", QDateTime(QDate(2024, 5, 1), QTime(9, 0), platform::Clock::timeZone()));
    test::openInNavigation(container);
    EXPECT_TRUE(container->isPlanDayMode());
    // In plan-day mode choosing the second page has no effect, so no history screen is made.
    container->selectIndex(1);
    EXPECT_EQ(container->takeMedicineHistoryViewController(), nullptr);
    KS_TRY_VERIFY(sentCount(QStringLiteral("GET /ks-api/token_medicine/daily/v2")) == 1);
    // The plan day's id is sent alone, although the form id was set as well.
    EXPECT_EQ(lastSent(QStringLiteral("GET /ks-api/token_medicine/daily/v2")), (QJsonObject{{"asthmaPlanDailyDataId", "2024-05-01"}}));
}

TEST_F(MedicineRecordScreensTest, HistoryPagesByDayAndCachesTheFirstPage) {
    const DemoUser u = logIn();
    // Month and day are cut from a full date; one without a day gives an empty title.
    EXPECT_EQ(TakeMedicineHistoryViewController::monthDayTitle(QStringLiteral("2017-03-05")), QStringLiteral("03月05日"));
    EXPECT_EQ(TakeMedicineHistoryViewController::monthDayTitle(QStringLiteral("2017-3")), QString());
    // On a day entry medicineTokenTime holds a date, while on the records inside it holds a time.
    auto day = [](const char* date, QJsonArray records) {
        return QJsonObject{{"medicineTokenTime", date}, {"medicineList", records}};
    };
    // Days come newest first. The oldest here is 2017-03-01, from which the date of the next page
    // is worked out.
    const QJsonObject first{{"hasMore", true}, {"dailyTokenPlanVOs", QJsonArray{
        day("2017-03-05", QJsonArray{dose("a", "08:30", 2), dose("b", "12:00", 1)}), day("2017-03-01", QJsonArray{dose("c", "09:00", 3)})}}};
    // Answers by the date asked for: 2017-02-28 gets the last page and every other date the first.
    // The handler holds `first` by reference, so it must not be called after this test has ended.
    server().script(QStringLiteral("GET /ks-api/token_medicine/records/list"), [&](const sandbox::Request& r, sandbox::Context&) {
        if (r.json().value("date").toString() == QStringLiteral("2017-02-28"))
            return sandbox::Reply::ok(QJsonObject{{"hasMore", false}, {"dailyTokenPlanVOs", QJsonArray{day("2017-02-20", QJsonArray{dose("d", "07:00", 4)})}}});
        return sandbox::Reply::ok(first);
    });
    auto* history = new TakeMedicineHistoryViewController();
    history->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    test::openInNavigation(history);
    KS_TRY_VERIFY(history->medicineHistoryArray().size() == 2);
    // The form id was set, but it is not part of this request.
    EXPECT_EQ(lastSent(QStringLiteral("GET /ks-api/token_medicine/records/list")), (QJsonObject{{"date", history->selectedDate()}}))
        << "the date alone";
    // The reply said hasMore, so the footer for loading more stays visible.
    EXPECT_FALSE(history->loadMoreFooter()->isFooterHidden());
    auto* cell = qobject_cast<HistoryTableViewCell*>(history->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    // Joined from the day entry's date and the record's own time.
    EXPECT_EQ(cell->medicineModel().medicineTokenDateAndTime, QStringLiteral("2017-03-05 08:30"));
    // The reply holds only the number 0.5; the text is derived from it.
    EXPECT_EQ(cell->medicineModel().medicineNumString, QStringLiteral("0.5"));

    history->refreshFooter();
    // The new day is added to the two already there, 2 + 1 = 3.
    KS_TRY_VERIFY(history->medicineHistoryArray().size() == 3);
    // The day before the oldest one shown: 2017-03-01 less one day is 2017-02-28. Asking with
    // 2017-03-01 itself would repeat that day.
    EXPECT_EQ(lastSent(QStringLiteral("GET /ks-api/token_medicine/records/list")), (QJsonObject{{"date", "2017-02-28"}}));
    EXPECT_TRUE(history->loadMoreFooter()->isFooterHidden());
    // Only the first page is cached.
    KS_TRY_VERIFY(medicinecache::history(u.userId).size() == 2);

    // A record's edit button opens the medicine entry on that record, as one of the history.
    cell = qobject_cast<HistoryTableViewCell*>(history->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    platform::NavigationController* nav = history->navigationController();
    ASSERT_TRUE(test::tap(cell->editButton()));
    KS_TRY_VERIFY(qobject_cast<AddMedicineViewController*>(nav->topViewController()) != nullptr);
    auto* entry = qobject_cast<AddMedicineViewController*>(nav->topViewController());
    // The optional must be filled before the lines below dereference it.
    ASSERT_TRUE(entry->medicineDetailModel().has_value());
    // Record "a" is the first of the first day, the one whose button was tapped.
    EXPECT_EQ(entry->medicineDetailModel()->planId, QStringLiteral("a"));
    EXPECT_EQ(entry->medicineDetailModel()->medicineNumString, QStringLiteral("0.5"));
    EXPECT_TRUE(entry->fromMedicineHistory());
    EXPECT_EQ(entry->recoveryPlanStreamFormId(), QStringLiteral("form-1"));
}

TEST_F(MedicineRecordScreensTest, CatalogueIsReplacedOnlyByAnotherVersion) {
    logIn();
    auto* screen = new CommonUseMedicineViewController();
    // Filled by the completion block, so the name checked near the end shows what was handed over.
    MedicineBaseInfoModel chosen;
    screen->setCompletionBlock([&](const MedicineBaseInfoModel& m) { chosen = m; });
    auto* nav = test::openInNavigation(new platform::ViewController());
    nav->pushViewController(screen, false);
    screen->view();
    // A built-in list of groups stands in until a catalogue is there.
    EXPECT_EQ(screen->medicineTypes(), (QStringList{"全部", "口服", "吸入", "雾化"})) << "before any catalogue";
    KS_TRY_VERIFY(screen->tableList().has_value());
    EXPECT_EQ(lastSent(QStringLiteral("GET /ks-api/token_medicine/medicine_base_info/list")), QJsonObject()) << "no version yet";
    EXPECT_EQ(screen->tableList()->version, QStringLiteral("1"));
    EXPECT_EQ(screen->medicineTypes().first(), QStringLiteral("全部"));
    // Group 0 is "全部", which gathers the medicines of the groups behind it.
    EXPECT_EQ(screen->tableArray().size(), 5) << "all medicines of every group";
    ASSERT_TRUE(medicinecache::catalogue().has_value());

    // The same version changes nothing, even with other groups.
    screen->dropDownViewDidSelect(2);
    // The content differs while the version is equal, so an unchanged store shows that the version
    // alone decides.
    const QJsonObject sameVersion{{"version", "1"}, {"medicineBaseInfoList", QJsonArray{QJsonObject{{"type", "X"}}}}};
    // applyReply returns whether the catalogue was replaced.
    EXPECT_FALSE(screen->applyReply(model::fromJson<MedicineBaseInfoWarehouseModel>(sameVersion)));
    EXPECT_EQ(screen->selectedMedicineTypeIndex(), 2);
    EXPECT_EQ(medicinecache::catalogue()->medicineBaseInfoList.size(), 4);

    // Another version replaces the stored row and shows group 0 again; a first group "全部" stays alone.
    const QJsonObject newer{{"version", "2"}, {"medicineBaseInfoList", QJsonArray{
        QJsonObject{{"type", "全部"}, {"medicineBaseInfoList", QJsonArray{QJsonObject{{"medicineName", "Z"}}}}},
        QJsonObject{{"type", "口服"}, {"medicineBaseInfoList", QJsonArray{QJsonObject{{"medicineName", "Z"}}}}}}}};
    // This catalogue brings its own group "全部", so no second one is put in front: two groups give
    // two titles.
    EXPECT_TRUE(screen->applyReply(model::fromJson<MedicineBaseInfoWarehouseModel>(newer)));
    // The index 2 chosen before would lie outside the two new groups, so the selection has to go
    // back to 0.
    EXPECT_EQ(screen->selectedMedicineTypeIndex(), 0);
    EXPECT_EQ(screen->medicineTypes(), (QStringList{"全部", "口服"}));
    EXPECT_EQ(medicinecache::catalogue()->version, QStringLiteral("2"));
    EXPECT_EQ(medicinecache::catalogue()->medicineBaseInfoList.size(), 2);

    // "添加" hands the medicine back, then leaves.
    auto* cell = qobject_cast<CommonUseMedicineTableViewCell*>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    cell->medicineDidSelectAction();
    EXPECT_EQ(chosen.medicineName, QStringLiteral("Z"));
    // Only the pointer is compared, so it does not matter whether the screen still exists.
    KS_TRY_VERIFY(nav->topViewController() != screen);

    // A new screen shows the stored catalogue before the server answers and asks with its version.
    server().script(QStringLiteral("GET /ks-api/token_medicine/medicine_base_info/list"), sandbox::Reply::ok().never());
    auto* again = new CommonUseMedicineViewController();
    nav->pushViewController(again, false);
    again->view();
    // Read without a wait, and the server never answers here, so the stored catalogue is the only
    // possible source.
    EXPECT_EQ(again->tableList()->version, QStringLiteral("2"));
    // "Z" stands in both groups but is shown once: with its own "全部" in the catalogue, the groups
    // are not gathered again.
    EXPECT_EQ(again->tableArray().size(), 1);
    KS_TRY_VERIFY(lastSent(QStringLiteral("GET /ks-api/token_medicine/medicine_base_info/list")) == (QJsonObject{{"version", "2"}}));
}

} // namespace

namespace {

// The sandbox's own answers: a plan saved today yields a dose of today; taking it moves it to the
// taken group and into the history; an extra medicine stands beside it.
TEST_F(MedicineRecordScreensTest, SandboxServesTheDayAndTheHistory) {
    logIn();
    HealthMedicineModel plan;
    plan.medicineName = QStringLiteral("沙丁胺醇");
    // Starting today, the plan yields a dose for the day that the screen shows.
    plan.planStartTime = medicinecache::today();
    plan.frequencyType = 1;
    HealthMedicinePlanModel early;
    // Midnight has passed at whatever hour the test runs, so the dose is among those not taken and
    // not among those still to come.
    early.medicineTokenTime = QStringLiteral("00:00");
    early.setMedicineNum(2);
    early.medicineUnit = QStringLiteral("喷");
    plan.medicineList = {early};
    bool saved = false;
    // The last argument, the failure callback, is left empty; a failed save shows as `saved`
    // staying false.
    medicine::service::savePlan(plan, [&] { saved = true; }, {});
    KS_TRY_VERIFY(saved);

    auto* screen = new TakeMedicineRecordViewController();
    test::openInNavigation(screen);
    KS_TRY_VERIFY(screen->notTakeListArray().size() == 1);
    // A whole amount is written without decimals: 2 gives "2".
    EXPECT_EQ(screen->notTakeListArray().first().medicineNumString, QStringLiteral("2"));
    screen->notTakeListAction(row(screen, 0, 0));
    // Both lists are awaited, since the dose has to leave one and appear in the other after the
    // reload.
    KS_TRY_VERIFY(screen->haveTokenListArray().size() == 1 && screen->notTakeListArray().isEmpty());

    bool added = false;
    // Goes straight to the service, with the reason and type that the form sends for "其他".
    medicine::service::addExtraMedicine(QJsonObject{{"reason", "其他"}, {"type", 4}, {"medicineTokenTime", "00:01"}, {"medicineUnit", "片"},
                                           {"medicineNum", 0.5}, {"medicineName", "氨茶碱"}},
                               [&](const ExtraMedicineResult& d) { added = !d.extraMedicineId.isEmpty(); }, {});
    KS_TRY_VERIFY(added);
    // The screen took no part in adding the medicine, so it is told to load the day again.
    screen->queryData();
    KS_TRY_VERIFY(screen->haveTokenListArray().size() == 2);
    // The extra medicine comes after the plan's dose and keeps its own type.
    EXPECT_EQ(screen->haveTokenListArray().at(1).type, 4);

    std::optional<medicine::service::HistoryPage> history;
    // Asked with today's date, the history includes today itself.
    medicine::service::queryHistory(medicinecache::today(), [&](const medicine::service::HistoryPage& d) { history = d; }, {});
    KS_TRY_VERIFY(history.has_value());
    const auto days = history->days;
    // An ASSERT, because first() on an empty list would be invalid.
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days.first().medicineTokenTime, medicinecache::today());
    ASSERT_EQ(days.first().medicineList.size(), 2);
    // Taking the dose gave it type 2. The extra one stays 4, so both kinds share one day and can
    // still be told apart.
    EXPECT_EQ(days.first().medicineList.first().type, 2);
    EXPECT_EQ(days.first().medicineList.at(1).type, 4);
}

} // namespace
