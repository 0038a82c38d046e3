// The plan editor (dose rows, frequency rows, saving a new and a stored plan) and the plan list
// (reminder switch, deletion) against the sandbox.
#include "medicine_fixture.h"

#include "medicine/FirstAddMedicineViewController.h"
#include "ui/lists/HealthMedicineCell.h"
#include "medicine/MedicineCache.h"
#include "medicine/MedicineFormCells.h"
#include "medicine/TakeMedicinePlanViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "ui/buttons/BlockButton.h"
#include "ui/pickers/KQPickerView.h"
#include "ui/theme/BottomButtonView.h"

#include <QApplication>

namespace {

// Drives the plan editor and the plan list against the sandbox server and checks both sides of
// each step: what the widgets show and which requests were sent. A test that opens a screen logs
// in, scripts server replies where it needs particular ones, opens the screen in a navigation
// controller, then acts through the screen's methods or buttons. Results that depend on a reply
// are awaited with KS_TRY_VERIFY before they are read. The helpers work on the editor's dose rows,
// its add button and its done button, so the tests meet the same rows and order that a user would.
class MedicinePlanScreensTest : public MedicineTest {
protected:
    // Takes the times from the button titles, top row first, so a comparison checks both the text
    // shown and the order of the rows.
    static QStringList doseTimes(FirstAddMedicineViewController* editor) {
        QStringList out;
        for (auto* row : editor->doseRows()) out << row->timeButton()->title();
        return out;
    }
    // Calls the button's action block directly with the button as its argument. ASSERT_NE needs a
    // void function and on failure leaves only this helper, so the calling test goes on.
    static void tapAddDose(FirstAddMedicineViewController* editor) {
        auto* add = editor->getMedicineCellByName(QStringLiteral("用药计划"))->findChild<BlockButton*>(QStringLiteral("addDoseButton"));
        ASSERT_NE(add, nullptr);
        add->actionBlock()(add);
    }
    // Searches all widgets of the application, because the editor offers no accessor used here for
    // its picker. A hidden picker does not count; the result is nullptr while none is visible, so
    // callers wait for it.
    static KQPickerView* shownAmountPicker() {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<KQPickerView*>(w); p && p->isVisible()) return p;
        return nullptr;
    }
    static void tapDone(FirstAddMedicineViewController* editor) {
        auto* b = editor->bottomBar()->doneButton();
        b->click();
    }
};

// The names are plain strings, so renaming a class or dropping its registration fails here.
// EXPECT_TRUE lets the loop go on, and the streamed name tells which entry is absent.
TEST_F(MedicinePlanScreensTest, ScreensAreRegisteredByClassName) {
    for (const char* name : {"FirstAddMedicineViewController", "TakeMedicinePlanViewController", "TakeMedicineRecordViewController",
                             "AddMedicineViewController", "TakeMedicineHistoryViewController", "MedicineRecordViewController",
                             "CommonUseMedicineViewController", "DrugHistoryViewController", "DrugHistoryAddViewController"})
        EXPECT_TRUE(platform::ScreenRegistry::shared().contains(QString::fromLatin1(name))) << name;
}

TEST_F(MedicinePlanScreensTest, NewPlanDoseRowsFrequencyAndSave) {
    logIn();
    auto* editor = new FirstAddMedicineViewController();
    editor->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    test::openInNavigation(editor);
    EXPECT_TRUE(editor->doseRows().isEmpty());

    // 08:00, then 18:00 below it, then 12:30 between them, and another 12:30 directly above 18:00.
    const std::vector<QStringList> expected{{"08:00"}, {"08:00", "18:00"}, {"08:00", "12:30", "18:00"},
                                            {"08:00", "12:30", "12:30", "18:00"}};
    // One tap for each expected list, so every pass starts from the rows left by the passes before
    // it. Comparing the whole list catches a row put in the wrong place as well as a wrong time.
    for (const QStringList& times : expected) {
        tapAddDose(editor);
        EXPECT_EQ(doseTimes(editor), times);
    }
    // A new row's title and the values it will send must agree: "1粒" on the button, 1 and "粒" in
    // the fields.
    for (auto* row : editor->doseRows()) {
        EXPECT_EQ(row->doseButton()->title(), QStringLiteral("1粒"));
        EXPECT_EQ(row->medicineNum, 1);
        EXPECT_EQ(row->medicineUnit, QStringLiteral("粒"));
    }
    // The dose rows sit between the dose heading and the start date.
    const auto cells = editor->cellArray();
    // Six cells stand above the start date, four of them the dose rows just added. A different
    // number of taps above moves this index.
    EXPECT_EQ(cells.indexOf(editor->getMedicineCellByName(QStringLiteral("开始提醒日期"))), 6);
    editor->chooseDose(editor->doseRows().at(1), QStringLiteral("0.25"), QStringLiteral("喷"));

    // Frequency: a gap, then on-and-off leaves one detail row showing both counts at 1.
    editor->chooseFrequency(1);
    // Chosen straight after another frequency, so the detail row has to change its kind: the gap's
    // button is gone and the two on-and-off buttons are there.
    editor->chooseFrequency(2);
    auto* detail = editor->frequencyCell();
    EXPECT_EQ(editor->cellArray().count(detail), 1);
    EXPECT_EQ(detail->separateButton(), nullptr);
    // Stops the test here if the button is absent, since the next lines dereference it.
    ASSERT_NE(detail->chopEatButton(), nullptr);
    EXPECT_EQ(detail->chopEatButton()->title(), QStringLiteral("吃1天"));
    EXPECT_EQ(detail->chopStopButton()->title(), QStringLiteral("停1天"));
    // The first argument says which count is meant: "吃" ends up in tokenDayNum and "停" in
    // stopDayNum. The values 15 and 3 differ, so a swap would show in the body below.
    editor->chooseDayCount(QStringLiteral("吃"), QStringLiteral("15"));
    editor->chooseDayCount(QStringLiteral("停"), QStringLiteral("3"));

    // No name: nothing is sent.
    tapDone(editor);
    EXPECT_TRUE(hudShowed(QStringLiteral("药品名称不能为空！")));
    EXPECT_EQ(sentCount(QStringLiteral("PUT /ks-api/token_medicine/plan")), 0u);

    // Only the name was lacking; the doses and day counts chosen before the refusal must still be
    // there for the second attempt.
    editor->getMedicineCellByName(QStringLiteral("药品名称"))->textField()->setText(QStringLiteral("沙丁胺醇"));
    tapDone(editor);
    KS_TRY_VERIFY(sentCount(QStringLiteral("PUT /ks-api/token_medicine/plan")) == 1);
    const QJsonObject body = lastSent(QStringLiteral("PUT /ks-api/token_medicine/plan"));
    // A new plan leaves the key out altogether; the stored plan further down sends its id under
    // it.
    EXPECT_FALSE(body.contains("medicineInfoId"));
    EXPECT_EQ(body.value("medicineName").toString(), QStringLiteral("沙丁胺醇"));
    // The number sent is not the index passed to chooseFrequency: index 2 above goes out as 3.
    EXPECT_EQ(body.value("frequencyType").toInt(), 3);
    EXPECT_EQ(body.value("tokenDayNum").toInt(), 15);
    EXPECT_EQ(body.value("stopDayNum").toInt(), 3);
    QStringList sentTimes;
    // The two 12:30 rows must both arrive; equal times are not merged.
    for (const QJsonValue& v : body.value("medicineList").toArray()) sentTimes << v.toObject().value("medicineTokenTime").toString();
    EXPECT_EQ(sentTimes, (QStringList{"08:00", "12:30", "12:30", "18:00"})) << "dose-row order";
    // Index 1 is the row changed by chooseDose, the first of the two at 12:30. Its amount goes out
    // both as a number and as text; 0.25 is exact in binary, so comparing doubles with EXPECT_EQ
    // holds.
    const QJsonObject second = body.value("medicineList").toArray().at(1).toObject();
    EXPECT_EQ(second.value("medicineNum").toDouble(), 0.25);
    EXPECT_EQ(second.value("medicineNumString").toString(), QStringLiteral("0.25"));
    EXPECT_EQ(second.value("medicineUnit").toString(), QStringLiteral("喷"));
    // The test chose no start date, so only the format is checked, not a particular day.
    EXPECT_TRUE(QDate::fromString(body.value("planStartTime").toString(), "yyyy-MM-dd").isValid());

    // "每天" removes the detail row and sends no counts.
    editor->chooseFrequency(0);
    // The pointer is only compared, not dereferenced, so the check does not depend on the removed
    // cell still existing.
    EXPECT_FALSE(editor->cellArray().contains(detail));
}

TEST_F(MedicinePlanScreensTest, EmptyPlanIsRefused) {
    logIn();
    auto* editor = new FirstAddMedicineViewController();
    test::openInNavigation(editor);
    // With the name filled in, the empty dose list is what is left to refuse.
    editor->getMedicineCellByName(QStringLiteral("药品名称"))->textField()->setText(QStringLiteral("A"));
    tapDone(editor);
    EXPECT_TRUE(hudShowed(QStringLiteral("用药计划不能为空！")));
    // Lets the event loop run first, so that a request sent late would still be counted.
    runEventLoop(20);
    EXPECT_EQ(sentCount(QStringLiteral("PUT /ks-api/token_medicine/plan")), 0u);
}

TEST_F(MedicinePlanScreensTest, StoredPlanKeepsItsStartDateAndDayCounts) {
    logIn();
    // The dates lie in the past and the counts differ (5 on, 2 off), so a save that fell back on
    // today or swapped the counts would not match.
    server().script(QStringLiteral("GET /ks-api/token_medicine/plan/detail"), sandbox::Reply::ok(QJsonObject{
        {"medicineInfoId", "5"}, {"medicineName", "布地奈德"}, {"frequencyType", 3}, {"stopDayNum", 2}, {"tokenDayNum", 5},
        {"planStartTime", "2020-01-01"}, {"medicineHistory", "2019-12-01"},
        {"medicineList", QJsonArray{QJsonObject{{"medicineTokenTime", "07:30"}, {"medicineNum", 0.5}, {"medicineUnit", "片"}}}}}));
    server().script(QStringLiteral("PUT /ks-api/token_medicine/plan"), sandbox::Reply::ok());
    auto* editor = new FirstAddMedicineViewController();
    editor->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    // The id makes this a stored plan: the editor asks for its detail with this id and the form
    // id.
    editor->setMedicineId(QStringLiteral("5"));
    int completions = 0;
    editor->setCompletionBlock([&] { ++completions; });
    test::openInNavigation(editor);
    // Waits until the detail has filled the editor; before that the row read below does not exist.
    KS_TRY_VERIFY(editor->doseRows().size() == 1 && !editor->serviceDate().isEmpty());
    EXPECT_EQ(lastSent(QStringLiteral("GET /ks-api/token_medicine/plan/detail")),
              (QJsonObject{{"recoveryPlanStreamFormId", "form-1"}, {"medicineInfoId", "5"}}));
    EXPECT_EQ(editor->doseRows().first()->doseButton()->title(), QStringLiteral("0.5片"));
    // The dose's picker opens on the stored amount and unit, not on the lists' first entries.
    editor->doseRows().first()->doseButton()->click();
    KS_TRY_VERIFY(shownAmountPicker() != nullptr);
    EXPECT_EQ(shownAmountPicker()->selectedStrings(), (QStringList{QStringLiteral("0.5"), QStringLiteral("片")}));
    // Closes the picker by its cancel action, so the stored amount goes unchanged into the save
    // checked below.
    shownAmountPicker()->cancleButtonAction();
    EXPECT_EQ(editor->getMedicineCellByName(QStringLiteral("开始提醒日期"))->valueLabel()->text(), QStringLiteral("2020-01-01"));
    ASSERT_NE(editor->frequencyCell()->chopEatButton(), nullptr);
    EXPECT_EQ(editor->frequencyCell()->chopEatButton()->title(), QStringLiteral("吃5天"));
    EXPECT_EQ(editor->frequencyCell()->chopStopButton()->title(), QStringLiteral("停2天"));

    // No value has been edited since loading, so the body must give back what the detail held.
    tapDone(editor);
    KS_TRY_VERIFY(sentCount(QStringLiteral("PUT /ks-api/token_medicine/plan")) == 1);
    const QJsonObject body = lastSent(QStringLiteral("PUT /ks-api/token_medicine/plan"));
    EXPECT_EQ(body.value("medicineInfoId").toString(), QStringLiteral("5"));
    EXPECT_EQ(body.value("planStartTime").toString(), QStringLiteral("2020-01-01"));
    EXPECT_EQ(body.value("medicineHistory").toString(), QStringLiteral("2019-12-01"));
    EXPECT_EQ(body.value("frequencyType").toInt(), 3);
    EXPECT_EQ(body.value("tokenDayNum").toInt(), 5);
    EXPECT_EQ(body.value("stopDayNum").toInt(), 2);
    // Compares the whole object, so an extra key fails too. medicineNumString is not in the
    // scripted detail; "0.5" is derived from the number.
    EXPECT_EQ(body.value("medicineList").toArray().at(0).toObject(),
              (QJsonObject{{"medicineNum", 0.5}, {"medicineNumString", "0.5"}, {"medicineUnit", "片"}, {"medicineTokenTime", "07:30"}}));
    // The completion block runs for the finished save, and exactly once.
    KS_TRY_VERIFY(completions == 1);
}

TEST_F(MedicinePlanScreensTest, ReminderSwitchShowsTheServerStateAfterAFailure) {
    const DemoUser u = logIn();
    // The two flags differ, so the switch shows which entry it follows. The second plan has no
    // doses, which gives a section without dose rows.
    server().script(QStringLiteral("GET /ks-api/token_medicine/plan/list"), sandbox::Reply::ok(QJsonArray{
        QJsonObject{{"medicineInfoId", "1"}, {"medicineName", "A"}, {"medicineFrequency", "每天"}, {"noticeFlag", true},
                    {"medicineList", QJsonArray{QJsonObject{{"medicineTokenTime", "08:00"}, {"medicineNum", 1}, {"medicineUnit", "粒"}}}}},
        QJsonObject{{"medicineInfoId", "2"}, {"medicineName", "B"}, {"medicineFrequency", "隔2天"}, {"noticeFlag", false},
                    {"medicineList", QJsonArray{}}}}));
    auto* list = new TakeMedicinePlanViewController();
    list->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    test::openInNavigation(list);
    // The switch is part of the condition because the checks below dereference it.
    KS_TRY_VERIFY(list->medicinePlanModelList().size() == 2 && list->noticeSwitch());
    // Two plans give two sections, and one more makes three. Once the last plan is deleted the
    // array is empty, not one long.
    EXPECT_EQ(list->sectionArray().size(), 3);
    EXPECT_EQ(list->sectionArray().at(0).size(), 3) << "name, one dose, buttons";
    EXPECT_EQ(list->sectionArray().at(1).size(), 2) << "no dose times: name and buttons";
    EXPECT_TRUE(list->noticeSwitch()->isOn()) << "the first entry's flag";

    // A failed change: the switch shows the server's state again.
    server().script(QStringLiteral("PUT /ks-api/token_medicine/plan/notice"), sandbox::Reply::fail("-400", "bad"));
    // The switch itself is turned off before the handler is called, so finding it on afterwards
    // means that the failure put it back.
    list->noticeSwitch()->setOn(false);
    list->switchAction(false);
    KS_TRY_VERIFY(hudShowed(QStringLiteral("用药提醒修改失败！")));
    // Read without a further wait: the switch has to be back by the time the failure message is
    // shown.
    EXPECT_TRUE(list->noticeSwitch()->isOn());
    EXPECT_EQ(lastSent(QStringLiteral("PUT /ks-api/token_medicine/plan/notice")),
              (QJsonObject{{"noticeFlag", false}, {"recoveryPlanStreamFormId", "form-1"}}));

    // A deleted plan leaves the list and the cache; deleting the last one leaves the empty view.
    KS_TRY_VERIFY(medicinecache::plans(u.userId).size() == 2);
    server().script(QStringLiteral("DELETE /ks-api/token_medicine/plan"), sandbox::Reply::ok());
    // The list and the cache are awaited separately, as the screen's own state does not prove that
    // the stored copy has followed.
    list->deleteEntry(QStringLiteral("1"));
    KS_TRY_VERIFY(list->medicinePlanModelList().size() == 1);
    KS_TRY_VERIFY(medicinecache::plans(u.userId).size() == 1);
    EXPECT_EQ(medicinecache::plans(u.userId).first().medicineInfoId, QStringLiteral("2"));
    list->deleteEntry(QStringLiteral("2"));
    KS_TRY_VERIFY(list->medicinePlanModelList().isEmpty());
    EXPECT_TRUE(list->sectionArray().isEmpty()) << "no switch row either";
    EXPECT_TRUE(list->isEmptyViewShown());
    KS_TRY_VERIFY(medicinecache::plans(u.userId).isEmpty());
}

TEST_F(MedicinePlanScreensTest, PlanSavedOnTheSandboxComesBackInTheList) {
    logIn();
    auto* editor = new FirstAddMedicineViewController();
    editor->setRecoveryPlanStreamFormId(QStringLiteral("form-1"));
    // With this flag a save leads on to the plan list, and the list is given the same flag.
    editor->setFromHomeView(true);
    auto* nav = test::openInNavigation(editor);
    editor->getMedicineCellByName(QStringLiteral("药品名称"))->textField()->setText(QStringLiteral("孟鲁司特"));
    // One dose is needed, since the editor refuses a plan without any.
    tapAddDose(editor);
    tapDone(editor);
    // Saved from the home grid: the plan list comes above the editor and shows the new plan.
    KS_TRY_VERIFY(qobject_cast<TakeMedicinePlanViewController*>(nav->topViewController()));
    auto* list = qobject_cast<TakeMedicinePlanViewController*>(nav->topViewController());
    EXPECT_TRUE(list->fromHomeView());
    // Nothing is scripted in this test: the sandbox keeps the saved plan and serves it to the
    // list.
    KS_TRY_VERIFY(list->medicinePlanModelList().size() == 1);
    EXPECT_EQ(list->medicinePlanModelList().first().medicineName, QStringLiteral("孟鲁司特"));
    // The test chose no frequency, so "每天" is the editor's default carried through the save and
    // back.
    EXPECT_EQ(list->medicinePlanModelList().first().medicineFrequency, QStringLiteral("每天"));
}

} // namespace
