// The shared account cells: the management row (as the password list uses it), the photo header
// with its two counters, and the authentication-state row.
#include "account_fixture.h"

#include "account/AccountCells.h"
#include "account/MyInfoDetailViewController.h"
#include "account/ManagePasswordViewController.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

namespace {

// Adds a sign-in made directly on the session object and a count of visible hairlines to the
// account fixture.
class AccountCells : public AccountScreenTest {
protected:
    // Writes the demo user's id and tokens straight into the shared session, with no login
    // request. It posts no UserInfoChanged itself, so a view already on screen needs that sent
    // separately.
    void logIn() {
        DemoUser u = demoUser();
        NimbUser::sharedInstance().setUserId(u.userId);
        NimbUser::sharedInstance().setAccessToken(u.accessToken);
        NimbUser::sharedInstance().setRefreshToken(u.refreshToken);
    }
    // The hairlines shown on a row (the line class has no meta object: found by its C++ type).
    static QList<QWidget*> shownLines(QWidget* cell) {
        // isHidden is true only for a widget that is itself hidden, so a line still counts when
        // one of its parents is not on screen. The search covers nested children too.
        QList<QWidget*> shown;
        for (auto* child : cell->findChildren<QWidget*>())
            if (dynamic_cast<KQHairlineView*>(child) && !child->isHidden()) shown.append(child);
        return shown;
    }
};

TEST_F(AccountCells, HeightsAreFixed) {
    // The next test measures this same 48 on a live row and on its name label.
    EXPECT_EQ(AccountManageTableViewCell::cellHeight(), 48);
    EXPECT_EQ(MyInfoTopView::cellHeight(), 198);
    EXPECT_EQ(MyInfoDetailAuthenticationCell::cellHeight(), 110);
}

TEST_F(AccountCells, PasswordListRowsAreManagementCellsWithALineUnderTheSecond) {
    logIn();
    auto* list = new ManagePasswordViewController();
    test::openInNavigation(list);
    // The table gives null for a row it has no cell for yet, so the test waits for the second
    // section's row before reading either.
    ASSERT_TRUE(waitUntil([&] { return list->tableView()->cellForRowAtIndexPath({1, 0}) != nullptr; }));
    const double w = kqtheme::screenWidth();
    const QString expected[] = {QStringLiteral("修改登录密码"), QStringLiteral("设置支付密码")};
    for (int section : {0, 1}) {
        SCOPED_TRACE(section);
        auto* cell = qobject_cast<AccountManageTableViewCell*>(list->tableView()->cellForRowAtIndexPath({section, 0}));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("cellId"));
        EXPECT_EQ(cell->cellName()->text(), expected[section]);
        // The name keeps 15 points free on both sides, hence the width less 30: on a 375-point
        // screen it is 345 wide.
        EXPECT_EQ(platform::View::frame(cell->cellName()), QRectF(15, 0, w - 30, 48));
        EXPECT_EQ(cell->height(), 48);
        EXPECT_EQ(shownLines(cell).size(), section == 0 ? 0 : 1);
    }
    // Reloading reuses the cells without piling up lines.
    list->tableView()->reloadData();
    // Lets events queued by the reload run first, so the lines are counted on settled rows. The
    // cells are then fetched again, not reused from the loop.
    test::processEvents();
    auto* second = list->tableView()->cellForRowAtIndexPath({1, 0});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(shownLines(second).size(), 1);
    EXPECT_EQ(shownLines(list->tableView()->cellForRowAtIndexPath({0, 0})).size(), 0);
}

TEST_F(AccountCells, AuthenticationStatesSetBadgeAndArrow) {
    const double w = kqtheme::screenWidth();
    const QColor grey = kqtheme::rgb(204, 204, 204);
    // QColor compares its 16-bit components, so the expected orange is built from fractions. The
    // nearest 8-bit colour, 249, 129, 60, would not compare equal to it.
    const QColor orange = QColor::fromRgbF(0.976f, 0.506f, 0.235f);
    struct Case { qint64 state; QString text; QColor background; bool arrow; };
    // States 2 and 3 look the same, and 4 returns to grey with the arrow, so neither colour nor
    // arrow follows from the number's size.
    const Case cases[] = {
        {0, "未认证", grey, true},
        {1, "认证失败", grey, true},
        {2, "已认证", orange, false},
        {3, "已认证", orange, false},
        {4, "审核中", grey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A new cell for each state keeps one case's badge and arrow from carrying over into the
        // next.
        MyInfoDetailAuthenticationCell cell;
        cell.setIdentify(c.state);
        EXPECT_EQ(cell.identify(), c.state);
        EXPECT_EQ(cell.identifyLabel()->text(), c.text);
        EXPECT_EQ(platform::View::backgroundColor(cell.identifyLabel()), c.background);
        EXPECT_EQ(!cell.moreInfoImageView()->isHidden(), c.arrow);
        // The badge ends 35 points before the right edge beside the arrow, 15 without it, and is
        // centred on the title.
        const QRectF badge = platform::View::frame(cell.identifyLabel());
        // On a 375-point screen the badge ends at 340 beside the arrow and at 360 without it. The
        // one-point tolerance allows for rounding.
        EXPECT_NEAR(badge.right(), c.arrow ? w - 35 : w - 15, 1);
        EXPECT_NEAR(badge.height(), 23, 1);
        EXPECT_NEAR(badge.center().y(), platform::View::frame(cell.titleLabel()).center().y(), 1);
    }
    // Unknown states are stored but keep the badge.
    for (qint64 unknown : {5, -1}) {
        MyInfoDetailAuthenticationCell cell;
        // State 2 comes first because its text and hidden arrow differ from those of state 0, so
        // falling back to the unverified look would be noticed.
        cell.setIdentify(2);
        cell.setIdentify(unknown);
        EXPECT_EQ(cell.identify(), unknown);
        EXPECT_EQ(cell.identifyLabel()->text(), QStringLiteral("已认证"));
        EXPECT_TRUE(cell.moreInfoImageView()->isHidden());
    }
}

TEST_F(AccountCells, TopViewShowsCountersWhenLoggedInAndOpensDetails) {
    auto* screen = new platform::ViewController();
    auto* nav = test::openInNavigation(screen);
    auto* top = new MyInfoTopView(screen->view());
    top->show();
    // Built while signed out: the name label offers the login, and the placeholder images stand in
    // for both counters.
    EXPECT_EQ(top->nameLabel()->text(), QStringLiteral("登录"));
    EXPECT_TRUE(top->attentionLabel()->text().isEmpty());
    EXPECT_FALSE(top->noAttentionImageVIew()->isHidden());
    EXPECT_FALSE(top->noConsultImageView()->isHidden());

    logIn();
    NimbUser::sharedInstance().setRealName(QStringLiteral("王小明"));
    NimbUser::sharedInstance().setAttentionDoctorNumber(3);
    // Zero is treated like no value: its label stays empty and its placeholder remains, while the
    // 3 replaces the other placeholder.
    NimbUser::sharedInstance().setInquiryRecords(0);
    // Posted after the name and both counters are set, so one refresh sees them together. Waiting
    // for the name tells when that refresh has happened.
    notify::post(UserInfoChanged{});
    ASSERT_TRUE(waitUntil([&] { return top->nameLabel()->text() == QStringLiteral("王小明"); }));
    EXPECT_EQ(top->attentionLabel()->text(), QStringLiteral("3"));
    EXPECT_TRUE(top->noAttentionImageVIew()->isHidden());
    EXPECT_TRUE(top->consulationLabel()->text().isEmpty());
    EXPECT_FALSE(top->noConsultImageView()->isHidden());

    // The bar follows the bottom of a taller row.
    top->resize(top->width(), 250);
    // Called directly so the new height is laid out before the next line measures it: the bar's
    // top must be 250 - 47 = 203.
    top->layoutSubviews();
    EXPECT_EQ(platform::View::frame(top->inquiryBackgroundView()).top(), 250 - 47);

    ASSERT_TRUE(test::tap(top->detailsButton()));
    MyInfoDetailViewController* details = nullptr;
    // The cast gives null until the details screen is on top, so the condition both waits for the
    // push and fills the pointer used below.
    ASSERT_TRUE(waitUntil([&] { return (details = qobject_cast<MyInfoDetailViewController*>(nav->topViewController())); }));
    EXPECT_TRUE(details->showLogout());
    EXPECT_TRUE(details->hidesBottomBarWhenPushed());
}

} // namespace
