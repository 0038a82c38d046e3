// The cause and questionnaire forms, the container's pages, the entry's return after a controlled
// attack, and the sandbox's grading of saved attacks.
#include "symptoms_fixture.h"

#include "ui/controls/SelectImageLabelView.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "symptoms/AddSymptomViewController.h"
#include "symptoms/AsthmaSymptomViewController.h"
#include "symptoms/SymptomCauseViewController.h"
#include "symptoms/SymptomConfirmViewController.h"
#include "symptoms/SymptomRecordViewController.h"
#include "symptoms/SymptomsService.h"
#include "symptoms/TodaySymptomViewController.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/HealthDestinationCell.h"
#include "ui/navigation/KQSegmentView.h"

#include <optional>

namespace {

class SymptomFormsTest : public SymptomsTest {};

// Builds a cause option whose createType is 1, so a form that resets it to 0 can be told from one
// that leaves it alone.
TargetOptionModel item(const QString& code, const QString& name, bool select) {
    TargetOptionModel o;
    o.code = code;
    o.name = name;
    o.select = select;
    o.createType = 1;   // as an earlier visit left it
    return o;
}

// Follows one visit to the cause form: A comes in chosen, B is tapped, C is typed in, and the
// second yes/no row is switched on. The completion block then has to receive both the structured
// answers and the text composed from them.
TEST_F(SymptomFormsTest, CauseFormWritesItsAnswersAndTheCauseText) {
    SymptomRecordModel r;
    r.incentiveInfoOptionList = {item("I1", "A", true), item("I2", "B", false)};
    r.cold = true;
    auto* form = new SymptomCauseViewController();
    form->setSymptomRecordModel(r);
    std::optional<SymptomRecordModel> result;
    form->setCompletionBlock([&](const SymptomRecordModel& m) { result = m; });
    test::openInNavigation(form);
    ASSERT_EQ(form->factorViewArray().size(), 3) << "the items and the add chip";
    EXPECT_TRUE(form->factorViewArray().at(0)->isSelected()) << "earlier choices keep their marks";
    EXPECT_EQ(form->incentiveArray().at(0).createType, 0) << "items come back as ordinary items";
    // View type 1 marks the add chip, which stays last in the row.
    EXPECT_EQ(form->factorViewArray().last()->viewType(), 1);
    // The first row shows the cold answer, set to true above; the second shows muchExercise, which
    // the model left false.
    EXPECT_EQ(form->selectImageLabelViewArray().at(0)->selectedString(), "是");
    EXPECT_EQ(form->selectImageLabelViewArray().at(1)->selectedString(), "否");

    form->factorViewArray().at(1)->tap();          // B chosen
    form->addOwnItem("C");                          // typed in: chosen, just before the add chip
    // The row is now A, B, C and the add chip, so C sits at index 2 and the chip has moved to
    // index 3.
    ASSERT_EQ(form->factorViewArray().size(), 4);
    EXPECT_EQ(form->factorViewArray().at(2)->title(), "C");
    form->selectImageLabelViewArray().at(1)->tapOption(0);   // heavy exercise
    form->completeAction();
    ASSERT_TRUE(result.has_value());
    // The names are joined by commas and closed with 接触, then come 病毒诱发 for cold and 过量运动 for
    // exercise, parted by slashes. No remark was given, so no slash follows.
    EXPECT_EQ(result->reason, "A,B,C接触/病毒诱发/过量运动");
    EXPECT_TRUE(result->cold);
    EXPECT_TRUE(result->muchExercise);
    ASSERT_EQ(result->incentiveInfoOptionList.size(), 3) << "the add chip never leaves the form";
    // C keeps createType 1 because it was typed in during this visit, unlike A and B, which were
    // reset to 0 on entry.
    EXPECT_EQ(result->incentiveInfoOptionList.at(2).createType, 1);
}

// The symptom choice hands back the starting selection in its order, less what was unchosen, then
// the names chosen in the order of the taps; the back button hands back nothing.
TEST_F(SymptomFormsTest, SymptomChoiceReturnsTheKeptSelectionThenTheNewChoicesInTapOrder) {
    // A plain screen lies under the choice, so the test can see that confirming goes back to it.
    auto* opener = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(opener);
    auto* choice = new SymptomConfirmViewController();
    // This order differs from the list below on purpose of the check: an answer sorted by the list
    // would put 喘息 first, while the kept names must follow this selection.
    choice->setSelectedArray({"咳嗽", "喘息", "胸闷"});
    choice->setSymptomArray({"喘息", "咳嗽", "胸闷", "气短", "夜醒"});
    std::optional<QStringList> answer;
    choice->setCompletionBlock([&](const QStringList& names) { answer = names; });
    nav->pushViewController(choice, false);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == choice && choice->isVisible(); }));
    EXPECT_EQ(choice->navigationItem()->title(), QStringLiteral("症状确认"));
    EXPECT_TRUE(test::visibleTexts(choice->view()).contains(QStringLiteral("症状(可多选)")));
    SelectImageLabelView* band = choice->selectImageLabelView();
    ASSERT_NE(band, nullptr);
    // Option indexes follow setSymptomArray: 0 喘息, 3 气短, 4 夜醒. Index 4 is tapped before 3, so tap
    // order and list order give different answers.
    band->tapOption(4);   // 夜醒
    band->tapOption(0);   // 喘息 unchosen
    band->tapOption(3);   // 气短
    choice->symptomConfirmAction();
    ASSERT_TRUE(answer.has_value());
    // Taking 喘息 out of the start leaves 咳嗽, 胸闷; the new names follow as tapped, 夜醒 and then 气短.
    EXPECT_EQ(*answer, (QStringList{"咳嗽", "胸闷", "夜醒", "气短"}));
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == opener; }));
}

TEST_F(SymptomFormsTest, EntryShowsTheReturnedCauseAndAControlledAttackWithoutABlockOpensTheList) {
    logIn();
    auto* root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    // The middle screen makes the final stack telling: root, middle and entry are three screens,
    // and the list must replace both upper ones, not just the entry.
    auto* middle = new platform::ViewController();
    nav->pushViewController(middle, false);
    auto* entry = new AddSymptomViewController();
    entry->setRecoveryPlanStreamFormId("form-1");
    nav->pushViewController(entry, false);
    // The record is an optional that is filled some time after the entry opens, so the test waits
    // before copying it below.
    KS_TRY_VERIFY(entry->symptomRecordModel().has_value());
    ASSERT_EQ(entry->sectionCells(3).size(), 1);

    SymptomRecordModel withCause = *entry->symptomRecordModel();
    // The stored reason ends in a slash, which the label must drop. A reason also gives section 3
    // its second cell, the one holding reasonText.
    withCause.reason = "花粉接触/";
    entry->applyCause(withCause);
    ASSERT_EQ(entry->sectionCells(3).size(), 2);
    auto* text = entry->sectionCells(3).at(1)->findChild<platform::Label*>("reasonText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "花粉接触");

    // A breath rate makes this an attack. In the rules of symptomOutcome, 控制 leads back only for
    // an attack; symptoms alone get advice.
    entry->applyItemChoice(AddSymptomViewController::Item::BreathRate, "正常");
    entry->resultStep("控制", QString());
    // Two screens remain, root and the symptom list, and the list carries on the plan form id
    // given to the entry.
    KS_TRY_VERIFY(nav->viewControllers().size() == 2 && qobject_cast<SymptomRecordViewController*>(nav->topViewController()));
    EXPECT_EQ(nav->viewControllers().first(), root);
    EXPECT_EQ(nav->topViewController()->property("recoveryPlanStreamFormId").toString(), "form-1");
}

// Compares the two uses of the container. Without a plan day, selecting index 1 creates the
// history page; with a plan day id set, the same call creates nothing and the day page keeps that
// id.
TEST_F(SymptomFormsTest, ContainerShowsTwoPagesTodayAndOnlyTheDayPageForAPlanDay) {
    logIn();
    auto* container = new SymptomRecordViewController();
    test::openInNavigation(container);
    EXPECT_EQ(container->segmentControl()->titleArray(), (QStringList{"今日症状", "症状历史"}));
    ASSERT_NE(container->todaySymptomViewController(), nullptr);
    EXPECT_EQ(container->symptomHistoryViewController(), nullptr) << "made on its first selection";
    container->selectIndex(1);
    EXPECT_NE(container->symptomHistoryViewController(), nullptr);

    auto* planDay = new SymptomRecordViewController();
    planDay->setAsthmaPlanDailyDataId("day-1");
    planDay->setSelectDate(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    test::openInNavigation(planDay);
    EXPECT_EQ(planDay->segmentControl()->date(), QDate(2026, 3, 2));
    planDay->selectIndex(1);
    EXPECT_EQ(planDay->symptomHistoryViewController(), nullptr);
    EXPECT_EQ(planDay->todaySymptomViewController()->asthmaPlanDailyDataId(), "day-1");
}

TEST_F(SymptomFormsTest, QuestionnaireStartsWithTheFirstSingleChoiceAndSendsTheChosenCodes) {
    logIn();
    auto* q = new AsthmaSymptomViewController();
    q->setRecoveryPlanStreamFormId("form-1");
    q->setActionId("act-5");
    // Completions are counted rather than flagged, so a second call before the check would not
    // pass for one.
    int completions = 0;
    q->setCompletionBlock([&] { ++completions; });
    auto* root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    nav->pushViewController(q, false);
    // The four rows appear once the questionnaire has loaded. The result of the wait is not used,
    // because the assertion after it also prints how many detail requests the server received.
    waitUntil([&] { return q->cellArray().size() == 4; });
    ASSERT_EQ(q->cellArray().size(), 4) << server().received("GET /ks-api/asthma/symptom/detail").size();
    // Colours run on across the rows: the first night chip follows the four day chips.
    const QList<QColor> palette = HealthFactorView::healthFactorColorList();
    EXPECT_EQ(q->nightCell()->desList().at(0)->roundViewColor(), palette.at(4));
    // Day symptoms start with nothing chosen, while the single-choice dump row starts on its first
    // option.
    EXPECT_FALSE(q->dayCell()->desList().at(0)->isSelected());
    EXPECT_TRUE(q->dumpCell()->desList().at(0)->isSelected());
    // One answer in the single-choice rows: tapping another moves it, tapping it again keeps it.
    q->dumpCell()->desList().at(2)->tap();
    q->dumpCell()->desList().at(2)->tap();
    EXPECT_FALSE(q->dumpCell()->desList().at(0)->isSelected());
    EXPECT_TRUE(q->dumpCell()->desList().at(2)->isSelected());
    q->nightCell()->desList().at(1)->tap();
    q->doneAction(nullptr);
    KS_TRY_VERIFY(completions == 1);
    // The second night chip gives N2 and the third dump chip F3. G1 was not tapped and comes from
    // the preselected first digestion option; the day row is empty, so its key is missing.
    EXPECT_EQ(lastBody("PUT /ks-api/asthma/symptom"),
              (QJsonObject{{"recoveryPlanStreamFormId", "form-1"}, {"nightOptionList", QJsonArray{"N2"}},
                           {"defecateOption", "F3"}, {"digestionOption", "G1"}, {"userActionId", "act-5"}}));
    KS_TRY_VERIFY(nav->topViewController() == root);
}

TEST_F(SymptomFormsTest, SandboxGradesAttacksByTheirMostSevereItem) {
    logIn();
    struct Case { QString breath, activity, dispose; QString level; };
    // The rows show which item decides: B1 gives 危重 although A4 is mild, and B3 alone gives 中度.
    // With B4 and A4 the level is 控制, and adding D3 raises it to 轻度. A treatment without breath or
    // activity gives 注意.
    const std::vector<Case> cases{
        {"B1", "A4", "", "危重"}, {"B4", "A2", "D1", "重度"}, {"B3", "", "", "中度"},
        {"B4", "A4", "D3", "轻度"}, {"B4", "A4", "", "控制"}, {"", "", "D1", "注意"},
    };
    for (const Case& c : cases) {
        // The reading and symptom count stay the same for all cases, so the level can change only
        // with the three codes. Empty codes are left out of the body instead of being sent as
        // empty strings.
        QJsonObject body{{"date", "09:00"}, {"pef", 300}, {"symptomOptionSize", 0}};
        if (!c.breath.isEmpty()) body.insert("breathRateSym", c.breath);
        if (!c.activity.isEmpty()) body.insert("activityLimitSym", c.activity);
        if (!c.dispose.isEmpty()) body.insert("disposeOption", c.dispose);
        // A starting value that neither callback writes lets the wait end on success or failure
        // alike; a failed request then shows as "failed" in the comparison.
        QString level = "unanswered";
        symptoms::service::saveAcuteAttack(body, [&](const SymptomSaveResult& d) { level = d.level; },
                                  [&](const QJsonValue&) { level = "failed"; });
        // Both callbacks write to this turn's level by reference, so the answer has to arrive
        // before the loop goes on.
        KS_TRY_VERIFY(level != "unanswered");
        EXPECT_EQ(level, c.level) << c.breath.toStdString() << c.activity.toStdString() << c.dispose.toStdString();
    }
    // A negative reading is refused.
    QString outcome;
    symptoms::service::saveAcuteAttack(QJsonObject{{"date", "09:00"}, {"pef", -1}}, [&](const SymptomSaveResult&) { outcome = "saved"; },
                              [&](const QJsonValue&) { outcome = "refused"; });
    KS_TRY_VERIFY(!outcome.isEmpty());
    EXPECT_EQ(outcome, "refused");
}

} // namespace
