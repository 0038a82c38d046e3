// A medication plan saved while the network loses the server's answer: one plan, one reminder per
// dose. The editor talks to the sandbox through a fault proxy on loopback.
#include "medicine_fixture.h"

#include "core/request/KQNetWorkApi.h"
#include "medicine/FirstAddMedicineViewController.h"
#include "medicine/HealthMedicineCell.h"
#include "medicine/MedicineFormCells.h"
#include "medicine/TakeMedicinePlanViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/TextField.h"
#include "sandbox/RecordKinds.h"
#include "support/LostAnswerNetwork.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/BottomButtonView.h"

namespace {

using testsupport::FaultProxy;

class MedicineLostAnswerTest : public MedicineTest {
protected:
    void SetUp() override {
        MedicineTest::SetUp();
        m_userId = logIn().userId;
        m_proxy = testsupport::startLostAnswerNetwork(server().port());
        ASSERT_TRUE(m_proxy);
    }
    void TearDown() override {
        testsupport::endLostAnswerNetwork();
        MedicineTest::TearDown();
        m_proxy.reset();
    }
    std::size_t stored() { return server().db().listRecords(m_userId, sandbox::kind::medicinePlan).size(); }
    // "孟鲁司特", every day, one dose at 08:00, from the home grid.
    FirstAddMedicineViewController* openFilledEditor(platform::NavigationController** nav) {
        auto* editor = new FirstAddMedicineViewController();
        editor->setFromHomeView(true);
        *nav = test::openInNavigation(editor);
        editor->getMedicineCellByName(QStringLiteral("药品名称"))->textField()->setText(QStringLiteral("孟鲁司特"));
        auto* add = editor->getMedicineCellByName(QStringLiteral("用药计划"))->findChild<BlockButton*>(QStringLiteral("addDoseButton"));
        EXPECT_NE(add, nullptr);
        if (add) add->actionBlock()(add);
        return editor;
    }
    static TakeMedicinePlanViewController* planList(platform::NavigationController* nav) {
        return qobject_cast<TakeMedicinePlanViewController*>(nav->topViewController());
    }
    static void tapDone(FirstAddMedicineViewController* editor) { editor->bottomBar()->doneButton()->click(); }
    QString m_userId;
    std::unique_ptr<FaultProxy> m_proxy;
};

TEST_F(MedicineLostAnswerTest, PlanWhoseAnswerIsLostIsStoredOnceAndListedOnce) {
    std::size_t expected = stored();
    for (const auto& c : FaultProxy::kLostAnswers) {
        SCOPED_TRACE(c.name);
        const int sentBefore = m_proxy->forwarded(QStringLiteral("PUT"), QStringLiteral("/ks-api/token_medicine/plan"));
        KQUtils::clearHudHistory();
        m_proxy->fault(QStringLiteral("PUT"), QStringLiteral("/ks-api/token_medicine/plan"), c.mode);
        platform::NavigationController* nav = nullptr;
        FirstAddMedicineViewController* editor = openFilledEditor(&nav);
        tapDone(editor);
        ASSERT_TRUE(waitUntil([&] { return planList(nav) != nullptr; }, 15000)) << KQUtils::hudHistory().join('|').toStdString();
        EXPECT_FALSE(hudShowed(QStringLiteral("失败")));
        ++expected;
        EXPECT_TRUE(waitUntil([&] { return std::size_t(planList(nav)->medicinePlanModelList().size()) == expected; }));
        EXPECT_EQ(stored(), expected);
        EXPECT_GE(m_proxy->forwarded(QStringLiteral("PUT"), QStringLiteral("/ks-api/token_medicine/plan")) - sentBefore, 2) << "the server saw it again";
        test::resetUi();
    }
}

// The server stopped answering: the user is told the plan may be saved; the second 完成 gives one
// plan, not two identical ones.
TEST_F(MedicineLostAnswerTest, SecondDoneAfterAnUnansweredSaveGivesOnePlan) {
    m_proxy->fault(QStringLiteral("PUT"), QStringLiteral("/ks-api/token_medicine/plan"), FaultProxy::Stall, FaultProxy::kEvery);
    platform::NavigationController* nav = nullptr;
    FirstAddMedicineViewController* editor = openFilledEditor(&nav);
    tapDone(editor);
    ASSERT_TRUE(waitUntil([&] { return hudShowed(KQNetWorkApi::kAnswerLostMessage); }, 15000));
    EXPECT_FALSE(hudShowed(QStringLiteral("提交用药信息失败")));
    EXPECT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(stored(), 1u);

    m_proxy->clearFaults();
    tapDone(editor);
    ASSERT_TRUE(waitUntil([&] { return planList(nav) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return planList(nav)->medicinePlanModelList().size() == 1; }));
    EXPECT_EQ(stored(), 1u);
}

} // namespace
