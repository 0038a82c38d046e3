// Stack surgery, the top screens and where a view lies on the screen.
#include "core/session_screens.h"
#include "support/UiFixture.h"

#include "core/tracking/KQTracking.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/util/KQNavigationHelpers.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>
#include <functional>
#include <vector>

// Q_OBJECT gives each of these classes its own meta object. Without it they would report the base
// class's name, and the lookups by name or meta object below could not tell them apart.
class VhListScreen : public platform::ViewController {
    Q_OBJECT
};
class VhDetailScreen : public platform::ViewController {
    Q_OBJECT
};
// Derives from the detail screen so that the tests can show that a search for the base class also
// finds a subclass.
class VhSpecialDetailScreen : public VhDetailScreen {
    Q_OBJECT
};

namespace {

class ViewNavigationTest : public UiAppTest {
protected:
    // The order matters: closing the screens first means no further records are queued while the
    // queues are drained, and the base class cleans up last.
    void TearDown() override {
        test::resetUi();
        KQTracking::waitForTrackingQueues();   // the screen-load records of the shown screens
        UiAppTest::TearDown();
    }
    // A stack shown as the window's root, holding the screens made by the letters:
    // L list, D detail, S special detail (a detail too).
    platform::NavigationController* stackOf(const QString& letters) {
        QList<platform::ViewController*> screens;
        for (QChar c : letters) {
            // The cast gives both branches a common type, as the list and detail classes do not
            // convert to each other.
            platform::ViewController* s = c == u'L' ? static_cast<platform::ViewController*>(new VhListScreen)
                                          : c == u'D' ? new VhDetailScreen
                                                      : new VhSpecialDetailScreen;
            // The number is the screen's place from the root at creation, taken before it is
            // appended, so "LDS" gives L0 D1 S2. Names stay fixed afterwards, which shows which
            // screens survived a change of the stack.
            s->setObjectName(QString(c) + QString::number(screens.size()));
            screens << s;
        }
        // The first screen opens the stack and the full list then replaces it in one step without
        // animation. The letters must not be empty, since first() needs an element.
        auto* nav = test::openInNavigation(screens.first());
        nav->setViewControllers(screens, false);
        return nav;
    }
    // The stack as the names of its screens ("L0 D1 ...").
    static QString names(platform::NavigationController* nav) {
        QStringList n;
        for (platform::ViewController* vc : nav->viewControllers())
            n << vc->objectName();
        return n.join(u' ');
    }
};

TEST_F(ViewNavigationTest, TopScreensFollowTabsStacksAndPresentations) {
    platform::TabBarController* tabs = installRootTabBar();
    auto* nav1 = qobject_cast<platform::NavigationController*>(tabs->viewControllers().at(1));
    // The search goes through the selected tab, so the tab has to be chosen before its stack can
    // supply the top screen.
    tabs->setSelectedIndex(1);
    auto* pushed = new VhDetailScreen;
    nav1->pushViewController(pushed, false);
    EXPECT_EQ(KQUtils::topViewController(), pushed);
    // This lookup and the next stop at the container, the tab bar, whereas topViewController()
    // goes down through the tab and its stack to the pushed screen.
    EXPECT_EQ(KQUtils::grabTopViewController(), tabs);
    EXPECT_EQ(KQUtils::getCurrentViewController(), tabs);

    auto* modalRoot = new VhListScreen;
    auto* modal = new platform::NavigationController(modalRoot);
    pushed->presentViewController(modal, false);
    EXPECT_EQ(KQUtils::topViewController(), modalRoot);
    // A presented controller is followed, but its stack is not entered: the result is the modal
    // stack itself, not the screen inside it.
    EXPECT_EQ(KQUtils::grabTopViewController(), modal);
    EXPECT_EQ(KQUtils::topViewControllerWithRootViewController(pushed), modalRoot);   // through the presented stack
    EXPECT_EQ(KQUtils::topViewControllerWithRootViewController(modalRoot), modalRoot);
    EXPECT_EQ(KQUtils::topViewControllerWithRootViewController(nullptr), nullptr);
}

TEST_F(ViewNavigationTest, RelativeFrameAddsPositionsUpToTheScreenView) {
    QWidget screen;
    screen.setGeometry(7, 7, 320, 667);   // the screen-sized view: its own position does not count
    auto* scroll = new platform::ScrollView(&screen);
    scroll->setGeometry(0, 64, 320, 400);
    // The content is taller than the 400 high frame, which makes the scroll offset of 30 below a
    // valid position.
    scroll->setContentSize(QSizeF(320, 1000));
    auto* cell = new QWidget(scroll->contentView());
    cell->setGeometry(10, 100, 50, 20);
    auto* badge = new QWidget(cell);
    badge->setGeometry(4, 3, 16, 16);
    scroll->setContentOffset(QPointF(0, 30));
    // x is 10 + 4 = 14. y adds 64, 100 and 3 and takes off the scrolled 30, giving 137. The size
    // is the badge's own.
    EXPECT_EQ(KQUtils::relativeFrameForScreenWithView(badge), QRectF(14, 64 + 100 + 3 - 30, 16, 16));

    // At this width the outer widget no longer counts as the screen, so its own position of 7, 7
    // is added as well: x becomes 21 and y becomes 144.
    screen.resize(375, 667);   // no screen-sized view: summed up to the top
    EXPECT_EQ(KQUtils::relativeFrameForScreenWithView(badge), QRectF(21, 7 + 64 + 100 + 3 - 30, 16, 16));
    EXPECT_EQ(KQUtils::relativeFrameForScreenWithView(nullptr), QRectF());
}

// ---- Stack surgery ------------------------------------------------------------------------------

TEST_F(ViewNavigationTest, FindsTheFirstScreenOfAClassFromTheRoot) {
    // The special detail lies below the plain one, so a search from the root must return S1, while
    // one that wanted the exact class would return D2.
    platform::NavigationController* nav = stackOf(QStringLiteral("LSDL"));
    EXPECT_EQ(KQUtils::getViewController<VhDetailScreen>(nav)->objectName(), QStringLiteral("S1"));   // a subclass counts
    EXPECT_EQ(KQUtils::getViewController(QStringLiteral("VhDetailScreen"), nav)->objectName(), QStringLiteral("S1"));
    EXPECT_EQ(KQUtils::getViewController(QStringLiteral("VhListScreen"), nav)->objectName(), QStringLiteral("L0"));
    EXPECT_EQ(KQUtils::getViewController(QStringLiteral("NoSuchViewController"), nav), nullptr);
    EXPECT_EQ(KQUtils::getViewController<VhDetailScreen>(nullptr), nullptr);

    // Screens registered by class name answer to that name.
    auto* standIn = new StandInScreen(QStringLiteral("DoctorDetailedViewController"));
    // This screen is found by the name handed to its constructor, although its C++ class is called
    // something else.
    nav->pushViewController(standIn, false);
    EXPECT_EQ(KQUtils::getViewController(QStringLiteral("DoctorDetailedViewController"), nav), standIn);
}

TEST_F(ViewNavigationTest, StackSurgery) {
    using Op = std::function<void(platform::NavigationController*)>;
    // Each row builds a stack from its letters, runs one operation on it and compares the names
    // that are left.
    struct Case {
        const char* name;
        QString stack;
        Op op;
        QString after;
    };
    // Popping searches from the root, so "LDSL" goes back to D1 and not to S2. Deleting searches
    // from the top, so "LDSD" loses D3. An unknown class pops one screen but deletes none. The
    // skeleton keeps the root and the top; the "previous" variant removes just the screen below
    // the top, so four become L0 D1 D3, and it leaves a stack of two alone.
    const std::vector<Case> cases = {
        {"pop to a class", "LDSL", [](auto* n) { KQUtils::popToViewControllerClass(QStringLiteral("VhDetailScreen"), n); },
         "L0 D1"},
        {"pop to a class by meta object", "LSDL",
         [](auto* n) { KQUtils::popToViewControllerClass(VhDetailScreen::staticMetaObject, n); }, "L0 S1"},
        {"pop to a class not on the stack pops one", "LDD",
         [](auto* n) { KQUtils::popToViewControllerClass(QStringLiteral("NoSuchViewController"), n); }, "L0 D1"},
        {"skeleton of four", "LDSD", [](auto* n) { KQUtils::skeletonNavigationController(n); }, "L0 D3"},
        {"skeleton of two", "LD", [](auto* n) { KQUtils::skeletonNavigationController(n); }, "L0 D1"},
        {"skeleton of one", "L", [](auto* n) { KQUtils::skeletonNavigationController(n); }, "L0"},
        {"previous of four", "LDSD", [](auto* n) { KQUtils::skeletonPreviousNavigationController(n); }, "L0 D1 D3"},
        {"previous of three", "LDS", [](auto* n) { KQUtils::skeletonPreviousNavigationController(n); }, "L0 S2"},
        {"previous of two", "LD", [](auto* n) { KQUtils::skeletonPreviousNavigationController(n); }, "L0 D1"},
        {"delete the upper of two", "LDLD",
         [](auto* n) { KQUtils::deleteLastViewControllerWithClass(QStringLiteral("VhListScreen"), n); }, "L0 D1 D3"},
        {"delete a middle screen", "LDSD",
         [](auto* n) { KQUtils::deleteLastViewControllerWithClass(VhSpecialDetailScreen::staticMetaObject, n); },
         "L0 D1 D3"},
        {"delete the top", "LDSD",
         [](auto* n) { KQUtils::deleteLastViewControllerWithClass(QStringLiteral("VhDetailScreen"), n); },
         "L0 D1 S2"},
        {"delete a subclass screen", "LSL",
         [](auto* n) { KQUtils::deleteLastViewControllerWithClass(QStringLiteral("VhDetailScreen"), n); }, "L0 L2"},
        {"delete a class not on the stack", "LD",
         [](auto* n) { KQUtils::deleteLastViewControllerWithClass(QStringLiteral("NoSuchViewController"), n); },
         "L0 D1"},
        {"delete without a class", "LD",
         [](auto* n) { KQUtils::deleteLastViewControllerWithClass(QString(), n); }, "L0 D1"},
        {"delete the only screen", "L",
         [](auto* n) { KQUtils::deleteLastViewControllerWithClass(QStringLiteral("VhListScreen"), n); }, "L0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::NavigationController* nav = stackOf(c.stack);
        c.op(nav);
        // Both conditions are needed: an animated pop may still be running when the operation
        // returns, and the names alone could match before it ends.
        EXPECT_TRUE(waitUntil([&] { return !nav->isTransitioning() && names(nav) == c.after; }, 2000))
            << names(nav).toStdString();
        // A changed stack must also show its top screen, which matters when the old top was the
        // one removed.
        EXPECT_TRUE(nav->topViewController()->isVisible() || waitUntil([&] { return nav->topViewController()->isVisible(); }));
        // Each row starts from a clean window, so screens of one case cannot affect the next.
        test::resetUi();
    }
    // No stack: nothing happens.
    KQUtils::popToViewControllerClass(QStringLiteral("VhListScreen"), nullptr);
    // Each helper must accept a null stack and return; a crash here would end the whole test
    // program.
    KQUtils::skeletonNavigationController(nullptr);
    KQUtils::skeletonPreviousNavigationController(nullptr);
    KQUtils::deleteLastViewControllerWithClass(QStringLiteral("VhListScreen"), nullptr);
}

TEST_F(ViewNavigationTest, ScreensTakenOffTheStackAreReleased) {
    platform::NavigationController* nav = stackOf(QStringLiteral("LDSD"));
    // Taken before the change, while the positions still hold. The pointers clear themselves on
    // deletion, so they can be tested afterwards without touching freed memory.
    QPointer<platform::ViewController> second = nav->viewControllers().at(1);
    QPointer<platform::ViewController> third = nav->viewControllers().at(2);
    KQUtils::skeletonNavigationController(nav);
    // The skeleton drops D1 and S2, and both must be destroyed, not just unlinked. The test polls
    // because the deletion may happen later in the event loop.
    EXPECT_TRUE(waitUntil([&] { return second.isNull() && third.isNull(); }));
}

} // namespace

#include "navigation_helpers_test.moc"
