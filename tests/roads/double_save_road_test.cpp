// A double click on a save stores one record. Each main save is reached as a user reaches it and
// its button is clicked twice: the second click comes once the first save's reply is in (the moment
// the button used to be enabled again while the screen stayed up), which is later than the 150 ms of
// a double click and so catches it too. The sandbox must have stored (or been sent) exactly one.
#include "RoadFixture.h"

#include "platform/foundation/ScreenRegistry.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "ui/pickers/KQSheetParts.h"

namespace {

class DoubleSaveRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        const DemoUser demo = demoUser();
        m_userId = demo.userId;
        server().db().updateProfile(m_userId, QJsonObject{{"actTest", true}, {"pefInit", true}, {"pefPredicted", 500}});
    }
    std::size_t stored(const QString& kind) { return server().db().listRecords(m_userId, kind, 0, -1, false).size(); }
    // Clicks the button showing `text` on `screen` twice: the second click once the first save has
    // been answered (the progress indicator no longer turns), while the button still shows (the
    // screen stays up a moment after a save, or slides away). Then waits until the screen has left
    // and everything has settled. Returns false when the button was not found or was gone before
    // the second click (nothing left to double-click).
    static bool doubleClickSave(const QString& text, const QString& screen) {
        if (!waitForText(text)) return false;
        QPointer<QWidget> button = shown(text);
        // Screens slide as in the window: a closing screen's button still shows for a moment.
        const bool instant = platform::Animation::isInstant();
        platform::Animation::setInstant(false);
        struct Restore { bool was; ~Restore() { platform::Animation::setInstant(was); } } restore{instant};
        tapAt(button);
        test::waitUntil([&] { return platform::ProgressHUD::currentKind() != platform::ProgressHUD::Kind::Status || !button || !button->isVisible(); });
        if (!button || !button->isVisible()) {
            ADD_FAILURE() << "the screen left before the second click";
            return false;
        }
        tapAt(button);
        const bool left = test::waitUntil([&] { return topClass() != screen; });
        settle(100);
        return left;
    }
    QString m_userId;
};

// 确认 of a PEF reading: one reading.
TEST_F(DoubleSaveRoad, PefReadingIsStoredOnce) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapWhere(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(tapWhere(QStringLiteral("添加PEF值")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddPEFViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("pefTextField"), QStringLiteral("450")));
    QTest::keyClick(field(QStringLiteral("pefTextField")), Qt::Key_Return);
    settle(200);
    ASSERT_TRUE(doubleClickSave(QStringLiteral("确认"), QStringLiteral("AddPEFViewController")));
    EXPECT_EQ(stored(QStringLiteral("pef")), 1u);
    EXPECT_EQ(receivedCount(QStringLiteral("PUT /ks-api/pef")), 1u);
}

// 完成 of 添加症状 with a severe attack: one symptom, one attack.
TEST_F(DoubleSaveRoad, SevereAttackIsStoredOnce) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapWhere(QStringLiteral("症状记录")));
    ASSERT_TRUE(tapWhere(QStringLiteral("添加症状")));
    ASSERT_TRUE(tapWhere(QStringLiteral("症状选择")));
    ASSERT_TRUE(tapWhere(QStringLiteral("喘息")));
    ASSERT_TRUE(tapWhere(QStringLiteral("完成")));
    ASSERT_TRUE(tapWhere(QStringLiteral("行动受限症状")));
    ASSERT_TRUE(tapSheetRow(1));   // 行走困难: a severe attack
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddSymptomViewController")));
    ASSERT_TRUE(doubleClickSave(QStringLiteral("完成"), QStringLiteral("AddSymptomViewController")));
    EXPECT_EQ(stored(QStringLiteral("symptom")), 1u);
    EXPECT_EQ(stored(QStringLiteral("seizure")), 1u);
}

// 完成 of a medicine plan added from the plan list: one more plan.
TEST_F(DoubleSaveRoad, MedicinePlanIsStoredOnce) {
    startSignedInAsDemo();
    if (waitForText(QStringLiteral("点击继续"), 3000)) {
        ASSERT_TRUE(tapWhere(QStringLiteral("点击继续")));
    }
    auto fillPlan = [this] {
        ASSERT_TRUE(waitForScreen(QStringLiteral("FirstAddMedicineViewController")));
        ASSERT_TRUE(tapWhere(QStringLiteral("常用药")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("CommonUseMedicineViewController")));
        ASSERT_TRUE(waitForText(QStringLiteral("布地奈德混悬液")));
        ASSERT_TRUE(tapWhere(QStringLiteral("添加")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("FirstAddMedicineViewController")));
        ASSERT_TRUE(tapWhere(QStringLiteral("addDoseButton")));
        ASSERT_TRUE(waitForText(QStringLiteral("1粒")));
    };
    // The first plan from Home leads to the plan list.
    ASSERT_TRUE(tapWhere(QStringLiteral("去设置")));
    fillPlan();
    ASSERT_TRUE(tapWhere(QStringLiteral("完成")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("TakeMedicinePlanViewController")));
    ASSERT_TRUE(test::waitUntil([&] { return stored(QStringLiteral("medicinePlan")) == 1; }));
    // The second from the list.
    ASSERT_TRUE(tapWhere(QStringLiteral("添加用药")));
    fillPlan();
    ASSERT_TRUE(doubleClickSave(QStringLiteral("完成"), QStringLiteral("FirstAddMedicineViewController")));
    EXPECT_EQ(stored(QStringLiteral("medicinePlan")), 2u);
}

// 提交评价 of a finished inquiry: one rating sent.
TEST_F(DoubleSaveRoad, RatingIsSentOnce) {
    const std::size_t ratingsBefore = server().db().listRecords(QString(), sandbox::kind::evaluation, 0, -1, false).size();
    ASSERT_FALSE(openRatingOfAFinishedInquiry(m_userId).isEmpty());
    ASSERT_TRUE(tapWhere(QStringLiteral("好评")));
    ASSERT_TRUE(doubleClickSave(QStringLiteral("提交评价"), QStringLiteral("EvaluateViewController")));
    EXPECT_EQ(receivedCount(QStringLiteral("POST /ks-api/evaluation/comment/new")), 1u);
    EXPECT_EQ(server().db().listRecords(QString(), sandbox::kind::evaluation, 0, -1, false).size(), ratingsBefore + 1);
}

} // namespace
