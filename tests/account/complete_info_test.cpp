// The completion form against the sandbox: required fields, final sex and birth date, leaving.
#include "account_fixture.h"

#include "account/AccountPickerSheets.h"
#include "account/CompleteInfoViewController.h"
#include "platform/ui/screens/AlertController.h"
#include "ui/alerts/KQCustomAlertView.h"
#include "ui/buttons/KQBarButtons.h"
#include "platform/ui/screens/Window.h"
#include "ui/theme/KQTheme.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Runs the completion form against the sandbox server and compares what the user sees with what
// the server receives. The helpers create an account, put its tokens straight into the shared
// session, present the form and work its pickers and confirmation card. A save goes through the
// field checks, then the confirmation of sex and birth date if these are not final yet, then the
// SMS code check when the mobile rows are shown, and last the base information request. The
// session has to be filled before the form opens, since stored values are taken from it.
const QString kCompleteBaseInfo = QStringLiteral("PUT /ks-api/user/baseinfo");

// Holds the form under test and the steps the tests share. Each test gets a fresh fixture object,
// so the counter and the pointers start again from their initial values.
class CompletionForm : public AccountScreenTest {
protected:
    // A fresh account with no profile, logged in.
    QString logInNewUser(const QJsonObject& profile = {}, const QString& mobile = QStringLiteral("13911112222")) {
        // The tokens come directly from the sandbox database, so no login request is made and the
        // login screen plays no part. User id and both tokens must belong together, because the
        // form's own requests run in this session.
        const QString uid = server().createUser(mobile, QStringLiteral("abc123"), profile);
        const auto tokens = server().db().issueTokens(uid);
        NimbUser::sharedInstance().setUserId(uid);
        NimbUser::sharedInstance().setAccessToken(tokens.accessToken);
        NimbUser::sharedInstance().setRefreshToken(tokens.refreshToken);
        return uid;
    }
    // Sets the flags and the save block before the form is presented, so that it is built with
    // them. The block captures the fixture and only counts its runs, which lets a test tell a save
    // from a mere departure.
    CompleteInfoViewController* open(bool registered = true, bool mobileRows = false) {
        screen = new CompleteInfoViewController();
        screen->setIsRegiestered(registered);
        screen->setShowMobileCell(mobileRows);
        screen->setBlock([this] { ++blockRuns; });
        nav = present(screen);
        return screen;
    }
    // Goes through the real date sheet, so a form that refuses to open it makes the assertion
    // fail. A failed ASSERT leaves only this helper: the calling test is marked as failed but runs
    // on.
    void pickBirthday(const QDate& d) {
        screen->ageButton();
        auto* sheet = account::visibleDatePicker();
        ASSERT_NE(sheet, nullptr);
        sheet->setSelectedDate(d);
        sheet->doneAction();
    }
    // Takes the form's action as a member pointer, so one helper serves both number pickers. The
    // row is an index and not a value: height rows begin at 50 cm and weight rows at 5 kg, so row
    // 100 means 150 cm for the height and row 40 means 45 kg for the weight.
    void pickRow(void (CompleteInfoViewController::*action)(), int row) {
        (screen->*action)();
        auto* sheet = account::visibleStringPicker();
        ASSERT_NE(sheet, nullptr);
        sheet->selectRow(row);
        sheet->doneAction();
    }
    // The alert's title after tapping "完成", answered with "确定" ("" when none showed).
    QString saveAlert() {
        // The alert is read right after the action without waiting, so this fits the field checks,
        // which answer at once. An empty result can also mean that the confirmation card is up or
        // a save has started.
        screen->comButtonAction();
        const auto a = test::currentAlertTexts();
        if (!a.shown) return QString();
        test::tapAlertButton(QStringLiteral("确定"));
        return a.title;
    }
    // Looks the card up afresh on each call and gives null when none is open, so a test can use it
    // to prove that nothing was asked.
    static KQCustomAlertView* card() { return kqtheme::keyWindow()->findChild<KQCustomAlertView*>(); }
    // Index 0 cancels and index 1 confirms. The wait for the card to go matters when a test saves
    // twice, since a card still closing would otherwise be found as the new one. A missing card or
    // button gives false and does not crash.
    bool answerCard(int index) {
        KQCustomAlertView* c = card();
        if (!c || c->buttons().size() <= index) return false;
        c->buttonAction(c->buttons()[index]);
        return waitUntil([&] { return card() == nullptr; });
    }
    // A null pointer counts as dismissed, because the form may already be deleted by the time a
    // test asks.
    bool dismissed() { return !screen || !screen->isVisible(); }

    // A QPointer turns null when the form is deleted, which dismissed() relies on. A plain pointer
    // would dangle after a successful save.
    QPointer<CompleteInfoViewController> screen;
    platform::NavigationController* nav = nullptr;
    int blockRuns = 0;
};

TEST_F(CompletionForm, RequiredFieldsAreCheckedInOrderBeforeAnythingIsSent) {
    const QString uid = logInNewUser();
    open();
    // Opening the form asks the server for the user's details. Waiting for that request shows that
    // it is made even for an account with an empty profile.
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("QueryUserInfo")).empty(); }));
    EXPECT_TRUE(screen->isMale());   // a new account starts with "男"
    EXPECT_EQ(saveAlert(), QStringLiteral("请设置生日！"));
    pickBirthday(QDate(1990, 4, 2));
    EXPECT_EQ(screen->fieldForRow(CompleteInfoViewController::BirthdayRow)->text(), QStringLiteral("1990年04月02日"));
    EXPECT_EQ(saveAlert(), QStringLiteral("请选择身高！"));
    // Row 120 is 120 + 50 = 170 cm. With the birthday and the height set, the next save can only
    // complain about the weight.
    pickRow(&CompleteInfoViewController::heightButton, 120);
    EXPECT_EQ(saveAlert(), QStringLiteral("请选择体重！"));
    // Row 51 is 51 + 5 = 56 kg, the last of the required values. The three refused saves up to
    // here must not have reached the server.
    pickRow(&CompleteInfoViewController::weightButton, 51);
    EXPECT_TRUE(server().received(kCompleteBaseInfo).empty());

    // Everything set: the first submission of sex and age asks for confirmation; "取消" sends nothing.
    screen->comButtonAction();
    // The card is asserted before its label is read, since card() gives null when the form skipped
    // the confirmation.
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->messageLabel()->text(),
              QStringLiteral("患者的性别和年龄数据在提交后，将无法修改，同时也会影响到之后的使用，请确认患者资料的准确。"));
    ASSERT_TRUE(answerCard(0));
    EXPECT_TRUE(server().received(kCompleteBaseInfo).empty());

    // The sex can still be changed after the cancelled confirmation: it becomes final with a
    // successful save and not with the first tap on the button.
    test::tap(screen->femaleButton());
    screen->comButtonAction();
    ASSERT_TRUE(answerCard(1));
    ASSERT_TRUE(waitForHud(QStringLiteral("success:完善资料成功")));
    // Exactly one request proves that neither the refused saves nor the cancelled card left one
    // behind to be sent later.
    const auto sent = server().received(kCompleteBaseInfo);
    ASSERT_EQ(sent.size(), 1u);
    const QJsonObject body = sent[0].json();
    EXPECT_EQ(body.value("sex").toString(), QStringLiteral("女"));
    // The field shows the date in its Chinese form while the request carries it as year-month-day,
    // so both forms of the same picked date are checked.
    EXPECT_EQ(body.value("birthDate").toString(), QStringLiteral("1990-04-02"));
    EXPECT_EQ(body.value("height").toInt(), 170);   // the leading number of "170cm"
    EXPECT_EQ(body.value("weight").toInt(), 56);
    EXPECT_FALSE(body.contains("realName"));         // an empty nickname is not sent
    // The block runs once for the one successful save. The cancelled attempt before it must not
    // count.
    EXPECT_EQ(blockRuns, 1);
    EXPECT_TRUE(waitUntil([&] { return dismissed(); }));
    EXPECT_EQ(server().db().user(uid)->value("sex").toString(), QStringLiteral("女"));
}

TEST_F(CompletionForm, StoredSexAndBirthDateAreKeptEvenWhenTheDetailsDoNotLoad) {
    // The profile is put both on the server and, in the next lines, into the session. Because the
    // details request is made to fail, the values on the screen can only come from the session.
    logInNewUser(QJsonObject{{"sex", QStringLiteral("女")}, {"birthDate", "1980-02-29"}, {"birthday", "1980-02-29"}});
    NimbUser::sharedInstance().setGender(QStringLiteral("女"));
    NimbUser::sharedInstance().setBirthDate(QStringLiteral("1980-02-29"));
    server().script(QStringLiteral("QueryUserInfo"), sandbox::Reply::fail(QStringLiteral("-500"), QString()));
    open();
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("QueryUserInfo")).empty(); }));
    // The wait above ends when the request has arrived, which is before its answer is handled.
    // This short run of the event loop lets the failure reach the form, where it must not wipe the
    // stored values.
    runEventLoop(50);
    EXPECT_FALSE(screen->isMale());
    EXPECT_EQ(screen->fieldForRow(CompleteInfoViewController::BirthdayRow)->text(), QStringLiteral("1980年02月29日"));

    // Final values: both taps explain and change nothing.
    test::tap(screen->maleButton());
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("不能修改性别！"));
    test::tapAlertButton(QStringLiteral("确定"));
    EXPECT_FALSE(screen->isMale());
    screen->ageButton();
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("不能修改年龄！"));
    test::tapAlertButton(QStringLiteral("确定"));
    // The tap on the age must end with the explanation. An open date sheet behind the alert would
    // still let the user change a final date.
    EXPECT_EQ(account::visibleDatePicker(), nullptr);

    pickRow(&CompleteInfoViewController::heightButton, 100);
    pickRow(&CompleteInfoViewController::weightButton, 40);
    // The spaces around the name are there on purpose: the request below must carry the trimmed
    // text.
    screen->fieldForRow(CompleteInfoViewController::NameRow)->setText(QStringLiteral("  小王 "));
    screen->comButtonAction();
    EXPECT_EQ(card(), nullptr);   // nothing left to confirm
    ASSERT_TRUE(waitUntil([&] { return !server().received(kCompleteBaseInfo).empty(); }));
    const QJsonObject body = server().received(kCompleteBaseInfo)[0].json();
    // Final values are sent again unchanged with the rest, so the stored sex must not fall back to
    // the "男" that a new account starts with.
    EXPECT_EQ(body.value("sex").toString(), QStringLiteral("女"));
    EXPECT_EQ(body.value("birthDate").toString(), QStringLiteral("1980-02-29"));
    EXPECT_EQ(body.value("realName").toString(), QStringLiteral("小王"));
}

TEST_F(CompletionForm, TheUserCanAlwaysLeave) {
    logInNewUser();
    // Makes the save fail, so the test can show that a refused save neither closes the form nor
    // traps the user in it.
    server().script(kCompleteBaseInfo, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("保存失败")));
    open();
    // Presented on its own: a close button instead of a back button.
    auto* close = dynamic_cast<KQTitleBarButtonItem*>(screen->navigationItem()->leftBarButtonItem());
    ASSERT_NE(close, nullptr);
    pickBirthday(QDate(2001, 1, 1));
    pickRow(&CompleteInfoViewController::heightButton, 100);
    pickRow(&CompleteInfoViewController::weightButton, 40);
    screen->comButtonAction();
    ASSERT_TRUE(answerCard(1));
    ASSERT_TRUE(waitForHud(QStringLiteral("error:完善资料失败")));
    // The button has to be usable again after the error, otherwise the user could not retry. The
    // height below, row 100 or 150 cm, shows that the input survived as well.
    EXPECT_TRUE(screen->doneButton()->isEnabled());
    EXPECT_EQ(screen->fieldForRow(CompleteInfoViewController::HeightRow)->text(), QStringLiteral("150cm"));
    EXPECT_FALSE(dismissed());

    EXPECT_EQ(close->buttonTitle(), QStringLiteral("关闭"));
    ASSERT_TRUE(test::tap(close->button()));
    EXPECT_TRUE(waitUntil([&] { return dismissed(); }));
    EXPECT_EQ(blockRuns, 0);   // leaving is not a save

    // Pushed after registration: the back button pops it.
    auto* root = new platform::ViewController();
    // The second form is created by hand because open() always presents it. Inside an existing
    // stack the left item is a back button of another class, which the cast below checks.
    auto* stack = test::openInNavigation(root);
    auto* pushed = new CompleteInfoViewController();
    stack->pushViewController(pushed, false);
    ASSERT_TRUE(waitUntil([&] { return pushed->isVisible(); }));
    auto* back = dynamic_cast<KQBackBarButton*>(pushed->navigationItem()->leftBarButtonItem());
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(test::tap(back->button()));
    EXPECT_TRUE(waitUntil([&] { return stack->topViewController() == root; }));
}

TEST_F(CompletionForm, MobileRowsNeedACheckedCodeBeforeTheBaseInformation) {
    const QString mobile = QStringLiteral("13933334444");
    logInNewUser();
    open(false, true);
    platform::TextField* tel = screen->fieldForRow(CompleteInfoViewController::MobileRow);
    ASSERT_NE(tel, nullptr);
    // Types twelve digits. The field keeps the first eleven, so the text equals the valid number
    // again.
    test::typeText(tel, mobile + QStringLiteral("5"));
    EXPECT_EQ(tel->text(), mobile);   // the twelfth digit is refused
    // A full number takes no digit in place of a selected one; once one is deleted, it takes one.
    tel->setSelection(3, 1);
    // The selected digit is the "3" at index 3. Typing over it changes nothing while the field
    // holds eleven digits.
    QTest::keyClicks(tel, QStringLiteral("0"));
    EXPECT_EQ(tel->text(), mobile);
    tel->setSelection(3, 1);
    // Deleting leaves the ten digits 1393334444 with the cursor at index 3, so there is room for
    // the "0" and the result is 13903334444.
    QTest::keyClick(tel, Qt::Key_Backspace);
    QTest::keyClicks(tel, QStringLiteral("0"));
    EXPECT_EQ(tel->text(), QStringLiteral("13903334444"));
    tel->setText(mobile);

    // An invalid number: the idle button stays tappable and says what is wrong.
    tel->setText(QStringLiteral("139"));
    // Called by hand after the text was set from code, so that the button's state is judged for
    // the short number "139" and not for the full one before it.
    screen->checkIsValidateMobile();
    EXPECT_TRUE(screen->getCodeButton()->isEnabled());
    screen->getCodeAction();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:请填写有效的手机号")));

    tel->setText(mobile);
    screen->getCodeAction();
    // The code exists once the sandbox has handled the request, so waiting for it also makes sure
    // that the request read in the next line is there.
    ASSERT_TRUE(waitUntil([&] { return !lastCode(mobile).isEmpty(); }));
    EXPECT_EQ(server().received(QStringLiteral("SendValidCode"))[0].json().value("scence").toVariant().toInt(), 5);
    pickBirthday(QDate(2001, 1, 1));
    pickRow(&CompleteInfoViewController::heightButton, 100);
    pickRow(&CompleteInfoViewController::weightButton, 40);

    // A wrong code passes the form's own checks and the confirmation and is refused by the
    // server's code check. That check has to come first: no base information may be sent with an
    // unproven number.
    screen->fieldForRow(CompleteInfoViewController::CodeRow)->setText(QStringLiteral("000000"));
    screen->comButtonAction();
    ASSERT_TRUE(answerCard(1));
    ASSERT_TRUE(waitForHud(QStringLiteral("error:验证码错误")));
    EXPECT_TRUE(server().received(kCompleteBaseInfo).empty());
    EXPECT_TRUE(screen->doneButton()->isEnabled());

    screen->fieldForRow(CompleteInfoViewController::CodeRow)->setText(lastCode(mobile));
    screen->comButtonAction();
    // The card appears again on the second attempt, because the first one saved nothing and sex
    // and birth date are therefore not final yet.
    ASSERT_TRUE(answerCard(1));
    ASSERT_TRUE(waitForHud(QStringLiteral("success:完善资料成功"))) << KQUtils::hudHistory().join(",").toStdString();
    const QJsonObject body = server().received(kCompleteBaseInfo)[0].json();
    EXPECT_EQ(body.value("mobile").toString(), mobile);
    EXPECT_NE(body.value("validCode").toString(), lastCode(mobile));   // the check's answer, not the SMS code
    // The session takes over the number after the save. It is polled, since the success message
    // may come before the session is updated.
    EXPECT_TRUE(waitUntil([&] { return NimbUser::sharedInstance().mobilNumber() == mobile; }));
}

TEST_F(CompletionForm, PickerStartRows) {
    struct Case { QString text; int height, weight; };
    // The start row is the number in the text minus the first row's value, held within the list:
    // "170cm" gives 170 - 50 = 120 for the height and 170 - 5 = 165 for the weight. "30kg" would
    // be -20 as a height and becomes 0, and "600kg" becomes the last row, 199 or 494. An empty
    // text starts at row 85 (135 cm) or row 25 (30 kg).
    const Case cases[] = {{"", 85, 25}, {"170cm", 120, 165}, {"260cm", 199, 255}, {"30kg", 0, 25}, {"600kg", 199, 494}};
    for (const Case& c : cases) {
        EXPECT_EQ(CompleteInfoViewController::heightStartRow(c.text), c.height) << c.text.toStdString();
        EXPECT_EQ(CompleteInfoViewController::weightStartRow(c.text), c.weight) << c.text.toStdString();
    }
    // 200 rows from 50 cm on end at 249 cm, which is why "260cm" above stops at row 199.
    EXPECT_EQ(CompleteInfoViewController::heightRows().size(), 200);
    EXPECT_EQ(CompleteInfoViewController::weightRows().last(), QStringLiteral("499kg"));
}

TEST_F(CompletionForm, SelectedRowsTurnGreenWithTheirSelectedIcon) {
    logInNewUser();
    open(false);
    CompleteNimbInfoCell* name = screen->cellForRow(CompleteInfoViewController::NameRow);
    EXPECT_EQ(name->iconName(), QStringLiteral("completeinfo_name"));
    // Giving the field the focus is what marks the row here, with no tap involved. The icon name
    // follows the selected state by the suffix "_selected".
    name->infoTextField()->becomeFirstResponder();
    ASSERT_TRUE(waitUntil([&] { return name->isSelected(); }));
    EXPECT_EQ(name->iconName(), QStringLiteral("completeinfo_name_selected"));
    EXPECT_FALSE(name->infoImageView()->image().isNull());   // the icon resource exists
    screen->heightButton();   // ends editing, and the picker marks its own row
    EXPECT_FALSE(name->isSelected());
    EXPECT_EQ(name->iconName(), QStringLiteral("completeinfo_name"));
    CompleteNimbInfoCell* height = screen->cellForRow(CompleteInfoViewController::HeightRow);
    EXPECT_EQ(height->iconName(), QStringLiteral("completeinfo_height_selected"));
    // Cancelling must undo the mark on the row too, not just close the sheet, or two rows could
    // look selected after the next choice.
    account::visibleStringPicker()->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return !height->isSelected(); }));
    EXPECT_TRUE(height->infoTextField()->text().isEmpty());   // a cancelled picker sets nothing
}

TEST_F(CompletionForm, ATakenNumberOffersTheLoginWithThatNumber) {
    logInNewUser();
    const DemoUser other = demoUser();
    open(true, true);
    // The number belongs to another account in the sandbox, so asking for a code is answered with
    // an offer and not with a message to the phone.
    screen->fieldForRow(CompleteInfoViewController::MobileRow)->setText(other.mobile);
    screen->getCodeAction();
    ASSERT_TRUE(waitUntil([&] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("该手机号已被注册绑定，您希望用该手机号登录吗？"));
    // The progress display has to be gone before the alert shows, as it would cover the buttons
    // the user needs.
    EXPECT_FALSE(platform::ProgressHUD::isVisible()) << "covered by " << qPrintable(test::hudText());
    // An idle countdown means that the user may ask again at once with a different number.
    EXPECT_TRUE(screen->countdown().isIdle());
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("去登录")));
    ASSERT_TRUE(waitUntil([&] { return dismissed(); }));
    // The number is handed to the login through the stored last login mobile, not through a
    // parameter, so it has to be set by the time the login screen opens.
    EXPECT_EQ(KQUtils::lastLoginUserMobile(), other.mobile);
    // The login is looked for on the window's root, because the form that made the offer has been
    // dismissed by now.
    auto* root = platform::Window::shared()->rootViewController();
    ASSERT_TRUE(waitUntil([&] { return root->presentedViewController() != nullptr; }));
    auto* shown = qobject_cast<platform::NavigationController*>(root->presentedViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->rootViewController()->className(), QStringLiteral("LoginViewController"));
}

TEST_F(CompletionForm, ThePresenterOpensItOnlyWhenNothingIsPresented) {
    logInNewUser();
    // The session has no mobile number here although the account has one, and the form is then
    // expected with its mobile rows.
    NimbUser::sharedInstance().setMobilNumber(QString());
    auto* rootScreen = new platform::ViewController();
    auto* root = test::openInNavigation(rootScreen);
    int runs = 0;
    KQUtils::showCompleteUserInfoViewController([&] { ++runs; });
    ASSERT_TRUE(waitUntil([&] { return root->presentedViewController() != nullptr; }));
    auto* stack = qobject_cast<platform::NavigationController*>(root->presentedViewController());
    ASSERT_NE(stack, nullptr);
    auto* form = qobject_cast<CompleteInfoViewController*>(stack->rootViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isRegiestered());
    EXPECT_TRUE(form->showMobileCell());
    ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
    // Six rows are the four for name, birthday, height and weight plus the two for mobile and
    // code.
    EXPECT_EQ(form->cellArray().size(), 6);
    // Calls the stored block directly, which proves that the presenter passed the caller's
    // callback on without the need for a whole save.
    form->block()();
    EXPECT_EQ(runs, 1);
    // A second call while the form is up opens nothing more.
    KQUtils::showCompleteUserInfoViewController({});
    runEventLoop(50);
    EXPECT_EQ(root->presentedViewController(), stack);
    // The same stack with a single screen shows that the second call neither replaced the form nor
    // pushed another one onto it.
    EXPECT_EQ(stack->viewControllers().size(), 1);
}

// The age chooses the questionnaires (a child's parent gets the children's forms): it is the
// session's as soon as the server took the birth date, not after a restart.
TEST_F(CompletionForm, TheSavedBirthDateGivesTheSessionItsAgeAtOnce) {
    // The clock is fixed before anything computes an age. On 17 December 2026 a child born on 18
    // December 2020 is still 5, while the plain difference of the years would say 6.
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
    logInNewUser();
    open();
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("QueryUserInfo")).empty(); }));
    EXPECT_EQ(NimbUser::sharedInstance().age(), 0);
    pickBirthday(QDate(2020, 12, 18));   // six tomorrow
    // Row 20 is 70 cm and row 10 is 15 kg. They only satisfy the required fields and have no
    // effect on the age.
    pickRow(&CompleteInfoViewController::heightButton, 20);
    pickRow(&CompleteInfoViewController::weightButton, 10);
    screen->comButtonAction();
    ASSERT_TRUE(answerCard(1));
    ASSERT_TRUE(waitForHud(QStringLiteral("success:完善资料成功")));
    EXPECT_EQ(NimbUser::sharedInstance().age(), 5);
    EXPECT_EQ(NimbUser::sharedInstance().birthDate(), QStringLiteral("2020-12-18"));
    // A user query (it carries no age) leaves it.
    bool queried = false;
    // The flag is set whatever the outcome, so the wait covers the end of the query. The lambda
    // refers to a local variable, which the wait keeps in scope until the call has come.
    NimbUser::sharedInstance().queryUserWithCompletionBlock([&](bool) { queried = true; });
    ASSERT_TRUE(waitUntil([&] { return queried; }));
    EXPECT_EQ(NimbUser::sharedInstance().age(), 5);
}

} // namespace
