// The follow-up form screen: folding sections, medicine rows added and deleted, and the ways a
// send ends (nothing to send, not confirmed, refused, taken and routed to the order).
#include "followup/form_fixture.h"

#include "followup/SetSubsequentVisitCells.h"
#include "followup/SetSubsequentVisitFormAgent.h"
#include "followup/SetSubsequentVisitFormViewController.h"
#include "followup/TakeMedicineCell.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"
#include "ui/buttons/BlockButton.h"

#include <QJsonArray>

namespace {

// Method and path together name the request, both for scripting its reply and for looking up what
// was received.
const QString kSend = QStringLiteral("POST /ks-api/inquiry/form/subsequent");

// The tests reach into this form by position: section 0 holds the symptoms, 1 the add row followed
// by one medicine row, 2 the purpose and 3 the history. Changing the order breaks their unchecked
// casts. The medicine section has no keyword of its own; its entries are sent inside the sections
// that have one.
const char* const kSmallForm = R"({"form": {"inquiryType": "8", "diseaseName": "慢阻肺", "sections": [
  {"sectionName": "症状", "sectionType": 0, "keyword": "copdSYM", "cells": [
    {"cellType": 0, "keyword": "cough", "cellOptions": ["好", "差"]},
    {"cellType": 6, "keyword": "c_FirstDiagnoseTime"}]},
  {"sectionName": "用药", "sectionType": 2, "cells": [{"cellType": 3}, {"cellType": 4}]},
  {"sectionName": "目的", "sectionType": 4, "cells": [{"cellType": 2}]},
  {"sectionName": "病史", "sectionType": 1, "keyword": "copdPT", "cells": [
    {"cellType": 0, "keyword": "isOperation", "cellOptions": ["有", "无"]}]}]}})";

// Opens the small form on a real navigation stack and keeps the model and the screen side by side,
// so a test can tap the screen and check the model, or fill in the model and check what is sent.
// Call openForm first; the other helpers read what it sets.
class FormScreenTest : public FollowupScreenTest {
protected:
    void openForm(const QString& inquiryId = QStringLiteral("form-1")) {
        form = SetSubsequentVisitFormAgent::formFromData(QByteArray(kSmallForm));
        ASSERT_TRUE(form);
        // The id is set before any row is added, as medicine rows added later take it over from
        // the form.
        form->setInquiryStreamFormId(inquiryId);
        root = new platform::ViewController();
        nav = test::openInNavigation(root);
        screen = new SetSubsequentVisitFormViewController();
        screen->setFormModel(form);
        screen->setDoctorName(QStringLiteral("李明"));
        nav->pushViewController(screen, false);
        // Pushing and layout finish in the event loop, so the helper waits until the table is
        // visible before a test taps anything.
        KS_TRY_VERIFY(nav->topViewController() == screen && screen->tableView() && screen->tableView()->isVisible());
    }
    // Finds the header by its object name, which ends in the section's index. A header that is not
    // there gives null.
    platform::Button* foldButton(int section) {
        QWidget* header = test::findWidget(screen->view(), QStringLiteral("formSectionHeader%1").arg(section));
        return header ? test::findWidget<platform::Button>(header, "sectionFoldButton") : nullptr;
    }
    // Reads the state from the arrow's "open" property. A missing header or arrow also reads as
    // closed.
    bool arrowOpen(int section) {
        QWidget* header = test::findWidget(screen->view(), QStringLiteral("formSectionHeader%1").arg(section));
        QWidget* arrow = header ? test::findWidget(header, "sectionArrow") : nullptr;
        return arrow && arrow->property("open").toBool();
    }
    // Counts what the table shows, not what the model holds: a folded section has 0 rows although
    // its cells exist.
    int rows(int section) { return screen->tableView()->numberOfRowsInSection(section); }
    // The cast is unchecked and relies on the remark cell being the first cell of section 2.
    SetSubsequentVisitRemarkModel* purpose() {
        return static_cast<SetSubsequentVisitRemarkModel*>(form->sectionModelList()[2]->cellModelList().first().get());
    }
    std::shared_ptr<SetSubsequentVisitFormModel> form;
    platform::ViewController* root = nullptr;
    platform::NavigationController* nav = nullptr;
    SetSubsequentVisitFormViewController* screen = nullptr;
};

TEST_F(FormScreenTest, HeadersFoldAndOpenTheirWholeSection) {
    openForm();
    EXPECT_EQ(screen->navigationItem()->title(), "慢阻肺");
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(rows(s), 0) << "every section starts folded";
        EXPECT_FALSE(arrowOpen(s));
        EXPECT_EQ(screen->tableView()->rectForHeaderInSection(s).height(), 55);
    }
    ASSERT_TRUE(test::tap(foldButton(0)));
    // The table changes some time after the tap, so the row count is polled and not read once.
    KS_TRY_VERIFY(rows(0) == 2);
    EXPECT_TRUE(arrowOpen(0));
    EXPECT_EQ(rows(1), 0) << "only the tapped section opens";
    // Row heights are the cells' own: the choice row fits its question.
    auto* choice = static_cast<SetSubsequentVisitSingleSelectCellModel*>(form->sectionModelList()[0]->cellModelList()[0].get());
    EXPECT_EQ(screen->tableView()->rectForRow({0, 0}).height(), choice->cell()->height());
    ASSERT_TRUE(test::tap(foldButton(0)));
    KS_TRY_VERIFY(rows(0) == 0);
    EXPECT_FALSE(arrowOpen(0));

    // The purpose row is the remark cell, without its own submit button.
    ASSERT_TRUE(test::tap(foldButton(2)));
    KS_TRY_VERIFY(rows(2) == 1);
    EXPECT_EQ(screen->tableView()->rectForRow({2, 0}).height(), 190);
}

// New medicines go in at index 1, directly under the add row. Two taps turn add, original into
// add, older, original and then add, newer, older, original; deleting the older one leaves add,
// newer, original.
TEST_F(FormScreenTest, MedicineRowsAreAddedUnderTheAddRowAndDeletedOneByOne) {
    openForm();
    // A reference to the section's own list, so every later index shows the rows as they are after
    // the latest tap.
    auto& list = form->sectionModelList()[1]->cellModelList();
    ASSERT_TRUE(test::tap(foldButton(1)));
    KS_TRY_VERIFY(rows(1) == 2);
    auto* original = static_cast<SetSubsequentVisitMedicineModel*>(list[1].get());
    EXPECT_EQ(screen->tableView()->rectForRow({1, 1}).height(), TakeMedicineCell::cellHeight());
    original->cell()->medicineName()->setText(QStringLiteral("沙美特罗"));

    auto* add = static_cast<SetSubsequentVisitAddMedicineModel*>(list[0].get());
    ASSERT_TRUE(test::tap(add->cell()->selectButton()));
    KS_TRY_VERIFY(rows(1) == 3);
    // The shared pointer is copied now, because the next tap puts another medicine at index 1. It
    // also keeps the row alive after its deletion.
    const auto older = list[1];
    ASSERT_TRUE(test::tap(add->cell()->selectButton()));
    KS_TRY_VERIFY(rows(1) == 4);
    const auto newer = list[1];
    EXPECT_EQ(list[2], older) << "the newer medicine sits directly under the add row";
    EXPECT_EQ(list[3].get(), original);
    EXPECT_EQ(newer->inquiryStreamFormId(), "form-1");
    EXPECT_EQ(original->cell()->medicineName()->text(), "沙美特罗") << "what was typed survives the reloads";

    auto* olderCell = static_cast<SetSubsequentVisitMedicineModel*>(older.get())->cell();
    // The middle row is deleted, so removing the first or the last medicine by mistake would show
    // in the checks below.
    ASSERT_TRUE(test::tap(olderCell->deleteButton()));
    KS_TRY_VERIFY(rows(1) == 3);
    EXPECT_EQ(list.size(), 3);
    EXPECT_EQ(list[1], newer);
    EXPECT_EQ(list[2].get(), original);
    // The section's own count has to follow its list.
    EXPECT_EQ(form->sectionModelList()[1]->cellNumber(), 3);

    // The entries reach the request in row order, the empty new one left out.
    purpose()->setText("复查");
    // The medicines appear under copdPT, the keyword of another section. Two medicine rows are
    // left, but the newer has neither name nor photo and so gives no entry.
    const QJsonArray medicines = form->submitParamters().value("copdPT").toObject().value("medicineInfoList").toArray();
    ASSERT_EQ(medicines.size(), 1);
    EXPECT_EQ(medicines[0].toObject().value("medName").toString(), "沙美特罗");
}

// Covers the two ways a send stops before any request: a missing purpose shows an error and no
// alert, and declining the alert leaves the screen and the typed text as they were.
TEST_F(FormScreenTest, NothingIsSentWithoutAPurposeOrWithoutConfirming) {
    openForm();
    screen->sendFormAction();
    EXPECT_TRUE(hudShowed("error:请填写问诊目的！"));
    // Lets pending events run first, so an alert that was merely late could not be missed.
    test::processEvents();
    EXPECT_FALSE(test::currentAlertTexts().shown) << "no confirmation without a purpose";

    purpose()->setText("复查");
    screen->sendFormAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    const auto alert = test::currentAlertTexts();
    EXPECT_TRUE(alert.title.isEmpty());
    EXPECT_EQ(alert.message, "请确认是否发送");
    EXPECT_EQ(alert.buttons, (QStringList{"不发送", "发送"}));
    ASSERT_TRUE(test::tapAlertButton("不发送"));
    KS_TRY_VERIFY(!test::currentAlertTexts().shown);
    // Gives a request that was started by mistake the chance to reach the server before its
    // absence is checked.
    test::processEvents();
    EXPECT_TRUE(server().received(kSend).empty());
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(purpose()->text(), "复查");
}

TEST_F(FormScreenTest, ARefusedSendKeepsTheFormAndATakenOneOpensItsOrder) {
    // The second send is answered by the sandbox itself, so it needs an inquiry that is really
    // open with a priced doctor, unlike the made-up id of the other tests.
    const QString inquiryId = openInquiry(seededDoctorId(QStringLiteral("李明")));
    openForm(inquiryId);
    purpose()->setText("复查");
    auto* cough = static_cast<SetSubsequentVisitSingleSelectCellModel*>(form->sectionModelList()[0]->cellModelList()[0].get());
    // Index 1 of the options 好 and 差 selects 差, the answer looked for after the refusal and in the
    // request body.
    ASSERT_TRUE(cough->selectOptionsAt({1}));

    server().script(kSend, sandbox::Reply::fail("-500", "服务器忙"));
    screen->sendFormAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    ASSERT_TRUE(test::tapAlertButton("发送"));
    ASSERT_TRUE(hudShowed("error:发送失败"));
    EXPECT_EQ(nav->topViewController(), screen);
    // The refusal must not clear the answers, since the second send uses the same form without
    // filling it in again.
    EXPECT_EQ(cough->selectOption(), "差");

    // Removes the scripted refusal so that the sandbox's own handling answers the next send.
    server().clearScripts();
    screen->sendFormAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    ASSERT_TRUE(test::tapAlertButton("发送"));
    // The order screen opens only after the reply has come back, so it is waited for; null means
    // that it never came to the top.
    auto* confirm = waitForTop<ConfirmOrderViewController>(nav);
    ASSERT_NE(confirm, nullptr) << "the priced doctor's form waits for its order";
    EXPECT_EQ(confirm->serviceName(), "问诊咨询");
    EXPECT_EQ(confirm->doctorName(), "李明");
    // The order must point back to the inquiry whose form was sent.
    EXPECT_EQ(confirm->confirmOrderModel().businessDatas.first().toObject().value("businessDataId").toString(), inquiryId);
    // Both sends were received; the last one is the send that was taken.
    const QJsonObject body = server().received(kSend).back().json();
    EXPECT_EQ(body.value("copdSYM").toObject().value("cough").toString(), "差");
    EXPECT_EQ(body.value("purpose").toObject().value("backup").toString(), "复查");
}

} // namespace
