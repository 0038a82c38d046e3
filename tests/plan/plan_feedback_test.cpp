// Assessments and visit reports: the code lists, the feedback screen's two kinds and its bottom
// bar, the read receipt, and the once-per-assessment weekly alert.
#include "plan_fixture.h"
#include "chat/ChatStore.h"

#include "core/model/KQEventModel.h"
#include "core/session/KQUtilsUser.h"

#include "plan/DoctorFeedBackViewController.h"
#include "plan/HealthPlanFeedBackTableViewCell.h"
#include "core/model/HealthPlanModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/theme/BottomButtonView.h"

namespace {

using feedback::CodeList;

// Table-driven: each row gives a list, a raw code and the text, colour and known flag that
// codeText must return. A readable number outside the control list, such as "7", gives an empty
// text, while "x", "" and a null string give "暂无数据". The PEF list differs: its out-of-range "9"
// and its null code share one wording of their own.
TEST(PlanFeedbackCodes, EveryListShowsItsTextAndUnreadableValuesAreNoData) {
    struct Case { CodeList list; QString code; const char* text; QColor color; bool known; };
    // Green is also the colour expected of every row with known false, so colour alone cannot tell
    // "完全控制" from a missing value; the known flag has to be checked as well.
    const QColor green(38, 177, 125), orange(238, 136, 22), red(230, 25, 24), yellow(243, 196, 28);
    const Case cases[] = {
        {CodeList::Control, "0", "完全控制", green, true},
        {CodeList::Control, "1", "部分控制", orange, true},
        {CodeList::Control, "2", "未控制", red, true},
        {CodeList::Control, "7", "", green, false},
        {CodeList::Control, "x", "暂无数据", green, false},      // never "完全控制"
        {CodeList::Control, "", "暂无数据", green, false},
        {CodeList::Control, QString(), "暂无数据", green, false},
        {CodeList::ClinicSeverity, "1", "间歇发作", green, true},
        {CodeList::ClinicSeverity, "2", "轻度持续", yellow, true},
        {CodeList::ClinicSeverity, "3", "中度持续", orange, true},
        {CodeList::ClinicSeverity, "4", "重度持续", red, true},
        {CodeList::ClinicSeverity, "5", "", green, false},
        {CodeList::PefSituation, "1", "稳定", green, true},
        {CodeList::PefSituation, "2", "较不稳定", orange, true},
        {CodeList::PefSituation, "3", "不稳定", red, true},
        {CodeList::PefSituation, "9", "未填写,无法评估", green, false},
        {CodeList::PefSituation, QString(), "未填写,无法评估", green, false},
        {CodeList::Subsequent, "0", "不需要", green, true},
        {CodeList::Subsequent, "1", "需要", red, true},
        {CodeList::Subsequent, QString(), "暂无数据", green, false},   // an absent answer is not "不需要"
        {CodeList::MedicationCompliance, "1", "不规律用药", green, true},
        {CodeList::MedicationCompliance, "2", "仅加重时用药", green, true},
        {CodeList::MedicationCompliance, "3", "规律用药（80%）", green, true},
        {CodeList::MedicationCompliance, "4", "未用控制药物治疗", green, true},
        {CodeList::MedicationCompliance, "0", "", green, false},
    };
    for (const Case& c : cases) {
        const feedback::CodeText t = feedback::codeText(c.list, c.code);
        // The list number and code are printed because the loop has no other trace of which row
        // failed. A null code and an empty one print alike, so those rows need telling apart by
        // list and expected text.
        EXPECT_EQ(t.text, QString::fromUtf8(c.text)) << int(c.list) << " " << c.code.toStdString();
        EXPECT_EQ(t.color, c.color) << int(c.list) << " " << c.code.toStdString();
        EXPECT_EQ(t.known, c.known) << int(c.list) << " " << c.code.toStdString();
    }
}

TEST(PlanFeedbackModels, RepliesMapByTheirOwnKeys) {
    // An assessment: nested adjustments map to their records; a null list stays empty.
    const FeedBackModel a = model::fromJson<FeedBackModel>(QJsonObject{
        {"control", 0}, {"planDefineType", "2"}, {"taskAdjustmentOptions", QJsonArray{
            QJsonObject{{"taskName", "PEF"}, {"optionDetails", QJsonArray{
                QJsonObject{{"optionName", "A"}, {"selected", true}}, QJsonObject{{"optionName", "B"}, {"selected", false}}}}},
            QJsonObject{{"taskName", "用药"}, {"optionDetails", QJsonArray{QJsonObject{{"optionName", "C"}, {"selected", true}}}}},
            QJsonObject{{"taskName", "空"}}}}});
    // The reply sends control as a number and planDefineType as a string; mapping converts each to
    // its field's type, giving "0" and 2.
    EXPECT_EQ(a.control, "0");
    EXPECT_EQ(a.planDefineType, 2);
    ASSERT_EQ(a.taskAdjustmentOptions.size(), 3);
    // The third adjustment has no optionDetails key, yet it still becomes a record, with an empty
    // option list.
    EXPECT_TRUE(a.taskAdjustmentOptions[2].optionDetails.isEmpty());
    // The summary takes only selected options and ends each task's line with a newline: "B" is not
    // selected, so PEF yields "PEF:A", and the task without options adds no line at all.
    EXPECT_EQ(feedback::taskAdjustmentSummary(a.taskAdjustmentOptions), "PEF:A\n用药:C\n");
    EXPECT_TRUE(model::fromJson<FeedBackModel>(QJsonObject{{"taskAdjustmentOptions", QJsonValue()}}).taskAdjustmentOptions.isEmpty());
    // An absent key must leave the string null, not turn it into a code such as "0", which in some
    // lists is a real answer.
    EXPECT_TRUE(a.pefSituation.isNull());

    // A visit report: the control comes from its own key, and it is always a doctor's.
    const FeedBackModel v = FeedBackModel::fromOutpatientDetail(QJsonObject{
        {"assessmentControlInfo", "2"}, {"control", "0"}, {"planDefineType", 1}, {"receiverType", "3"},
        {"serviceDoctorName", "王医生"}});
    // Both keys are in the reply with different values, so "2" can only have come from
    // assessmentControlInfo; "0" would mean the assessment's key was read.
    EXPECT_EQ(v.control, "2");
    // The reply says 1, the system's kind, and the visit mapping overrides it with 2.
    EXPECT_EQ(v.planDefineType, 2);
    EXPECT_EQ(v.receiverType, 3);
    EXPECT_EQ(v.serviceDoctorName, "王医生");
    EXPECT_TRUE(v.recordId.isNull());
}

TEST(PlanFeedbackModels, PlanSummaryProgressAndAssessmentText) {
    HealthPlanModel p = model::fromJson<HealthPlanModel>(QJsonObject{
        {"planNum", 0}, {"finishPlanNum", 3}, {"intelligenceCenter", QJsonObject{{"doctorName", "李"}}},
        {"taskListIcon", QJsonArray{"a", "b"}}});
    // With no planned actions the progress is 0 even though 3 are finished, so there is no
    // division by zero.
    EXPECT_EQ(p.progress(), 0);
    p.planNum = 2;
    // 3 finished of 2 planned would be 1.5; the result is capped at 1.
    EXPECT_EQ(p.progress(), 1);
    p.finishPlanNum = 1;
    EXPECT_DOUBLE_EQ(p.progress(), 0.5);
    EXPECT_TRUE(p.intelligenceCenter.doctorId.isEmpty());
    EXPECT_EQ(p.taskListIcon, QStringList({"a", "b"}));
    // planControlInfoType has not been set here, which selects the system's wording; type 3 with a
    // doctor's name selects the doctor's sentence below.
    EXPECT_EQ(p.assessmentText(), "你已经收到科思呼吸的哮喘评估！");
    p.planControlInfoType = 3;
    p.planControlInfoDoctorName = "张";
    EXPECT_EQ(p.assessmentText(), "张医生已经对你的哮喘进行了评估");
}

class PlanFeedbackTest : public PlanTest {
protected:
    // The values are set before the screen enters the navigation stack, so whatever showing it
    // starts already sees them. In these tests event type 13 loads an assessment and 17 a visit
    // report.
    DoctorFeedBackViewController* open(const QString& recordId, qint64 eventType, const QString& title) {
        auto* screen = new DoctorFeedBackViewController();
        screen->setRecordId(recordId);
        screen->setEventType(eventType);
        // A fixed time, so the receipt's lastModifyTime can be compared exactly.
        screen->setLastModifyTime(1700000000000);
        screen->setTitle(title);
        test::openInNavigation(screen);
        return screen;
    }
    static QStringList rowTitles(DoctorFeedBackViewController* s) {
        QStringList out;
        for (const auto& r : s->feedbackCell()->rows()) out << r.title;
        return out;
    }
    // Returns every receipt the sandbox has received so far in the test, so a test that opens
    // several screens must wait for a growing count.
    std::vector<sandbox::Request> receipts() { return server().received("PUT /ks-api/message_center"); }
};

TEST_F(PlanFeedbackTest, AssessmentKindsChooseTitleRowsAndBar) {
    logIn();
    struct Case { QJsonObject reply; const char* title; QStringList rows; bool twoButtons; };
    const Case cases[] = {
        {{{"planDefineType", 2}, {"control", "1"}, {"subsequent", "1"}, {"date", "2026-03-05"}}, "医生评估",
         {"控制情况", "患者是否需要去医院"}, true},
        {{{"planDefineType", 1}, {"control", ""}, {"medicationAdvises", ""}, {"subsequent", "0"}}, "系统评估",
         {"控制情况", "用药建议", "PEF分析", "患者是否需要去医院"}, false},
        {{{"planDefineType", 0}, {"clinicSeverity", "5"}}, "系统评估", {"临床严重程度"}, false},
    };
    // Serves both as the record's number and as the total of receipts expected: the third case
    // opens "rec-3" and waits for 3.
    int n = 0;
    for (const Case& c : cases) {
        const QString id = QStringLiteral("rec-%1").arg(++n);
        server().script("GET /ks-api/recovery/appraisal/user/detail", sandbox::Reply::ok(c.reply));
        // Each case opens with the doctor's title, so "系统评估" in the last two shows that the
        // reply's planDefineType replaced it.
        auto* s = open(id, 13, QStringLiteral("医生评估"));
        // The receipt follows a successful load, so once it arrives the title, rows and model can
        // be checked without a further wait.
        ASSERT_TRUE(waitUntil([&] { return receipts().size() == std::size_t(n); })) << id.toStdString();
        EXPECT_EQ(s->title(), QString::fromUtf8(c.title)) << id.toStdString();
        EXPECT_EQ(rowTitles(s), c.rows) << id.toStdString();
        // A bar with one button may have no right button or a hidden one; the pointer test comes
        // first so that both count as one.
        EXPECT_EQ(s->bottomButtonView()->rightButton() && s->bottomButtonView()->rightButton()->isVisible(), c.twoButtons);
        ASSERT_TRUE(s->feedBackModel());
        EXPECT_EQ(s->feedBackModel()->currentUserId, KQUtils::currentUserId());
        EXPECT_EQ(s->feedBackModel()->recordId, id);
        test::resetUi();
    }
    // The empty control string reads as no data; the empty advice has a text of height 0.
    const auto& rows = [&] {
        server().script("GET /ks-api/recovery/appraisal/user/detail", sandbox::Reply::ok(cases[1].reply));
        auto* s = open("rec-x", 13, QString());
        // Three receipts came from the table and this screen adds the fourth. EXPECT is used
        // because ASSERT returns void and would not compile in a lambda that returns a value.
        EXPECT_TRUE(waitUntil([&] { return receipts().size() == 4; }));
        // The lambda returns a copy of the rows, and the const reference outside keeps that copy
        // alive to the end of the test.
        return s->feedbackCell()->rows();
    }();
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[0].value, "暂无数据");
    EXPECT_EQ(rows[1].textHeight, 0);
}

TEST_F(PlanFeedbackTest, VisitReportKeepsItsTitleAndSendsOneReceiptAfterTheServerAnswers) {
    logIn();
    // Built in the same zone the fixture sets: 10:00 in Shanghai is 02:00 UTC, which a zone far
    // enough west would show as 4 March.
    const qint64 ms = QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch();
    server().script("GET /ks-api/outpatient/detail", sandbox::Reply::ok(QJsonObject{
        {"assessmentControlInfo", "0"}, {"control", "2"}, {"assessmentTime", QString::number(ms)}, {"planDefineType", 1}}));
    auto* s = open("visit-9", 17, QStringLiteral("就医报告"));
    ASSERT_TRUE(waitUntil([&] { return receipts().size() == 1; }));
    EXPECT_EQ(s->title(), "就医报告");
    ASSERT_TRUE(s->feedBackModel());
    // The reply's control is "2", "未控制"; "完全控制" proves that the screen reads
    // assessmentControlInfo.
    EXPECT_EQ(s->feedbackCell()->rows().at(0).value, "完全控制");
    EXPECT_TRUE(s->feedbackCell()->noticeText().contains("医生于2026年03月05日")) << s->feedbackCell()->noticeText().toStdString();
    const auto sent = server().received("GET /ks-api/outpatient/detail");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query.queryItemValue("outpatientStreamFormId"), "visit-9");
    const QJsonArray body = QJsonDocument::fromJson(receipts()[0].body).array();
    ASSERT_EQ(body.size(), 1);
    // Comparing the whole object makes a missing or an additional key fail too. The session id is
    // the record id the screen was opened with.
    EXPECT_EQ(body[0].toObject(), (QJsonObject{{"sessionId", "visit-9"}, {"modifyType", "read"}, {"type", 17},
                                               {"lastModifyTime", qint64(1700000000000)}}));
}

TEST_F(PlanFeedbackTest, FailedLoadShowsItsErrorAndSendsNoReceipt) {
    logIn();
    server().script("GET /ks-api/recovery/appraisal/user/detail", sandbox::Reply::fail("-1", "错误"));
    auto* s = open("rec-f", 13, QStringLiteral("医生评估"));
    // No receipt will come to wait for, so the error message marks the end of the load; the
    // history is searched because the message itself may already be gone.
    ASSERT_TRUE(waitUntil([] { return KQUtils::hudHistory().contains("error:加载评估详情失败"); }));
    EXPECT_FALSE(s->feedBackModel());
    EXPECT_TRUE(receipts().empty());
    EXPECT_EQ(s->bottomButtonView()->titleString(), "问医生");
}

// The event behind the feedback is read on the device once the server has answered, also when
// the read receipt itself is refused; a failed load leaves it unread.
TEST_F(PlanFeedbackTest, NetworkReplyMarksTheEventReadOnTheDevice) {
    logIn();
    auto storeUnread = [](const QString& id) {
        KQEventModel event;
        event.currentUserId = KQUtils::currentUserId();
        event.eventId = id;
        event.eventType = 13;
        event.unReceiveNum = 3;
        // ASSERT leaves only this lambda, not the test, so the test body runs on after a failed
        // save.
        ASSERT_TRUE(chatstore::saveEvent(event));
    };
    auto unread = [](const QString& id) {
        const auto e = chatstore::queryEventWithEventId(id);
        // -1 stands for a missing event, so a lost row cannot pass for either the unread 3 or the
        // read 0.
        return e ? e->unReceiveNum : -1;
    };
    storeUnread("rec-down");
    server().script("GET /ks-api/recovery/appraisal/user/detail", sandbox::Reply::fail("-1", "错误"));
    open("rec-down", 13, QStringLiteral("医生评估"));
    ASSERT_TRUE(waitUntil([] { return KQUtils::hudHistory().contains("error:加载评估详情失败"); }));
    // Lets background work finish first; otherwise a late write that marks the event read could
    // slip past the check.
    platform::dispatch::waitForBackground();
    EXPECT_EQ(unread("rec-down"), 3);

    storeUnread("rec-up");
    server().script("GET /ks-api/recovery/appraisal/user/detail", sandbox::Reply::ok(QJsonObject{{"planDefineType", 2}}));
    server().script("PUT /ks-api/message_center", sandbox::Reply::fail("-1", "错误"));
    open("rec-up", 13, QStringLiteral("医生评估"));
    ASSERT_TRUE(waitUntil([&] { return receipts().size() == 1; }));
    // The write on the device may be queued after the receipt reaches the server, so each attempt
    // drains the background work and reads the event again.
    EXPECT_TRUE(waitUntil([&] { platform::dispatch::waitForBackground(); return unread("rec-up") == 0; }));
}

TEST_F(PlanFeedbackTest, WeeklyAlertShowsOncePerUserAndAssessment) {
    // Nobody logged in: nothing.
    DoctorFeedBackViewController::showWeekEvalutationWithRecodId("a-1", "王", false);
    EXPECT_FALSE(test::currentAlertTexts().shown);

    logIn();
    DoctorFeedBackViewController::showWeekEvalutationWithRecodId("a-1", "王", false);
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "王医生已经对你的哮喘进行了评估");
    EXPECT_EQ(test::currentAlertTexts().buttons, QStringList({"取消", "查看"}));
    ASSERT_TRUE(test::tapAlertButton("取消"));
    ASSERT_TRUE(waitUntil([] { return !test::currentAlertTexts().shown; }));
    // Dismissing with "取消" already counts as having been told, so the same user and record raise
    // no second alert.
    DoctorFeedBackViewController::showWeekEvalutationWithRecodId("a-1", "王", false);
    runEventLoop(10);
    EXPECT_FALSE(test::currentAlertTexts().shown);

    // The key keeps user and record apart: user "1" with record "23" is not user "12" with "3".
    const QString key = DoctorFeedBackViewController::getWeekEvalutationKeywordWithRecordId("a-1");
    EXPECT_EQ(platform::UserDefaults::standard().value(key).toString(), "WeekSummaryKeyword");
    // Joined without the slash, user "1" with "23" and user "12" with "3" would both give "123".
    EXPECT_TRUE(key.contains(KQUtils::currentUserId() + "/a-1"));

    // Another user on the same device is told again; the system's wording.
    auto* root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    platform::UserDefaults::standard().remove(key);
    // Record "a-2" has its own key, so it alerts although this user was already told of "a-1". The
    // true argument selects the system's sentence, which needs no name.
    DoctorFeedBackViewController::showWeekEvalutationWithRecodId("a-2", QString(), true);
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "你已经收到科思呼吸的哮喘评估！");

    // "查看" opens the assessment itself through its message-centre conversation.
    KQEventModel event;
    event.currentUserId = KQUtils::currentUserId();
    event.eventId = QStringLiteral("a-2");
    event.eventType = 13;
    event.eventStatus = 1;
    event.senderName = QStringLiteral("王");
    ASSERT_TRUE(chatstore::saveEvent(event));
    ASSERT_TRUE(test::tapAlertButton("查看"));
    // The cast gives null for any other screen, so the wait lasts until the feedback screen is on
    // top.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DoctorFeedBackViewController*>(nav->topViewController()) != nullptr; }));
    auto* assessment = qobject_cast<DoctorFeedBackViewController*>(nav->topViewController());
    EXPECT_EQ(assessment->recordId(), "a-2");
    EXPECT_EQ(assessment->title(), "医生评估");
}

TEST(PlanFeedbackReport, ReportCellSectionsAndAnAbsentAnswer) {
    DoctorFeedBackModel m;
    m.subsequentDesc = QStringLiteral("下周复诊");
    m.planDefineType = 2;
    DoctorReportFeedBackTableViewCell cell;
    cell.setFeedBackModel(m);
    ASSERT_EQ(cell.rows().size(), 1);
    EXPECT_EQ(cell.rows()[0].title, "线下就医建议");
    // The value joins the answer's text and the description with a bar; the unset answer reads
    // "暂无数据" rather than "不需要".
    EXPECT_EQ(cell.rows()[0].value, "暂无数据|下周复诊");
    m.subsequent = "0";
    m.medicationCompliance = "3";
    m.planDefineType = 1;
    // Setting a second model on the same cell must replace the old rows, not add to them. Type 1
    // brings in the PEF row, although the model has no PEF value set.
    cell.setFeedBackModel(m);
    QStringList titles;
    for (const auto& r : cell.rows()) titles << r.title;
    EXPECT_EQ(titles, QStringList({"用药依从性", "PEF分析", "线下就医建议"}));
    EXPECT_EQ(cell.rows()[2].value, "不需要|下周复诊");
}

TEST(PlanFeedbackReport, NoticeWordingFollowsWhoAssessedAndTheDay) {
    const QString system = feedback::noticeText(1, "2026-01-02", QString(), true);
    EXPECT_TRUE(system.startsWith("该评估为系统"));
    EXPECT_TRUE(feedback::noticeText(2, "2026-01-02", QString(), false).contains("医生于2026年01月02日"));
    EXPECT_TRUE(feedback::noticeText(2, QString(), QString(), false).startsWith("该评估为医生根据"));
    // A date in another layout is not guessed at: the undated wording is used, and the
    // milliseconds passed beside it do not fill in.
    EXPECT_TRUE(feedback::noticeText(2, "02.01.2026", "1767225600000", true).startsWith("该评估为医生根据"));
}

} // namespace
