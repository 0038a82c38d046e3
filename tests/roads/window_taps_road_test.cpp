// What a user meets in the window: double taps on buttons that close or leave a screen reach the
// server once and nothing beneath, the last row of a tab's list scrolls clear of the tab bar, the
// home's message badge shows its count whole, and a medicine picked from the catalogue reads from
// its first character in the plan's name field, under a catalogue list that starts at its bar.
#include "RoadFixture.h"

#include "home/NimbHomeNavigationBar.h"
#include "medicine/CommonUseMedicineViewController.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/account_common.h"
#include "support/HttpClient.h"
#include "ui/badges/KQBadgeView.h"

#include <QUrlQuery>

namespace {

class WindowTapsRoad : public RoadTest {
protected:
    // Double-clicks `button` through the window, as the system delivers a double click, with the
    // screens sliding as in the window (a closing screen slides away for a moment): press, release,
    // press (with its double-click event), release. The second press comes once the first click's
    // request has been answered (the progress indicator has moved on from its first text), within
    // a double click's time on the window's clock.
    static void doubleClickThroughWindow(QWidget* button) {
        const bool instant = platform::Animation::isInstant();
        platform::Animation::setInstant(false);
        struct Restore { bool was; ~Restore() { platform::Animation::setInstant(was); } } restore{instant};
        QWidget* top = platform::Window::keyWindow()->widget();
        QWindow* handle = top->windowHandle();
        ASSERT_NE(handle, nullptr);
        const QPoint at = button->mapTo(top, button->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at, 40);
        const QString sending = platform::ProgressHUD::currentText();
        test::waitUntil([&] { return platform::ProgressHUD::currentText() != sending; }, 5000);
        runEventLoop(0);
        // The second press 120 ms after the first release on the window's clock: a double click.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at, 120);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at, 40);
        runEventLoop(0);
    }
    // The demo user has taken the assessment and set PEF up: the home asks nothing first.
    void demoIsSetUp() {
        server().db().updateProfile(demoUser().userId,
                                    QJsonObject{{"actTest", true}, {"pefInit", true}, {"pefPredicted", 500}});
    }
    static platform::TabBar* tabBar() { return MainTabBarViewController::sharedInstance()->tabBar(); }
    static int tabBarTop() {
        QWidget* window = platform::Window::shared()->widget();
        return tabBar()->mapTo(window, QPoint(0, 0)).y();
    }
};

// The last "查看更多" row of 发现 scrolls up clear of the tab bar, and a tap on it opens its list.
TEST_F(WindowTapsRoad, DiscoverLastMoreRowScrollsClearOfTheTabBar) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("发现")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("KnowledgeViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("查看更多")));
    platform::ViewController* discover = topScreen();
    auto* table = discover->view()->findChild<platform::TableView*>(QStringLiteral("knowledgeTable"));
    ASSERT_NE(table, nullptr);
    scrollToEnd(table);
    // The bottom-most "查看更多" row of the list.
    QWidget* window = platform::Window::shared()->widget();
    QWidget* last = nullptr;
    for (QWidget* w : table->findChildren<QWidget*>()) {
        if (!w->isVisible() || test::widgetText(w) != QStringLiteral("查看更多")) continue;
        if (!last || w->mapTo(window, QPoint(0, 0)).y() > last->mapTo(window, QPoint(0, 0)).y()) last = w;
    }
    ASSERT_NE(last, nullptr);
    platform::TableViewCell* row = nullptr;
    for (QWidget* w = last; w && !row; w = w->parentWidget()) row = qobject_cast<platform::TableViewCell*>(w);
    ASSERT_NE(row, nullptr);
    const int rowBottom = row->mapTo(window, QPoint(0, row->height())).y();
    EXPECT_LE(rowBottom, tabBarTop()) << "the last row ends under the tab bar";
    // The row's middle is not covered: the window's widget at that point is part of the row.
    const QPoint middle = row->mapTo(window, row->rect().center());
    QWidget* hit = window->childAt(middle);
    EXPECT_TRUE(hit && (hit == row || row->isAncestorOf(hit))) << (hit ? hit->metaObject()->className() : "nothing");
    tapAt(last);
    settle();
    EXPECT_TRUE(test::waitUntil([&] { return topScreen() != discover; })) << "the last row opens its list";
}

// The home's message button shows the unread count as a whole number badge on its icon.
TEST_F(WindowTapsRoad, HomeMessageBadgeShowsTheUnreadCountWhole) {
    const DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    QUrlQuery q{{QStringLiteral("mobile"), u.mobile}, {QStringLiteral("sessionId"), QStringLiteral("fu-") + u.userId},
                {QStringLiteral("content"), QStringLiteral("最近怎么样？")}};
    ASSERT_EQ(testsupport::debugPage(server(), QStringLiteral("doctor_write"), q)->result(), QStringLiteral("1"));
    ASSERT_TRUE(test::waitUntil([] { return MainTabBarViewController::sharedInstance()->homeBadge().toLongLong() >= 1; }));
    NimbHomeNavigationBar* bar = nullptr;
    for (auto* b : platform::Window::shared()->widget()->findChildren<NimbHomeNavigationBar*>())
        if (b->isVisible()) bar = b;
    ASSERT_NE(bar, nullptr);
    QWidget* bubble = nullptr;
    platform::Label* label = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        bubble = nullptr;
        for (QWidget* w : bar->findChildren<QWidget*>(QStringLiteral("kq_badgeValue")))
            if (w->isVisible()) bubble = w;
        label = bubble ? bubble->findChild<platform::Label*>(QStringLiteral("kq_badgeLabel")) : nullptr;
        return label && label->text() == QString::number(bar->badgeCount()) && bar->badgeCount() >= 1;
    }));
    // (A later event may raise both counts meanwhile: they agree once it is in.)
    EXPECT_TRUE(test::waitUntil([&] { return label->text() == MainTabBarViewController::sharedInstance()->homeBadge(); }))
        << "the home tab's badge and the bar's agree";
    // Drawn whole: nothing of the badge is clipped away, and it lies inside the window.
    EXPECT_EQ(bubble->visibleRegion().boundingRect(), bubble->rect());
    EXPECT_GE(bubble->width(), 16);
    EXPECT_GE(bubble->height(), 16);
    QWidget* window = platform::Window::shared()->widget();
    EXPECT_TRUE(window->rect().contains(QRect(bubble->mapTo(window, QPoint(0, 0)), bubble->size())));
    // On the icon's top-right corner.
    QWidget* icon = nullptr;
    for (QWidget* w : bar->messageView()->findChildren<QLabel*>())
        if (w->isVisible() && w != label && !bubble->isAncestorOf(w)) icon = w;
    ASSERT_NE(icon, nullptr);
    const QPoint corner = icon->mapTo(window, QPoint(icon->width(), 0));
    const QPoint centre = bubble->mapTo(window, bubble->rect().center());
    EXPECT_LE((centre - corner).manhattanLength(), 3);
    // A tap on the badge opens the messages.
    tapAt(bubble);
    EXPECT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
}

// A medicine picked from 常用药 for a new plan: the catalogue's list starts right under its bar, and
// the picked name reads from its first character in the plan's name field.
TEST_F(WindowTapsRoad, CatalogueMedicineNameReadsFromItsStart) {
    demoIsSetUp();
    startSignedInAsDemo();
    if (waitForText(QStringLiteral("点击继续"), 1000)) tapWhere(QStringLiteral("点击继续"));
    ASSERT_TRUE(tapWhere(QStringLiteral("去设置")));
    ASSERT_TRUE(expectScreen(QStringLiteral("FirstAddMedicineViewController")));
    ASSERT_TRUE(tapWhere(QStringLiteral("常用药")));
    ASSERT_TRUE(expectScreen(QStringLiteral("CommonUseMedicineViewController")));
    const QString name = QStringLiteral("沙丁胺醇气雾剂");
    ASSERT_TRUE(waitForText(name));
    QWidget* window = platform::Window::shared()->widget();
    // The first row lies 5 points under the 64-point bar, with no band in between.
    auto* list = qobject_cast<CommonUseMedicineViewController*>(topScreen());
    ASSERT_NE(list, nullptr);
    platform::TableView* table = list->view()->findChild<platform::TableView*>(QStringLiteral("commonMedicineTable"));
    ASSERT_NE(table, nullptr);
    platform::TableViewCell* first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mapTo(window, QPoint(0, 0)).y(), 64 + 5);
    // 添加 on the salbutamol row.
    QWidget* nameLabel = shown(name);
    platform::TableViewCell* row = nullptr;
    for (QWidget* w = nameLabel; w && !row; w = w->parentWidget()) row = qobject_cast<platform::TableViewCell*>(w);
    ASSERT_NE(row, nullptr);
    QWidget* add = nullptr;
    for (QWidget* w : row->findChildren<QWidget*>())
        if (w->isVisible() && test::widgetText(w) == QStringLiteral("添加")) add = w;
    ASSERT_NE(add, nullptr);
    tapAt(add);
    settle();
    ASSERT_TRUE(expectScreen(QStringLiteral("FirstAddMedicineViewController")));
    QLineEdit* field = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (QLineEdit* f : window->findChildren<QLineEdit*>(QStringLiteral("textField")))
            if (f->isVisible() && f->text() == name) field = f;
        return field != nullptr;
    }));
    // Where a field draws the first character of its text: left of the cursor by the width of
    // what lies between them (the field lays its text out as it draws it).
    auto textStart = [](QLineEdit* f) {
        f->repaint();
        const QRect cursor = f->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return cursor.center().x() - f->fontMetrics().horizontalAdvance(f->text().left(f->cursorPosition()));
    };
    // A field like it whose one short character stands where a text starts when nothing is cut.
    QLineEdit reference;
    reference.setStyleSheet(field->styleSheet());
    reference.setFont(field->font());
    reference.resize(field->size());
    reference.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    reference.setText(name.left(1));
    EXPECT_GE(textStart(field), textStart(&reference)) << "the name is cut at its beginning";
}

// A double click on 设置密码's 完成 registers once: the second click, arriving as the app moves on,
// sends nothing.
TEST_F(WindowTapsRoad, DoubleClickOnRegistrationsDoneRegistersOnce) {
    AppDelegate& app = AppDelegate::sharedInstance();
    app.applicationDidFinishLaunchingWithOptions({});
    app.applicationDidBecomeActive();
    for (LaunchAdView* a : platform::Window::shared()->widget()->findChildren<LaunchAdView*>()) a->hide();
    ASSERT_TRUE(test::waitUntil([] {
        for (GuidanceView* g : platform::Window::shared()->widget()->findChildren<GuidanceView*>())
            if (g->isVisible()) return true;
        return false;
    }));
    settle();
    const QString mobile = QStringLiteral("13911113333");
    ASSERT_TRUE(tapText(QStringLiteral("注册")));
    ASSERT_TRUE(expectScreen(QStringLiteral("RegiestViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入手机号"), mobile));
    ASSERT_TRUE(tapText(QStringLiteral("获取验证码")));
    QString code;
    ASSERT_TRUE(test::waitUntil([&] { return !(code = sandbox::account::lastCode(server().db(), mobile)).isEmpty(); }));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入验证码"), code));
    ASSERT_TRUE(tapText(QStringLiteral("下一步")));
    ASSERT_TRUE(expectScreen(QStringLiteral("SetupPasswordViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入密码"), QStringLiteral("twice123")));
    ASSERT_TRUE(typeInto(QStringLiteral("请再次输入密码"), QStringLiteral("twice123")));
    ASSERT_TRUE(waitForText(QStringLiteral("完成")));
    QPointer<QWidget> done = shown(QStringLiteral("完成"));
    doubleClickThroughWindow(done);
    ASSERT_TRUE(expectScreen(QStringLiteral("CompleteInfoViewController")));
    // Once more while the next screen is up: the button of the screen left behind takes nothing.
    if (done) QTest::mouseClick(done, Qt::LeftButton);
    settle(100);
    EXPECT_EQ(receivedCount(QStringLiteral("UserRegisterv110")), 1u);
    EXPECT_FALSE(server().db().userIdForMobile(mobile).isEmpty());
    EXPECT_FALSE(showsTextContaining(QStringLiteral("注册失败")));
}

// A double click on 保存 of 健康管理数据编辑 saves once and closes the screen; the second click opens
// nothing on the screen beneath (its 基本病史 sits where 保存 was).
TEST_F(WindowTapsRoad, DoubleClickOnHealthDataSaveClosesTheEditorOnly) {
    demoIsSetUp();
    startSignedInAsDemo();
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("哮喘报表")));
    ASSERT_TRUE(expectScreen(QStringLiteral("HealthPlanDatasViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("基本病史")));
    ASSERT_TRUE(tapWhere(QStringLiteral("日")));
    // A day of the plan that can be edited.
    for (int i = 0; i < 6 && !waitForText(QStringLiteral("编辑"), 3000); ++i) ASSERT_TRUE(tapWhere(QStringLiteral("上一日")));
    // The day page has slid fully in.
    ASSERT_TRUE(test::waitUntil([] {
        QWidget* e = shown(QStringLiteral("编辑"));
        settle(20);
        return e && e->mapTo(e->window(), QPoint(0, 0)).x() >= 0;
    }));
    ASSERT_TRUE(tapWhere(QStringLiteral("编辑")));
    ASSERT_TRUE(expectScreen(QStringLiteral("EditHealthDatasViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("保存")));
    settle(100);
    const std::size_t saves = receivedCount(QStringLiteral("PUT /ks-api/user/recovery/report/day"));
    QPointer<QWidget> save = shown(QStringLiteral("保存"));
    ASSERT_NE(save, nullptr);
    doubleClickThroughWindow(save);
    ASSERT_TRUE(expectScreen(QStringLiteral("HealthPlanDatasViewController")));
    settle(300);
    EXPECT_EQ(topClass(), QStringLiteral("HealthPlanDatasViewController")) << "基本病史 opened under the double click";
    EXPECT_EQ(receivedCount(QStringLiteral("PUT /ks-api/user/recovery/report/day")), saves + 1);
}

} // namespace
