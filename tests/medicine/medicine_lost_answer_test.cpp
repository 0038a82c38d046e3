// A medication plan saved while the network loses the server's answer: one plan, one reminder per
// dose. The editor talks to the sandbox through a fault proxy on loopback.
#include "medicine_fixture.h"

#include "core/request/KQNetWorkApi.h"
#include "medicine/DrugHistoryAddViewController.h"
#include "medicine/MedicineNotifications.h"
#include "platform/foundation/Notify.h"
#include "medicine/FirstAddMedicineViewController.h"
#include "ui/lists/HealthMedicineCell.h"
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

// Puts a fault proxy between the app and the sandbox, so that the server handles a save while the
// app does not get the answer. Each test arms a fault for a method and path, saves from an editor,
// and compares what the user is told with what the sandbox holds. In the first test the app
// recovers by itself; in the other two the fault hits every answer until it is cleared, and the
// user saves again. In all of them, a repeated save must end in one stored entry.
class MedicineLostAnswerTest : public MedicineTest {
protected:
    // Logging in comes before the proxy starts, so no fault can touch it, and the user id it
    // yields is the key for reading the sandbox's records.
    void SetUp() override {
        MedicineTest::SetUp();
        m_userId = logIn().userId;
        m_proxy = testsupport::startLostAnswerNetwork(server().port());
        ASSERT_TRUE(m_proxy);
    }
    // The order matters: the app's network is taken off the proxy first and the proxy object is
    // destroyed last, so nothing is left pointing at a proxy that is gone.
    void TearDown() override {
        testsupport::endLostAnswerNetwork();
        MedicineTest::TearDown();
        m_proxy.reset();
    }
    // Reads the sandbox's store directly instead of asking through the app, so an armed fault
    // cannot distort the count.
    std::size_t stored() { return server().db().listRecords(m_userId, sandbox::kind::medicinePlan).size(); }
    // "孟鲁司特", every day, one dose at 08:00, from the home grid.
    FirstAddMedicineViewController* openFilledEditor(platform::NavigationController** nav) {
        auto* editor = new FirstAddMedicineViewController();
        editor->setFromHomeView(true);
        *nav = test::openInNavigation(editor);
        editor->getMedicineCellByName(QStringLiteral("药品名称"))->textField()->setText(QStringLiteral("孟鲁司特"));
        auto* add = editor->getMedicineCellByName(QStringLiteral("用药计划"))->findChild<BlockButton*>(QStringLiteral("addDoseButton"));
        // This is EXPECT with a null check because GoogleTest's ASSERT macros can only be used in
        // functions returning void, and this one returns the editor.
        EXPECT_NE(add, nullptr);
        if (add) add->actionBlock()(add);
        return editor;
    }
    // The cast gives null as long as another controller, such as the editor, is on top, so waiting
    // for a non-null result means waiting for the save to lead to the list.
    static TakeMedicinePlanViewController* planList(platform::NavigationController* nav) {
        return qobject_cast<TakeMedicinePlanViewController*>(nav->topViewController());
    }
    static void tapDone(FirstAddMedicineViewController* editor) { editor->bottomBar()->doneButton()->click(); }
    QString m_userId;
    std::unique_ptr<FaultProxy> m_proxy;
};

TEST_F(MedicineLostAnswerTest, PlanWhoseAnswerIsLostIsStoredOnceAndListedOnce) {
    // Plans of earlier passes stay in the store, so the expected number grows by one with each
    // kind of lost answer instead of starting again.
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
        // At least two forwarded requests, the lost one and a repeat, against one more stored plan
        // show that the repeat was matched to the plan already there.
        EXPECT_GE(m_proxy->forwarded(QStringLiteral("PUT"), QStringLiteral("/ks-api/token_medicine/plan")) - sentBefore, 2) << "the server saw it again";
        test::resetUi();
    }
}

// The server stopped answering: the user is told the plan may be saved; the second 完成 gives one
// plan, not two identical ones.
TEST_F(MedicineLostAnswerTest, SecondDoneAfterAnUnansweredSaveGivesOnePlan) {
    // With kEvery the fault stays until clearFaults, so the app's own repeats go unanswered too
    // and it has to turn to the user.
    m_proxy->fault(QStringLiteral("PUT"), QStringLiteral("/ks-api/token_medicine/plan"), FaultProxy::Stall, FaultProxy::kEvery);
    platform::NavigationController* nav = nullptr;
    FirstAddMedicineViewController* editor = openFilledEditor(&nav);
    tapDone(editor);
    ASSERT_TRUE(waitUntil([&] { return hudShowed(KQNetWorkApi::kAnswerLostMessage); }, 15000));
    EXPECT_FALSE(hudShowed(QStringLiteral("提交用药信息失败")));
    // The editor must stay on top with its content, since the second 完成 below is tapped on this
    // same form.
    EXPECT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(stored(), 1u);

    m_proxy->clearFaults();
    tapDone(editor);
    ASSERT_TRUE(waitUntil([&] { return planList(nav) != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return planList(nav)->medicinePlanModelList().size() == 1; }));
    EXPECT_EQ(stored(), 1u);
}

// A drug record with a photo whose every answer a gateway replaced with a 502 after the server
// stored it: the user is told it may be saved, and the second 完成 sends the same record (its id, its
// picture uploaded once), so the server keeps one.
TEST_F(MedicineLostAnswerTest, SecondDoneAfterALostDrugRecordGivesOneRecordAndOneUpload) {
    const auto records = [&] { return server().db().listRecords(m_userId, sandbox::kind::drugRecord).size(); };
    const auto uploads = [&] {
        int n = 0;
        // The upload is recognised by its method and path among all requests the sandbox received,
        // as it is not one of the named operations.
        for (const auto& r : server().received())
            if (r.method == QLatin1String("PUT") && r.path.startsWith(QLatin1String("/oss/"))) ++n;
        return n;
    };
    const std::size_t before = records();
    auto* form = new DrugHistoryAddViewController();
    test::openInNavigation(form);
    form->chooseTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30), platform::Clock::timeZone()));
    test::typeText(form->drugNametextField(), QStringLiteral("Budesonide"));
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    form->generateImageViewWithImage(photo);
    KQUtils::clearHudHistory();
    // Only POST requests under this path are hit; the picture goes out as a PUT to /oss/, so its
    // upload succeeds while the record's answer is lost.
    m_proxy->fault(QStringLiteral("POST"), QStringLiteral("/ks-api/api/"), FaultProxy::BadGateway, FaultProxy::kEvery);
    form->saveAction();
    ASSERT_TRUE(waitUntil([&] { return hudShowed(KQNetWorkApi::kAnswerLostMessage); }, 15000))
        << KQUtils::hudHistory().join('|').toStdString();
    EXPECT_EQ(records(), before + 1) << "the server has it";
    EXPECT_EQ(uploads(), 1);

    m_proxy->clearFaults();
    KS_TRY_VERIFY(form->rightBarButton()->isEnabled());
    // Counted only now because the first save may have been sent more than once; the second must
    // add exactly one.
    const std::size_t sends = server().received(QStringLiteral("CreateMedicineInfo")).size();
    int changes = 0;
    QObject listener;
    // Observing starts after the first save, so the one change counted belongs to the second.
    notify::observe<DrugHistoryChanged>(&listener, [&] { ++changes; });
    form->saveAction();
    ASSERT_TRUE(waitUntil([&] { return changes == 1; })) << "saved: the record list is told";
    EXPECT_EQ(server().received(QStringLiteral("CreateMedicineInfo")).size(), sends + 1);
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(uploads(), 1) << "the picture belongs to the entry";
    const auto sent = server().received(QStringLiteral("CreateMedicineInfo"));
    ASSERT_GE(sent.size(), 2u);
    // The first and the last request are compared because they come from different saves: an equal
    // inquiryId lets the server recognise the record, and an equal image address shows the earlier
    // upload was used again.
    EXPECT_EQ(sent.front().json().value("inquiryId"), sent.back().json().value("inquiryId"));
    EXPECT_EQ(sent.front().json().value("image"), sent.back().json().value("image"));
}

} // namespace
