// The plan rows and the small service screens: progress bars, the test answers, the plan list
// cell and the warnings before buying over a running service.
#include "plan_fixture.h"

#include "pay/AsthmaServiceDetailViewController.h"
#include "pay/RehabilitationDetailViewController.h"
#include "plan/HealthPlanFeedBackTableViewCell.h"
#include "plan/PlanRows.h"
#include "plan/ACTEvaluationViewController.h"
#include "platform/ui/views/Label.h"

#include <QApplication>
#include "ui/pickers/SingleSelectionActionView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

namespace {

// The bar takes finished over planned as a share of the screen width, held between nothing and
// full. A plan count of 0 gives an empty bar whatever was finished, and 5 of 2 stops at the full
// width W. Only the drawing is capped: the model keeps the raw count, so that case still holds 5.
TEST(PlanRows, SummaryBarFollowsTodaysProgress) {
    const double W = kqtheme::screenWidth();
    struct Case { qint64 planNum, finished, add; double width; };
    // The last case starts at 1 of 4 and adds 1, so the bar must be redrawn at 2/4, half the
    // width. The one before it adds 2 to a plan of 0 and must stay empty.
    const Case cases[] = {{0, 3, 0, 0}, {4, 1, 0, W / 4}, {2, 5, 0, W}, {0, 0, 2, 0}, {4, 1, 1, W / 2}};
    for (const Case& c : cases) {
        HealthPlanCell cell;
        HealthPlanModel m;
        m.planNum = c.planNum;
        m.finishPlanNum = c.finished;
        m.planName = QStringLiteral("任意计划");
        cell.setPlanModel(m);
        // Cases with nothing to add skip the call, so they check the width set by the model alone.
        if (c.add) cell.addProgressCount(c.add);
        EXPECT_NEAR(cell.progressWidth(), c.width, 0.01) << c.planNum << "/" << c.finished;
        EXPECT_EQ(cell.planModel().finishPlanNum, c.finished + c.add);
        // The label shows this fixed text, not the plan name given to the model above.
        EXPECT_EQ(cell.nameLabel()->text(), "查看我的哮喘管理");
    }
}

// Fill and marker part ways near the ends. The fill is the progress times the width, capped at the
// width; the marker stays at least 21 from either end. With 325, progress 0.99 fills 321.75 while
// the marker stops at 325 - 21 = 304, and at 0.5 both are 162.5.
TEST(PlanRows, ServiceBarAndRemainingDays) {
    const double w = 325;
    struct Case { double p; double fill, marker; };
    const Case cases[] = {{0, 0, 21}, {0.5, 162.5, 162.5}, {2, 325, 304}, {0.99, 321.75, 304}};
    for (const Case& c : cases) {
        const auto [fill, marker] = AsthmaServiceDetailViewController::barGeometry(c.p, w);
        EXPECT_DOUBLE_EQ(fill, c.fill) << c.p;
        EXPECT_DOUBLE_EQ(marker, c.marker) << c.p;
    }
}

// The total under "pointSum" is not an answer, so a dictionary holding nothing else gives an empty
// list.
TEST(PlanRows, TestAnswersListEveryQuestionButTheScore) {
    ACTEvaluationViewController only;
    only.setActDictionary(QJsonObject{{"pointSum", 20}});
    only.getActList();
    EXPECT_TRUE(only.actList().isEmpty());

    ACTEvaluationViewController s;
    s.setActDictionary(QJsonObject{{"pointSum", 20}, {"breathTrouble", "每天1次"}, {"mystery", "答案"}});
    s.getActList();
    ASSERT_EQ(s.actList().size(), 2);
    EXPECT_EQ(s.actList()[0].actName, "在过去4周内，您有多少次呼吸困难?");
    EXPECT_EQ(s.actList()[0].actContent, "每天1次");
    // A key without a known question still gets a row: its name is empty, but the answer is kept.
    EXPECT_TRUE(s.actList()[1].actName.isEmpty());
    EXPECT_EQ(s.actList()[1].actContent, "答案");
}

// The state text is set at size 14 while the plan is being done and 11 otherwise. The same cell
// takes both models in turn, so the second call must replace the size left by the first.
TEST(PlanRows, PlanListCellSecondLineSize) {
    HealthPlanListTableViewCell cell;
    RecoveryModel m = model::fromJson<RecoveryModel>(QJsonObject{{"planName", "哮喘计划"}, {"planNameContent", "第2天"}, {"doing", 1}});
    cell.setHealthPlanModel(m);
    EXPECT_EQ(cell.titleLabel()->text(), "哮喘计划");
    EXPECT_EQ(cell.stateLabel()->font().pointSizeF(), ThemeFont::fontWithSize(14).pointSizeF());
    m.doing = 0;
    cell.setHealthPlanModel(m);
    EXPECT_EQ(cell.stateLabel()->font().pointSizeF(), ThemeFont::fontWithSize(11).pointSizeF());
}

// No warning appears until a running service type is set. The setters add up on one object: the
// team name is still there when the doctor's name arrives, and the doctor's name wins. The team
// name is used as it stands, while "王" is followed by "医生".
TEST(PlanRows, RehabilitationWarningNamesWhatIsReplaced) {
    RehabilitationDetailViewController s;
    EXPECT_TRUE(s.warningText().isEmpty());
    s.setDoingRehabilitationServiceType(2);
    EXPECT_EQ(s.warningText(), "您正在进行该医生的服务，是否重新购买？\n（购买后将会终止当前的服务）");
    s.setDoingRehabilitationServiceType(1);
    s.setDoctorTeamName("呼吸团队");
    EXPECT_EQ(s.warningText(), "确定要切换到呼吸团队的服务吗？\n（切换后将会终止当前医生的服务）");
    s.setDoctorName("王");
    EXPECT_EQ(s.warningText(), "确定要切换到王医生的服务吗？\n（切换后将会终止当前医生的服务）");
}

} // namespace

namespace {

class PlanFormRowTest : public PlanTest {};

// Type 5 shows no arrow with either flag; type 0 shows one only when the flag is false.
TEST_F(PlanFormRowTest, SheetsReportKeyAndCodeAndArrowsFollowTheType) {
    EXPECT_FALSE(HealthPlanFeedBackTableViewCell(5, false, {}).showsMoreImage());
    EXPECT_FALSE(HealthPlanFeedBackTableViewCell(5, true, {}).showsMoreImage());
    EXPECT_TRUE(HealthPlanFeedBackTableViewCell(0, false, {}).showsMoreImage());
    EXPECT_FALSE(HealthPlanFeedBackTableViewCell(0, true, {}).showsMoreImage());

    test::showPhoneWindow();
    QList<std::pair<QString, QString>> reported;
    auto record = [&](const QString& k, const QString& c) { reported.append({k, c}); };
    struct Case { qint64 type; void (HealthPlanFeedBackTableViewCell::*action)(); int option; const char* key; const char* code; const char* text; };
    // The option is a position in the sheet and the code is what gets reported, and they need not
    // match: option 3 of type 1 reports "4".
    const Case cases[] = {
        {0, &HealthPlanFeedBackTableViewCell::controlAction, 2, "control", "2", "未控制"},
        {1, &HealthPlanFeedBackTableViewCell::clinicalSeverityAction, 3, "clinicSeverity", "4", "重度持续"},
        {3, &HealthPlanFeedBackTableViewCell::offlineAction, 1, "subsequent", "1", "需要"},
    };
    for (const Case& c : cases) {
        HealthPlanFeedBackTableViewCell row(c.type, false, record);
        (row.*c.action)();
        // Assigned inside the wait below, which polls the top-level windows until one holds a
        // sheet.
        SingleSelectionActionView* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if ((sheet = w->findChild<SingleSelectionActionView*>())) return true;
            return false;
        }));
        sheet->chooseOption(c.option);
        ASSERT_TRUE(waitUntil([&] { return !reported.isEmpty(); }));
        // Taking the entry out empties the list again, so the next pass waits for its own report
        // instead of passing on this one.
        EXPECT_EQ(reported.takeFirst(), std::make_pair(QString(c.key), QString(c.code)));
        EXPECT_EQ(row.detailLabel()->text(), QString::fromUtf8(c.text));
        // The search above takes the first sheet it finds, so one left over from this pass could
        // be mistaken for the next row's.
        test::resetUi();
    }
}

} // namespace
