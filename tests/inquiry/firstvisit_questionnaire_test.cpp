// The first-visit questionnaire: the symptom choice, the pages (sections with and without tabs,
// answers from sheets and the temperature wheels), the adult form body, and sending it from the
// questionnaire or from the purpose page to the sandbox.
#include "support/ScreenFixture.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/model/Store.h"
#include "core/tracking/KQTrackingModels.h"
#include "ui/forms/AssayImageView.h"
#include "ui/forms/SetSubsequentVisitRemarkCell.h"
#include "inquiry/CoughViewController.h"
#include "inquiry/FeverViewController.h"
#include "inquiry/FirstVisitRemarkViewController.h"
#include "inquiry/FirstVisitViewController.h"
#include "inquiry/MutipleViewController.h"
#include "inquiry/TemperatureActionSheetPicker.h"
#include "inquiry/TitileDetailCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Pickers.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/pickers/ActionSheetDateStringPickers.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/BottomButtonView.h"
#include "ui/theme/KQTheme.h"
#include "sandbox/RecordKinds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

// Used to script replies and to look up received requests. The request log is searched by the end
// of the address instead, in firstFormActionNames().
const QString kFirstForm = QStringLiteral("POST /ks-api/inquiry/form/first");

// Tests open a page or the whole questionnaire, answer through tick() and choose(), which use the
// sheets a user would see, and then compare the stored answers and the body sent. The sandbox
// server and its database are shared with the app under test, so a reply can be scripted or left
// to the real handler.
class FirstVisitTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The error checks search the message history, so a message left from an earlier test
        // could satisfy them. The base set-up runs first, and any message it leaves is cleared
        // too.
        KQUtils::clearHudHistory();
    }
    // An open inquiry of the demo user with a doctor (priced or free) from the seed data.
    QString openInquiry(bool priced) {
        QString doctorId;
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false)) {
            // A doctor without a price field counts as free, since an absent number reads as 0.
            // The first match in the seed data is taken.
            const bool hasPrice = d.value(QStringLiteral("price")).toDouble() > 0;
            if (hasPrice == priced) {
                doctorId = d.value(QStringLiteral("doctorId")).toString();
                break;
            }
        }
        return server().db().saveRecord(user.userId, sandbox::kind::inquiry, QJsonObject{{"doctorId", doctorId}, {"state", "open"}},
                                        "inquiryId");
    }
    // The questionnaire for these symptoms, open on a stack above a root screen.
    MutipleViewController* openQuestionnaire(const QStringList& symptoms, const QString& inquiryId = "form-1") {
        root = new platform::ViewController();
        nav = test::openInNavigation(root);
        auto* screen = new MutipleViewController();
        screen->setSelectArray(symptoms);
        screen->setInquiryStreamFormId(inquiryId);
        screen->setDoctorName("李明");
        nav->pushViewController(screen, false);
        // Called for its effect only: asking for the view has it built, so that tests can read the
        // tabs and pages straight after this function returns.
        screen->view();
        return screen;
    }
    static bool lastError(const QString& text) {
        // Compares just the newest message and keeps polling. With an empty history the index is
        // -1, for which value() returns an empty text, so this is a mismatch and not a crash.
        return test::waitUntil([&] { return KQUtils::hudHistory().value(KQUtils::hudHistory().size() - 1) == "error:" + text; });
    }
    // The failure message, followed by the central handling of the server's result code.
    static bool showedError(const QString& text) {
        // Accepts the message anywhere in the history, because the handling of the result code may
        // add another one after it.
        return test::waitUntil([&] { return KQUtils::hudHistory().contains("error:" + text); });
    }
    // The action names of the app's requests to the first-visit path, as the request log keeps them
    // (a name in Chinese never travels as a header; the log may merge repeated requests).
    static QStringList firstFormActionNames() {
        // Log entries may still be on their way from background work; reading the table before
        // that is finished could miss the latest request.
        platform::dispatch::waitForBackground();
        QStringList names;
        for (const auto& r : model::Store::search<NetWorkTrackingModel>({}, {}, "rowid"))
            if (r.url.endsWith("/inquiry/form/first")) names << r.actionName;
        return names;
    }
    // Ticks these options of the question's multiple-choice sheet (in this order) and confirms.
    static void tick(FirstVisitQuestionPage* page, int section, const QList<int>& options, bool confirm = true) {
        // Options are toggled and not set, so naming one that the sheet still remembers as ticked
        // removes it. An ASSERT leaves only this helper: the failure is recorded but the calling
        // test goes on.
        page->tapQuestion(section);
        MultipleActionView* sheet = page->shownMultipleSheet();
        ASSERT_TRUE(sheet);
        for (int i : options) sheet->toggleOption(i);
        if (confirm) sheet->selectComplete();
        else sheet->dismiss();
        test::processEvents();
    }
    static void choose(FirstVisitQuestionPage* page, int section, int option) {
        // Opens the single-choice sheet of the section and picks by the option's position, counted
        // from 0. Unlike tick() there is no confirming step.
        page->tapQuestion(section);
        ASSERT_TRUE(page->shownSingleSheet());
        page->shownSingleSheet()->chooseOption(option);
        test::processEvents();
    }
    static TitileDetailCell* row(FirstVisitQuestionPage* page, int section) {
        // The row is scrolled into view and laid out first, so that the table has a cell for it.
        // The result is null when that section holds another kind of cell, as a caller that only
        // wants the scrolling can ignore.
        page->tableView()->scrollToRow({section, 0}, platform::TableViewScrollPosition::Top, false);
        page->tableView()->layoutIfNeeded();
        return qobject_cast<TitileDetailCell*>(page->tableView()->cellForRowAtIndexPath({section, 0}));
    }
    platform::ViewController* root = nullptr;
    platform::NavigationController* nav = nullptr;
};

// ---- the symptom choice ----

TEST_F(FirstVisitTest, SymptomChoiceFollowsTheAgeAndCountsThePicks) {
    struct Case { qint64 age; bool child; };
    // Both edges are tried on each side: 1 and 14 are the first and last child ages, while 0 and
    // 15 fall outside.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{14, true}, Case{15, false}})
        EXPECT_EQ(FirstVisitViewController::isChildAge(c.age), c.child) << c.age;

    // The age lives in the shared user and must be set before the screen is created, so that the
    // adult symptom list is the one offered.
    NimbUser::sharedInstance().setAge(30);
    auto* choice = new FirstVisitViewController();
    choice->setInquiryStreamFormId("form-9");
    choice->setDoctorName("李明");
    nav = test::openInNavigation(choice);
    // The taps below address tiles by position, so the order of the list has to be certain before
    // going on.
    ASSERT_EQ(choice->tableArray(), QStringList({"咳血", "胸痛", "发热", "呼吸困难", "咳嗽咳痰"}));
    ASSERT_EQ(choice->tiles().size(), 5);
    // Five tiles: the second row's two sit in the middle, 14 points apart.
    const QRectF t3 = platform::View::frame(choice->tiles()[3]), t4 = platform::View::frame(choice->tiles()[4]);
    // First the gap between the two tiles, then the middle of the pair against the middle of the
    // view.
    EXPECT_NEAR(t4.left() - t3.right(), 14, 1);
    EXPECT_NEAR((t3.left() + t4.right()) / 2, choice->view()->width() / 2.0, 1);

    platform::Button* next = choice->bottomButtonView()->doneButton();
    choice->nextAction();
    EXPECT_EQ(nav->viewControllers().size(), 1) << "nothing picked opens nothing";
    EXPECT_EQ(next->title(), "进行症状描述");

    ASSERT_TRUE(test::tap(choice->tiles()[1]));   // 胸痛
    choice->tiles()[0]->tap();                     // 咳血
    choice->tiles()[1]->tap();                     // 胸痛 again: unpicked
    EXPECT_FALSE(choice->tiles()[1]->isChecked());
    EXPECT_EQ(choice->selectArray(), QStringList{"咳血"});
    // 咳血 is still picked from before, so these four taps bring the count to five.
    for (int i : {2, 3, 4, 1}) choice->tiles()[i]->tap();
    EXPECT_EQ(next->title(), "进行症状描述(已选5份)");

    choice->nextAction();
    auto* questionnaire = qobject_cast<MutipleViewController*>(nav->topViewController());
    ASSERT_TRUE(questionnaire);
    // The picks travel in the order of tapping, not in the order of the tiles: 胸痛 is the second
    // tile but was picked last and so comes last. The questionnaire receives the list in this
    // order.
    EXPECT_EQ(questionnaire->selectArray(), QStringList({"咳血", "发热", "呼吸困难", "咳嗽咳痰", "胸痛"}));
    EXPECT_EQ(questionnaire->inquiryStreamFormId(), "form-9");
    EXPECT_EQ(questionnaire->doctorName(), "李明");
}

// ---- the pages ----

TEST_F(FirstVisitTest, PagesEndWithThePurposeOnlyWhenTheyStandAlone) {
    struct Case { const char* page; int questions; QList<int> headers; const char* firstRowId; };
    // The headers are the sections with a heading 50 high. The last number of each list equals the
    // number of questions and so names the purpose section, which exists only when the page stands
    // alone: for cough, sections 0 to 6 are questions and 7 is the purpose.
    const Case cases[] = {{"CoughViewController", 7, {0, 4, 7}, "CoughTCell0"},
                          {"FeverViewController", 11, {0, 5, 11}, "feverCell0"}};
    test::showPhoneWindow();
    for (const Case& c : cases) {
        for (bool hasMore : {false, true}) {
            SCOPED_TRACE(QString("%1 hasMore %2").arg(c.page).arg(hasMore).toStdString());
            // The page is never pushed onto a stack, so the test owns it and frees it at the end
            // of each pass.
            std::unique_ptr<platform::ViewController> screen(platform::ScreenRegistry::shared().create(c.page));
            auto* page = qobject_cast<FirstVisitQuestionPage*>(screen.get());
            ASSERT_TRUE(page);
            // Has to be set before the view is asked for, because the purpose section and the
            // table's frame depend on it.
            page->setHasMore(hasMore);
            page->setInquiryStreamFormId("form-5");
            page->view()->resize(375, 667);
            platform::TableView* table = page->tableView();
            ASSERT_EQ(table->numberOfSections(), c.questions + (hasMore ? 0 : 1));
            for (int s = 0; s < table->numberOfSections(); ++s)
                EXPECT_EQ(page->heightForHeader(*table, s), c.headers.contains(s) ? 50 : 0) << s;
            EXPECT_EQ(platform::View::frame(table).top(), hasMore ? 0 : 64);
            // A page among tabs starts at 0 and gives up 44 more in height. On a screen 667 high
            // the table is 603 high when alone and 559 among tabs.
            EXPECT_EQ(platform::View::frame(table).height(), kqtheme::screenHeight() - 64 - (hasMore ? 44 : 0));
            EXPECT_EQ(page->remarkCell() != nullptr, !hasMore);
            if (!hasMore) {
                EXPECT_EQ(page->remarkCell()->uploadScence(), 3);
                EXPECT_EQ(page->remarkCell()->inquiryStreamFormId(), "form-5");
                // The purpose and its text survive reloads and scrolling away.
                QPointer<SetSubsequentVisitRemarkCell> purpose = page->remarkCell();
                purpose->textView()->setText("目的");
                // Brings the purpose into view, so that the reload and the jump back to the first
                // row really take it off the screen. Processing events afterwards lets a deferred
                // deletion happen before the pointer is checked.
                row(page, page->purposeSection());
                table->reloadData();
                row(page, 0);
                test::processEvents();
                ASSERT_TRUE(purpose);
                EXPECT_EQ(page->purposeText(), QString("目的"));
            }
            TitileDetailCell* first = row(page, 0);
            ASSERT_TRUE(first);
            EXPECT_EQ(first->reuseIdentifier(), c.firstRowId);
            EXPECT_FALSE(first->indicateImageView()->isHidden());
        }
    }
}

TEST_F(FirstVisitTest, CoughAnswersJoinInOptionOrderAndSheetsRememberTheirTicks) {
    test::showPhoneWindow();
    CoughViewController page;
    page.view()->resize(375, 667);
    // "咳痰" then "干咳无痰": stored in the order of the list.
    tick(&page, 2, {1, 0});
    EXPECT_EQ(page.coughModel().breakUpCharacter, QString("干咳无痰,咳痰"));
    TitileDetailCell* answered = row(&page, 2);
    EXPECT_EQ(answered->detailText(), "干咳无痰,咳痰");
    // The indicator image is shown only while the row has no answer text; it returns below when
    // the answer is confirmed empty.
    EXPECT_TRUE(answered->indicateImageView()->isHidden());

    // Reopened, the sheet shows the ticks; untick both and confirm: a confirmed empty choice.
    page.tapQuestion(2);
    ASSERT_TRUE(page.shownMultipleSheet());
    EXPECT_TRUE(page.shownMultipleSheet()->isOptionChecked(0) && page.shownMultipleSheet()->isOptionChecked(1));
    page.shownMultipleSheet()->toggleOption(0);
    page.shownMultipleSheet()->toggleOption(1);
    page.shownMultipleSheet()->selectComplete();
    test::processEvents();
    // An empty text and not an unset answer: comparing an unset optional with a text would fail
    // here. The difference decides whether the field is sent.
    EXPECT_EQ(page.coughModel().breakUpCharacter, QString(""));
    EXPECT_FALSE(row(&page, 2)->indicateImageView()->isHidden());

    // Ticks made and cancelled stay on the sheet; the stored answer does not change.
    tick(&page, 0, {4}, /*confirm*/ false);
    // The tick lives in the sheet until it is confirmed. The model has no value yet, although the
    // reopened sheet still shows option 4 ticked.
    EXPECT_FALSE(page.coughModel().reason.has_value());
    page.tapQuestion(0);
    EXPECT_TRUE(page.shownMultipleSheet()->isOptionChecked(4));
    page.shownMultipleSheet()->dismiss();

    choose(&page, 3, 1);
    EXPECT_EQ(page.coughModel().hypotensorHistory, QString("无"));

    // The date picker opens on today, later on the stored date; the date is kept as yyyy-MM-dd.
    page.tapQuestion(1);
    ActionSheetDatePicker* picker = ActionSheetDatePicker::current();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title, "首次咳嗽时间");
    EXPECT_EQ(picker->datePicker()->date().date(), QDate::currentDate());
    // The time of day is set only to complete the value; the stored answer keeps the date alone.
    picker->datePicker()->setDate(QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
    picker->doneAction();
    test::processEvents();
    EXPECT_EQ(page.coughModel().coughTime, QString("2026-03-07"));
    // The closed picker can remain the current one for a moment. Without this wait the check below
    // could read the old picker instead of the newly opened one.
    test::waitUntil([] { return ActionSheetDatePicker::current() == nullptr; });
    page.tapQuestion(1);
    ASSERT_TRUE(ActionSheetDatePicker::current());
    EXPECT_EQ(ActionSheetDatePicker::current()->datePicker()->date().date(), QDate(2026, 3, 7));
    ActionSheetDatePicker::current()->cancelAction();

    // Three kinds of answer meet here: the symptom confirmed empty is sent as an empty text, the
    // reason that was ticked but cancelled is absent, and the date survives the cancelled second
    // picker.
    EXPECT_EQ(page.answerParameters(),
              QJsonObject({{"breakUpCharacter", ""}, {"hypotensorHistory", "无"}, {"coughTime", "2026-03-07"}}));
}

TEST_F(FirstVisitTest, FeverTemperatureFromTheWheelsAndTheUntitledUrinarySheet) {
    test::showPhoneWindow();
    FeverViewController page;
    page.view()->resize(375, 667);
    // The first pass picks 39.0 (row 2 and tenth 0), the second 38.5 (row 1 and tenth 5). The
    // second must replace the first, while the wheels ignore both and open on the preset.
    for (int pick = 0; pick < 2; ++pick) {
        page.tapQuestion(FeverViewController::kTemperatureSection);
        TemperatureActionSheetPicker* picker = page.feverHeatingTemperatureView();
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->title, "发热体温");
        // Every showing starts at 38.0, also after a pick.
        EXPECT_EQ(picker->picker()->selectedRow(0), 1);
        EXPECT_EQ(picker->picker()->selectedRow(1), 0);
        picker->picker()->selectRow(pick == 0 ? 2 : 1, 0);
        picker->picker()->selectRow(pick == 0 ? 0 : 5, 1);
        picker->doneAction();
        test::processEvents();
    }
    EXPECT_EQ(page.feverModel().temperature, QString("38.5"));
    EXPECT_EQ(row(&page, FeverViewController::kTemperatureSection)->detailText(), "38.5");

    page.tapQuestion(8);
    ASSERT_TRUE(page.shownMultipleSheet());
    EXPECT_TRUE(page.shownMultipleSheet()->title.isEmpty());
    page.shownMultipleSheet()->dismiss();
    // The third option of section 4 is 持续性, and it is sent under the name duringTime.
    choose(&page, 4, 2);
    EXPECT_EQ(page.answerParameters().value("duringTime").toString(), "持续性");
}

// ---- the form body ----

TEST_F(FirstVisitTest, SeveralSymptomsAreTabsAndTheBodyHoldsOnlyAnsweredSymptoms) {
    // 头晕 has no entry in the form body: it gets a tab like the others, but the symptom names sent
    // below list only fever and cough.
    MutipleViewController* screen = openQuestionnaire({"发热", "咳嗽咳痰", "头晕"});
    ASSERT_TRUE(screen->segmentedControl());
    EXPECT_EQ(screen->segmentedControl()->titleArray(), QStringList({"发热", "咳嗽咳痰", "头晕"}));
    EXPECT_EQ(screen->rightButton()->buttonTitle(), "下一步");
    EXPECT_EQ(screen->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_FALSE(screen->segmentedControl()->bottomViewArray()[1]->isVisible()) << "only the first tab is underlined";
    auto* fever = qobject_cast<FeverViewController*>(screen->pageForSymptom("发热"));
    auto* cough = qobject_cast<CoughViewController*>(screen->pageForSymptom("咳嗽咳痰"));
    ASSERT_TRUE(fever && cough);
    EXPECT_TRUE(fever->hasMore() && cough->hasMore());
    // The pages' views sit side by side in the tabs' scroll view, each one width of it. The second
    // page therefore starts exactly one width from the left.
    EXPECT_EQ(fever->view()->parentWidget(), screen->segmentedControl()->scrollView()->contentView());
    EXPECT_EQ(platform::View::frame(cough->view()).left(), screen->segmentedControl()->scrollView()->width());

    // Chosen symptoms are named even when nothing was answered, but an answer object appears only
    // once there is something in it. The inquiry type is sent as a text, not as a number.
    EXPECT_EQ(screen->generateParams(),
              QJsonObject({{"inquiryStreamFormId", "form-1"}, {"symptomName", QJsonArray{"fever", "cough"}},
                           {"inquiryType", "1"}}));
    // Ticked as 2 and then 0, yet expected as 咳嗽,咳血, the order of the options. Only the fever
    // object joins the body; cough stays a bare name.
    tick(fever, 6, {2, 0});
    EXPECT_EQ(screen->generateParams(),
              QJsonObject({{"inquiryStreamFormId", "form-1"},
                           {"symptomName", QJsonArray{"fever", "cough"}},
                           {"fever", QJsonObject{{"breathSymptom", "咳嗽,咳血"}}},
                           {"inquiryType", "1"}}));

    // "下一步" hands the same body to the purpose page; going back keeps the answers.
    screen->nextRemarkAction();
    auto* purpose = qobject_cast<FirstVisitRemarkViewController*>(nav->topViewController());
    ASSERT_TRUE(purpose);
    EXPECT_EQ(purpose->params(), screen->generateParams());
    // The purpose is not part of the body handed over; the purpose page adds it when it sends.
    EXPECT_FALSE(purpose->params().contains("purpose"));
    EXPECT_EQ(purpose->inquiryStreamFormId(), "form-1");
}

TEST_F(FirstVisitTest, OneSymptomSendsItsPurposeAfterTheChecksAndKeepsAnswersWhenSendingFails) {
    // A free doctor is chosen so that no payment step follows and the sandbox can simply take the
    // form.
    const QString inquiryId = openInquiry(/*priced*/ false);
    MutipleViewController* screen = openQuestionnaire({"咳嗽咳痰"}, inquiryId);
    EXPECT_EQ(screen->title(), "咳嗽咳痰");
    EXPECT_FALSE(screen->segmentedControl());
    EXPECT_EQ(screen->rightButton()->buttonTitle(), "发送");
    auto* cough = qobject_cast<CoughViewController*>(screen->pageForSymptom("咳嗽咳痰"));
    // The purpose field exists on this page because it is the only symptom; among tabs the page
    // would have none.
    ASSERT_TRUE(cough && cough->coughTextView());
    tick(cough, 0, {3});
    SetSubsequentVisitRemarkCell* purpose = cough->coughTextView();

    // A photo without text is refused; so is text while a photo is still uploading.
    AssayImageModel photo;
    photo.image = "not-cached";
    // The tile is kept because its upload state is set by hand below, which lets the test hold the
    // photo in the uploading state as long as it needs.
    AssayImageView* tile = purpose->addAssayImageView(photo);
    // The text is checked before the photos: with both conditions unmet the message about the
    // empty purpose appears, and the one about uploading only after a text is there.
    screen->nextAction();
    EXPECT_TRUE(lastError("咨询目的不能为空，请输入您的咨询目的！"));
    purpose->textView()->setText("咳嗽两周");
    screen->nextAction();
    EXPECT_TRUE(lastError("请等待图片上传完成！"));
    EXPECT_FALSE(test::currentAlertTexts().shown);

    // Uploaded: the confirmation; "不发送" sends nothing.
    tile->setUploadSuccess(true);
    screen->nextAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().message, "请确认是否发送");
    EXPECT_EQ(test::currentAlertTexts().buttons, QStringList({"不发送", "发送"}));
    test::tapAlertButton("不发送");
    // Leaves room for a request sent by mistake, so that the empty list checked next means
    // something.
    runEventLoop(20);
    EXPECT_TRUE(server().received(kFirstForm).empty());

    // A failed send keeps every answer; the next send carries the same body.
    server().script(kFirstForm, sandbox::Reply::fail("-500", "busy"));
    screen->nextAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    test::tapAlertButton("发送");
    EXPECT_TRUE(showedError("发送失败"));
    EXPECT_EQ(cough->coughModel().reason, QString("运动"));
    EXPECT_EQ(purpose->textView()->text(), "咳嗽两周");
    // The send button is locked while a request runs. The test waits for its release before
    // sending again, as a user would have to.
    KS_TRY_VERIFY(screen->rightButton()->button()->isEnabled());

    // Takes the scripted failure away, so the second request reaches the sandbox's own handler and
    // can mark the inquiry as sent.
    server().clearScripts();
    screen->nextAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    test::tapAlertButton("发送");
    // The failed attempt counts as well, so the successful one is the second request and the last
    // in the list.
    KS_TRY_VERIFY(server().received(kFirstForm).size() == 2u);
    const sandbox::Request sent = server().received(kFirstForm).back();
    EXPECT_TRUE(sent.actionName.isEmpty());
    // The log must have an entry first; with no entries at all the check for names would pass
    // without showing anything.
    ASSERT_TRUE(test::waitUntil([] { return !firstFormActionNames().isEmpty(); }));
    // The filter keeps names with at least one character, so an empty result means that this
    // screen's requests were logged without an action name.
    EXPECT_EQ(firstFormActionNames().filter(QRegularExpression(".")), QStringList());
    EXPECT_EQ(sent.json(),
              QJsonObject({{"inquiryStreamFormId", inquiryId},
                           {"symptomName", QJsonArray{"cough"}},
                           {"cough", QJsonObject{{"reason", "运动"}}},
                           {"purpose", QJsonObject{{"backup", "咳嗽两周"}, {"images", QJsonArray{"not-cached"}}}},
                           {"inquiryType", "1"}}));
    // The sandbox took it: the free inquiry's conversation is what follows.
    KS_TRY_VERIFY(server().db().record(user.userId, sandbox::kind::inquiry, inquiryId)->value("formSent").toBool());
}

TEST_F(FirstVisitTest, PurposePageSendsUnderItsActionNameWithThePurposeOnce) {
    // A priced doctor is used here, so that taking the form leads on to the order confirmation.
    const QString inquiryId = openInquiry(/*priced*/ true);
    MutipleViewController* screen = openQuestionnaire({"发热", "咳嗽咳痰"}, inquiryId);
    // Confirms the sheet of section 6 without a tick. This counts as an answer, so the cough
    // object is sent with an empty esophagealSymptom.
    tick(qobject_cast<FirstVisitQuestionPage*>(screen->pageForSymptom("咳嗽咳痰")), 6, {});   // confirmed empty
    screen->nextRemarkAction();
    auto* purpose = qobject_cast<FirstVisitRemarkViewController*>(nav->topViewController());
    ASSERT_TRUE(purpose && purpose->remarkCell());
    EXPECT_EQ(purpose->title(), "问诊目的");
    EXPECT_EQ(purpose->remarkCell()->uploadScence(), 3);

    purpose->sendFormAction();
    EXPECT_TRUE(lastError("咨询目的不能为空，请输入您的咨询目的！"));
    purpose->remarkCell()->textView()->setText("想咨询用药");

    server().script(kFirstForm, sandbox::Reply::fail("-500", "busy"));
    // The first attempt meets the scripted failure and the second goes to the sandbox. Sending
    // twice from the same page would show up a purpose that was added to the body more than once
    // or lost after the failure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        purpose->sendFormAction();
        ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
        test::tapAlertButton("发送");
        KS_TRY_VERIFY(server().received(kFirstForm).size() == size_t(attempt + 1));
        if (attempt == 0) {
            EXPECT_TRUE(showedError("发送失败"));
            // The button has to be free again before the next attempt, and the script is removed
            // only after the failure has been seen.
            KS_TRY_VERIFY(purpose->sendButton()->button()->isEnabled());
            server().clearScripts();
        }
    }
    const sandbox::Request sent = server().received(kFirstForm).back();
    ASSERT_TRUE(test::waitUntil([] { return !firstFormActionNames().isEmpty(); }));
    const QStringList names = firstFormActionNames();
    // Compared as a set because the log may hold one entry or two for the two attempts; what
    // matters is that each carries this name.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>{"提交初诊表格"});
    // Fever was chosen but not answered, so it is named without an object. Without photos the
    // purpose holds only its text and has no images field.
    EXPECT_EQ(sent.json(),
              QJsonObject({{"inquiryStreamFormId", inquiryId},
                           {"symptomName", QJsonArray{"fever", "cough"}},
                           {"cough", QJsonObject{{"esophagealSymptom", ""}}},
                           {"purpose", QJsonObject{{"backup", "想咨询用药"}}},
                           {"inquiryType", "1"}}));
    // A priced doctor: the order confirmation follows.
    KS_TRY_VERIFY(nav->topViewController() != purpose && nav->topViewController()->metaObject()->className() ==
                                                            QByteArray("ConfirmOrderViewController"));
}

} // namespace
