// Taps and lists around navigation: a double click on a button that closes its screen reaches
// nothing beneath it, and a list under a translucent tab bar scrolls its last row clear of the bar.
#include "support/UiHelpers.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/TableView.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using platform::Animation;
using platform::NavigationController;
using platform::TabBarController;
using platform::ViewController;
using platform::Window;

namespace {

// A screen with one button at the same place on every screen.
class TapButtonScreen : public ViewController {
public:
    explicit TapButtonScreen(std::function<void(TapButtonScreen*)> onClick) : m_onClick(std::move(onClick)) {}
    void viewDidLoad() override {
        button = new QPushButton(QStringLiteral("按钮"), view());
        button->setGeometry(150, 300, 70, 40);
        QObject::connect(button, &QPushButton::clicked, button, [this] {
            ++clicks;
            if (m_onClick) m_onClick(this);
        });
    }
    QPointer<QPushButton> button;
    int clicks = 0;

private:
    std::function<void(TapButtonScreen*)> m_onClick;
};

class TapsTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetUi(); }
    void TearDown() override {
        Animation::setInstant(true);
        test::resetUi();
    }
    // A double click as the window system delivers it, at the middle of `w`.
    static void doubleClick(QWidget* w) {
        QWidget* top = Window::shared()->widget();
        ASSERT_NE(top->windowHandle(), nullptr);
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, w->rect().center()));
    }
};

TEST_F(TapsTest, DoubleClickOnAClosingButtonReachesNothingBeneath) {
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "sliding away" : "gone at once");
        test::resetUi();
        Animation::setInstant(!animated);
        auto* beneath = new TapButtonScreen(nullptr);
        NavigationController* nav = test::openInNavigation(beneath);
        auto* closing = new TapButtonScreen([](TapButtonScreen* s) { s->navigationController()->popViewControllerAnimated(true); });
        nav->pushViewController(closing, false);
        ASSERT_TRUE(test::waitUntil([&] { return closing->button && closing->button->isVisible(); }));
        doubleClick(closing->button);
        ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() == beneath && !nav->isTransitioning(); }));
        EXPECT_EQ(beneath->clicks, 0) << "the second click reached the screen beneath";
        // The next tap is the user's own: it reaches the button.
        ASSERT_TRUE(test::tap(beneath->button));
        EXPECT_EQ(beneath->clicks, 1);
    }
}

TEST_F(TapsTest, DoubleClickOnAButtonThatStaysGivesItBothClicks) {
    auto* screen = new TapButtonScreen(nullptr);
    test::openInNavigation(screen);
    doubleClick(screen->button);
    EXPECT_EQ(screen->clicks, 2);
}

TEST_F(TapsTest, ClicksDuringASlideAreNotDelivered) {
    Animation::setInstant(false);
    auto* beneath = new TapButtonScreen(nullptr);
    NavigationController* nav = test::openInNavigation(beneath);
    auto* top = new TapButtonScreen(nullptr);
    nav->pushViewController(top, false);
    nav->popViewControllerAnimated(true);
    ASSERT_TRUE(nav->isTransitioning());
    QWidget* window = Window::shared()->widget();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      beneath->button->mapTo(window, beneath->button->rect().center()));
    EXPECT_EQ(beneath->clicks + top->clicks, 0);
    nav->finishTransition();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      beneath->button->mapTo(window, beneath->button->rect().center()));
    EXPECT_EQ(beneath->clicks, 1);
}

// ---- lists under the tab bar ---------------------------------------------------------------------

class TabListScreen : public ViewController, public platform::TableViewDataSource {
public:
    explicit TabListScreen(int endAbove = 0) : m_endAbove(endAbove) {}
    platform::TableView* table = nullptr;
    void viewDidLoad() override {
        table = new platform::TableView(view());
        table->setDataSource(this);
    }
    void viewDidLayoutSubviews() override {
        table->setGeometry(0, 0, view()->width(), view()->height() - m_endAbove);
    }
    int numberOfRowsInSection(platform::TableView&, int) override { return 30; }
    platform::TableViewCell* cellForRow(platform::TableView& t, platform::IndexPath ip) override {
        auto* c = t.dequeueReusableCell("c");
        if (!c) c = new platform::TableViewCell(platform::TableViewCellStyle::Default, "c");
        c->textLabel()->setText(QString::number(ip.row));
        return c;
    }

private:
    int m_endAbove;
};

TEST_F(TapsTest, ListsUnderATranslucentTabBarScrollTheirLastRowClearOfIt) {
    auto* tabs = new TabBarController();
    auto* root = new TabListScreen();
    auto* placed = new TabListScreen(platform::TabBar::kHeight);   // ends above the bar by itself
    auto* home = new NavigationController(root);
    auto* other = new NavigationController(placed);
    tabs->setViewControllers({home, other});
    Window::shared()->setRootViewController(tabs);
    Window::shared()->makeKeyAndVisible();
    QWidget* window = Window::shared()->widget();
    ASSERT_TRUE(tabs->tabBar()->isTranslucent());
    const int barTop = tabs->tabBar()->mapTo(window, QPoint(0, 0)).y();

    auto lastRowBottomAtEnd = [&](TabListScreen* s) {
        platform::TableView* t = s->table;
        t->setContentOffset(QPointF(0, t->contentSize().height() + t->contentInset().bottom - t->height()));
        test::processEvents();
        platform::TableViewCell* last = t->cellForRowAtIndexPath({0, 29});
        return last ? last->mapTo(window, QPoint(0, last->height())).y() : -1;
    };
    EXPECT_EQ(root->table->contentInset().bottom, platform::TabBar::kHeight);
    EXPECT_EQ(lastRowBottomAtEnd(root), barTop);
    // Laid out again, the bar is not added twice.
    home->view()->resize(375, 600);
    home->view()->resize(375, 667);
    EXPECT_EQ(root->table->contentInset().bottom, platform::TabBar::kHeight);

    // A list that already ends above the bar gets no room added.
    tabs->setSelectedIndex(1);
    ASSERT_TRUE(test::waitUntil([&] { return placed->table && placed->table->isVisible(); }));
    EXPECT_EQ(placed->table->contentInset().bottom, 0);
    EXPECT_EQ(lastRowBottomAtEnd(placed), barTop);
    // The screen later lets it reach the bottom (a list has children of its own beside the one
    // that follows its size): the bar's room comes with it, and goes again when it ends above.
    ASSERT_FALSE(placed->table->children().isEmpty());
    placed->table->setGeometry(0, 0, placed->view()->width(), placed->view()->height());
    EXPECT_EQ(placed->table->contentInset().bottom, platform::TabBar::kHeight);
    EXPECT_EQ(lastRowBottomAtEnd(placed), barTop);
    placed->table->setGeometry(0, 0, placed->view()->width(), placed->view()->height() - platform::TabBar::kHeight);
    EXPECT_EQ(placed->table->contentInset().bottom, 0);

    // A screen pushed without the bar, and any list under an opaque bar, get none either.
    auto* pushed = new TabListScreen();
    pushed->setHidesBottomBarWhenPushed(true);
    other->pushViewController(pushed, false);
    EXPECT_EQ(pushed->table->contentInset().bottom, 0);
    tabs->setSelectedIndex(0);
    tabs->tabBar()->setTranslucent(false);
    auto* opaque = new TabListScreen();
    home->pushViewController(opaque, false);
    EXPECT_EQ(opaque->table->contentInset().bottom, 0);
    EXPECT_LE(lastRowBottomAtEnd(opaque), tabs->tabBar()->mapTo(window, QPoint(0, 0)).y());
}

TEST_F(TapsTest, AListPushedUnderTheBarThatThenHidesItStartsAtItsTop) {
    auto* below = new TabListScreen();
    NavigationController* nav = test::openInNavigation(below);
    EXPECT_EQ(below->table->contentInset().top, 64);
    // Pushed while the bar shows, the screen hides the bar: its list gives the bar's room back and
    // still rests at its top, with no band above the first row.
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto* bare = new TabListScreen();
        bare->setPrefersNavigationBarHidden(true);
        nav->pushViewController(bare, animated);
        ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() == bare && !nav->isTransitioning(); }));
        EXPECT_TRUE(nav->isNavigationBarHidden());
        EXPECT_EQ(bare->table->contentInset().top, 0);
        platform::TableViewCell* first = bare->table->cellForRowAtIndexPath({0, 0});
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->mapTo(nav->view(), QPoint(0, 0)).y(), 0);
        nav->popViewControllerAnimated(false);
    }
}

} // namespace

namespace {

// A test's window is reset for the next one: an alert or sheet still standing over the screens
// goes with them, so no test starts under what an earlier one left.
TEST_F(TapsTest, AResetWindowKeepsNothingOverItsScreens) {
    Window* window = Window::shared();
    window->setRootViewController(new TapButtonScreen([](TapButtonScreen*) {}));
    window->makeKeyAndVisible();
    QPointer<QWidget> alert = new QWidget;
    window->addOverlay(alert, 10, true);
    ASSERT_EQ(alert->parentWidget(), window->widget());
    window->reset();
    EXPECT_TRUE(alert.isNull());
}

} // namespace
