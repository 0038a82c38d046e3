// Password screens, the verification-code screen and the Me tab against the sandbox.
#include "account_fixture.h"
#include "sandbox/handlers/account_common.h"

#include "account/MyInfoViewController.h"
#include "account/ManagePasswordViewController.h"
#include "account/ResetPasswordViewController.h"
#include "account/ModifyPasswordViewController.h"
#include "account/SendValidCodeViewController.h"
#include "platform/foundation/ScreenRegistry.h"

namespace {

// Runs the password list, the change, code and reset screens and the Me tab header against the
// sandbox. Input that breaks a rule must show its message and send no request; accepted input must
// reach the server, and the tests then ask the sandbox database whether the new password holds.
// The screens read a numeric mode, such as modifyPasswordType or verificationCodeType, which the
// tests set before opening them. Tests that need a session call logIn first, while the
// forgotten-password test works without one.
class PasswordScreens : public AccountScreenTest {
protected:
    // Writes the session straight into NimbUser, so no login screen is opened and no Login request
    // is made. The user is returned because tests need its password, mobile and id.
    DemoUser logIn() {
        DemoUser u = demoUser();
        NimbUser::sharedInstance().setUserId(u.userId);
        NimbUser::sharedInstance().setAccessToken(u.accessToken);
        NimbUser::sharedInstance().setRefreshToken(u.refreshToken);
        return u;
    }
};

TEST_F(PasswordScreens, ListOffersSettingUntilAPaymentPasswordExists) {
    const DemoUser u = logIn();
    auto* list = new ManagePasswordViewController();
    auto* nav = test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return list->cellNameArray().size() == 2; }));
    EXPECT_EQ(list->cellNameArray(), (QStringList{"修改登录密码", "设置支付密码"}));
    // The title for changing is passed although the list currently offers setting; the screen that
    // opens must still be the payment one, type 1.
    list->selectTitle(QStringLiteral("修改支付密码"));
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != list; }));
    // Read by property name, so no cast is needed. A screen without that property would give 0 and
    // fail.
    EXPECT_EQ(nav->topViewController()->property("modifyPasswordType").toLongLong(), 1);

    // Changes the database behind the app's back. A new list is then pushed, because the check is
    // about what a freshly opened list offers.
    sandbox::account::setPayPassword(server().db(), u.userId, QStringLiteral("123456"));
    auto* again = new ManagePasswordViewController();
    nav->pushViewController(again, false);
    ASSERT_TRUE(waitUntil([&] { return again->cellNameArray().size() == 2; }));
    // value(1) gives an empty string when there is no second entry, so the comparison fails rather
    // than reading out of range.
    EXPECT_EQ(again->cellNameArray().value(1), QStringLiteral("修改支付密码"));
}

TEST_F(PasswordScreens, RowTappedForAPasswordChangeIsNotHighlightedAfterwards) {
    const DemoUser u = logIn();
    auto* list = new ManagePasswordViewController();
    auto* nav = test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return list->cellNameArray().size() == 2; }));
    // A tap on the visible row, unlike selectTitle, goes through the table and can leave the row
    // selected, which is what this test is about.
    ASSERT_TRUE(test::tap(QStringLiteral("修改登录密码")));
    ModifyPasswordViewController* modify = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (modify = qobject_cast<ModifyPasswordViewController*>(nav->topViewController())); }));
    modify->oldPasswordTextField()->setText(u.password);
    modify->freshPassword()->setText(QStringLiteral("new123"));
    modify->rePassword()->setText(QStringLiteral("new123"));
    modify->sureButton();
    ASSERT_TRUE(waitForHud(QStringLiteral("success:修改密码成功")));
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == list; }));
    // Checks the table's own record first and then the cell, since a row can still be drawn
    // highlighted after the table has forgotten the selection.
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow().has_value());
    platform::TableViewCell* row = list->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isSelected()) << "the row is drawn highlighted";
}

TEST_F(PasswordScreens, ChangeLoginPasswordRules) {
    const DemoUser u = logIn();
    auto* screen = new ModifyPasswordViewController();
    test::openInNavigation(screen);
    struct Case { QString old, fresh, re, hud; };
    // Each case breaks one rule. A single blank counts as an empty new password, and the old
    // password x shows that the old entry is not held to the format rules. The last three pairs
    // match, so only the format can fail: five characters, seventeen characters, and one with an
    // exclamation mark.
    const Case cases[] = {
        {"", "abc123", "abc123", "error:旧密码不能为空！"},
        {"x", " ", "abc123", "error:新密码不能为空！"},
        {"x", "abc123", "", "error:验证密码不能为空！"},
        {"x", "abc123", "abc124", "error:验证密码与新密码不一致"},
        {"x", "abc12", "abc12", "error:新密码不合法！"},
        {"x", "abcdefgh123456789", "abcdefgh123456789", "error:新密码不合法！"},
        {"x", "abc12!", "abc12!", "error:新密码不合法！"},
    };
    for (const Case& c : cases) {
        // Needed because the last three cases expect the same message, and an earlier one would
        // satisfy them.
        KQUtils::clearHudHistory();
        screen->oldPasswordTextField()->setText(c.old);
        screen->freshPassword()->setText(c.fresh);
        screen->rePassword()->setText(c.re);
        screen->sureButton();
        EXPECT_TRUE(hudSaid(c.hud)) << c.hud.toStdString();
    }
    EXPECT_TRUE(server().received(QStringLiteral("ModifyPassword")).empty());
    // Blanks around the two new entries do not count; the change reaches the server.
    screen->oldPasswordTextField()->setText(u.password);
    screen->freshPassword()->setText(QStringLiteral(" new123"));
    screen->rePassword()->setText(QStringLiteral("new123 "));
    screen->sureButton();
    ASSERT_TRUE(waitForHud(QStringLiteral("success:修改密码成功")));
    // Asks the database rather than trusting the message: the new password, without its blanks,
    // must now lead to this user's id.
    EXPECT_EQ(server().db().checkPassword(u.mobile, QStringLiteral("new123")), u.userId);
}

TEST_F(PasswordScreens, PaymentKeypadStopsAtSixDigits) {
    logIn();
    auto* screen = new ModifyPasswordViewController();
    // The mode is set before the screen is opened; the payment mode is the one tested with a
    // numeric keypad.
    screen->setModifyPasswordType(1);
    test::openInNavigation(screen);
    NumericKeyboard* k = screen->keyboardFor(screen->freshPassword());
    ASSERT_NE(k, nullptr);
    // Feeds the key handler directly, passing the keypad to tell it which field is meant. Of the
    // seven digits the last is dropped, leaving 123456.
    for (int d : {1, 2, 3, 4, 5, 6, 7}) screen->numberKeyboardInput(d, k);
    EXPECT_EQ(screen->freshPassword()->text(), QStringLiteral("123456"));
    screen->numberKeyboardBackspace(k);
    EXPECT_EQ(screen->freshPassword()->text(), QStringLiteral("12345"));
    // The old entry is not empty and the repeat matches, so the five digits left after the
    // backspace are the only reason for a refusal.
    screen->oldPasswordTextField()->setText(QStringLiteral("1"));
    screen->rePassword()->setText(QStringLiteral("12345"));
    screen->sureButton();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:新密码不合法！")));
}

TEST_F(PasswordScreens, PaymentKeypadSitsOnTheBottomEdgeOfTheView) {
    logIn();
    for (bool underBar : {true, false}) {
        SCOPED_TRACE(underBar);
        test::resetUi();
        auto* screen = new ModifyPasswordViewController();
        screen->setModifyPasswordType(1);
        // Tried both ways because the setting can change the height of the view; the keypad must
        // follow the bottom edge in either case.
        screen->setExtendedLayoutIncludesOpaqueBars(underBar);
        test::openInNavigation(screen);
        ASSERT_TRUE(test::tap(screen->freshPassword()));
        NumericKeyboard* k = screen->keyboardFor(screen->freshPassword());
        ASSERT_TRUE(waitUntil([&] { return k->isVisible(); }));
        // QRect::bottom() is the last row inside the rectangle, hence the 1. In a view 600 high, a
        // keypad of 216 starts at 384, its bottom() is 599, and 600 matches the height.
        EXPECT_EQ(k->geometry().bottom() + 1, screen->view()->height());
        EXPECT_EQ(k->height(), 216);
        // Each field has its own keypad, and only the one for the tapped field may show.
        EXPECT_FALSE(screen->keyboardFor(screen->oldPasswordTextField())->isVisible());
    }
}

TEST_F(PasswordScreens, ForgottenPasswordThroughTheCodeScreen) {
    const DemoUser u = demoUser();
    auto* codeScreen = new SendValidCodeViewController();
    codeScreen->setVerificationCodeType(4);
    auto* nav = test::openInNavigation(codeScreen);
    EXPECT_EQ(codeScreen->title(), QStringLiteral("忘记密码"));
    // Confirming before any code was requested must ask the user to get one first.
    codeScreen->sureButton();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:请先获取验证码")));
    codeScreen->telNumberTextField()->setText(u.mobile);
    codeScreen->getCodeButton();
    // The countdown starts once the request has succeeded, so waiting for it makes sure there is a
    // code for lastCode to read.
    ASSERT_TRUE(waitUntil([&] { return codeScreen->countdown().count() == 59; }));
    codeScreen->codeTextField()->setText(lastCode(u.mobile));
    codeScreen->sureButton();
    ResetPasswordViewController* reset = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (reset = qobject_cast<ResetPasswordViewController*>(nav->topViewController())); }));
    EXPECT_EQ(reset->mobile(), u.mobile);

    // The new password is checked before it is sent.
    reset->passwordTextField()->setText(QStringLiteral("abc"));
    reset->verifyPasswordTextField()->setText(QStringLiteral("abc"));
    reset->submit();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:密码不合法")));
    reset->passwordTextField()->setText(QStringLiteral("abc123"));
    reset->verifyPasswordTextField()->setText(QStringLiteral("abc124"));
    reset->submit();
    EXPECT_TRUE(hudSaid(QStringLiteral("error:密码不一致")));
    EXPECT_TRUE(server().received(QStringLiteral("ModifyPassword")).empty());
    // The first field still holds abc123; the blanks around the repeat must not make it a
    // mismatch.
    reset->verifyPasswordTextField()->setText(QStringLiteral(" abc123 "));
    reset->submit();
    ASSERT_TRUE(waitForHud(QStringLiteral("success:修改密码成功")));
    EXPECT_EQ(server().db().checkPassword(u.mobile, QStringLiteral("abc123")), u.userId);
}

TEST_F(PasswordScreens, CodeRequestForTakenNumberInChangeMode) {
    logIn();
    auto* codeScreen = new SendValidCodeViewController();
    // With type 2 a number that already has an account is refused, whereas type 4 above sends a
    // code to that same number.
    codeScreen->setVerificationCodeType(2);
    test::openInNavigation(codeScreen);
    codeScreen->telNumberTextField()->setText(demoUser().mobile);
    codeScreen->getCodeButton();
    ASSERT_TRUE(waitForHud(QStringLiteral("error:该手机号已经注册！")));
    EXPECT_TRUE(codeScreen->countdown().isIdle());
}

class MeTab : public AccountScreenTest {};

TEST_F(MeTab, RegisteredForTheTabBarAndFollowsTheSession) {
    // Checked before a controller is created here, so the entry cannot be a result of constructing
    // one in this test.
    ASSERT_TRUE(platform::ScreenRegistry::shared().contains(QStringLiteral("MyInfoViewController")));
    auto* me = new MyInfoViewController();
    test::openInNavigation(me);
    me->refreshUserInfo();
    EXPECT_TRUE(me->loginLabel()->isVisible());
    EXPECT_FALSE(me->nameLabel()->isVisible());
    // ASSERT guards the index 6 used on the next line.
    ASSERT_EQ(me->itemViewArray().size(), 9);
    EXPECT_EQ(me->itemViewArray()[6]->itemLabel()->text(), QStringLiteral("密码管理"));

    NimbUser::sharedInstance().setUserId(QStringLiteral("1"));
    // A surname of two characters: the header must show 小明, whereas dropping just one character
    // would leave 阳小明.
    NimbUser::sharedInstance().setRealName(QStringLiteral("欧阳小明"));
    // Zero must be shown as a number and not treated as a missing value.
    NimbUser::sharedInstance().setKsExp(0);
    me->refreshUserInfo();
    EXPECT_FALSE(me->loginLabel()->isVisible());
    EXPECT_EQ(me->headLabel()->text(), QStringLiteral("小明"));
    EXPECT_EQ(me->experienceLabel()->text(), QStringLiteral("经验值 0"));

    // A logout anywhere returns the header to its logged-out state.
    KQUtils::clearCurrentUser();
    // No refreshUserInfo call comes before this, so the header has to react to the cleared session
    // by itself, and without any waiting.
    EXPECT_TRUE(me->loginLabel()->isVisible());
}

} // namespace
