// Screens, navigation stacks, modal presentation, the tab bar and the process-wide screen hooks.
#include "support/UiHelpers.h"

#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ScreenHooks.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/TableView.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using platform::Animation;
using platform::NavigationController;
using platform::ScreenHooks;
using platform::TabBarController;
using platform::ViewController;
using platform::Window;

namespace {

// A screen that writes its life-cycle calls to a shared log.
class Probe : public ViewController {
public:
    // The log is borrowed and must outlive the screen; it may be null for a screen whose calls do
    // not matter. The name also becomes the title, so the bar shows it until a test sets another.
    Probe(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) { setTitle(m_name); }
    // Hooks receive a plain ViewController, and this name is how the tests tell one probe from
    // another there.
    QString className() const override { return m_name; }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    // Counted and not logged, because the number of layout passes is not fixed and would upset the
    // exact call lists the tests compare.
    void viewDidLayoutSubviews() override { ++layouts; }
    int layouts = 0;

private:
    // Entries have the form "A.viewDidLoad", so a test can pick out one screen by its prefix.
    void note(const char* what) {
        if (m_log)
            m_log->append(m_name + QLatin1Char('.') + QLatin1String(what));
    }
    QString m_name;
    QStringList* m_log;
};

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetUi(); }
    // Hooks belong to the process and some capture this fixture. They go before the reset, which
    // would otherwise run them for the screens it takes down.
    void TearDown() override {
        for (int id : hookIds)
            ScreenHooks::remove(id);
        test::resetUi();
    }
    QStringList log;
    QList<int> hookIds;
};

// NotAnimated passes false to the call, Instant asks for an animation while the instant switch is
// on, and Animated lets the animation run its time.
enum class Mode { NotAnimated, Instant, Animated };
const Mode kModes[] = {Mode::NotAnimated, Mode::Instant, Mode::Animated};
const char* modeName(Mode m) { return m == Mode::NotAnimated ? "not animated" : m == Mode::Instant ? "instant" : "animated"; }

// Runs `action` (which gets the animated flag and a completion) and waits for the completion.
void runTransition(Mode mode, const std::function<void(bool animated, std::function<void()> done)>& action) {
    Animation::setInstant(mode != Mode::Animated);
    bool done = false;
    // The completion writes to a local by reference, so this function waits for it before
    // returning. In the first two modes it must already have run when the action returns; with a
    // real animation it may come later.
    action(mode != Mode::NotAnimated, [&done] { done = true; });
    if (mode != Mode::Animated) {
        EXPECT_TRUE(done) << "completion must run before returning when not animated or instant";
    }
    EXPECT_TRUE(test::waitUntil([&done] { return done; }));
}

} // namespace

TEST_F(ScreensTest, LifeCycleOrderOfEveryTransition) {
    // A case builds its own starting stack, clears the log and then makes one transition, so the
    // expected list holds nothing from the set-up.
    struct Case {
        const char* name;
        std::function<void(Mode)> run;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"push", [&](Mode m) {
             // The new screen loads before the old one is told it will go. Both "will" calls come
             // before both "did" calls, and within each pair the leaving screen comes first.
             auto* a = new Probe("A", &log);
             auto* nav = test::openInNavigation(a);
             log.clear();
             runTransition(m, [&](bool anim, auto done) { nav->pushViewController(new Probe("B", &log), anim, done); });
         },
         {"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear", "A.viewDidDisappear", "B.viewDidAppear"}},
        {"pop", [&](Mode m) {
             // A was loaded when it was first shown and its view is kept under B, so its return
             // brings no second viewDidLoad.
             auto* nav = test::openInNavigation(new Probe("A", &log));
             nav->pushViewController(new Probe("B", &log), false);
             log.clear();
             runTransition(m, [&](bool anim, auto done) { nav->popViewControllerAnimated(anim, done); });
         },
         {"B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear"}},
        {"pop to root skips the middle screen", [&](Mode m) {
             // B is popped together with C but was not on display, so it gets no disappear calls
             // and A is not told about it either.
             auto* nav = test::openInNavigation(new Probe("A", &log));
             nav->pushViewController(new Probe("B", &log), false);
             nav->pushViewController(new Probe("C", &log), false);
             log.clear();
             runTransition(m, [&](bool anim, auto done) { nav->popToRootViewControllerAnimated(anim, done); });
         },
         {"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear"}},
        {"present full screen", [&](Mode m) {
             auto* a = new Probe("A", &log);
             test::openInNavigation(a);
             log.clear();
             runTransition(m, [&](bool anim, auto done) { a->presentViewController(new Probe("M", &log), anim, done); });
         },
         {"M.viewDidLoad", "A.viewWillDisappear", "M.viewWillAppear", "A.viewDidDisappear", "M.viewDidAppear"}},
        {"dismiss", [&](Mode m) {
             auto* a = new Probe("A", &log);
             test::openInNavigation(a);
             // The modal is presented before the log is cleared and then asks for its own
             // dismissal, so the list starts with its disappearing.
             auto* modal = new Probe("M", &log);
             a->presentViewController(modal, false);
             log.clear();
             runTransition(m, [&](bool anim, auto done) { modal->dismissViewControllerAnimated(anim, done); });
         },
         {"M.viewWillDisappear", "A.viewWillAppear", "M.viewDidDisappear", "A.viewDidAppear"}},
        {"present over full screen leaves the presenter alone", [&](Mode m) {
             auto* a = new Probe("A", &log);
             test::openInNavigation(a);
             // This style leaves the presenter visible underneath, so A neither disappears now nor
             // logs anything.
             auto* over = new Probe("O", &log);
             over->setModalPresentationStyle(ViewController::ModalPresentationStyle::OverFullScreen);
             log.clear();
             runTransition(m, [&](bool anim, auto done) { a->presentViewController(over, anim, done); });
         },
         {"O.viewDidLoad", "O.viewWillAppear", "O.viewDidAppear"}},
        {"tab switch", [&](Mode m) {
             auto* tabs = new TabBarController();
             tabs->setViewControllers({new NavigationController(new Probe("T1", &log)),
                                       new NavigationController(new Probe("T2", &log))});
             Window::shared()->setRootViewController(tabs);
             Window::shared()->makeKeyAndVisible();
             log.clear();
             // tapTab takes neither an animated flag nor a completion, so the case reports done
             // itself. T2 is loaded on this first tap, not when the tabs were set.
             runTransition(m, [&](bool, auto done) {
                 tabs->tapTab(1);
                 done();
             });
         },
         {"T2.viewDidLoad", "T1.viewWillDisappear", "T2.viewWillAppear", "T1.viewDidDisappear", "T2.viewDidAppear"}},
    };
    for (const Case& c : cases) {
        for (Mode mode : kModes) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            // The reset comes before the log is cleared, because taking down the last case's
            // screens can itself write entries.
            test::resetUi();
            log.clear();
            c.run(mode);
            EXPECT_EQ(log, c.expected);
        }
    }
}

TEST_F(ScreensTest, HooksRunAroundEveryCallAndStopWhenRemoved) {
    const QList<QPair<ScreenHooks::Phase, QString>> phases = {
        {ScreenHooks::BeforeViewDidLoad, "before viewDidLoad"}, {ScreenHooks::AfterViewDidLoad, "after viewDidLoad"},
        {ScreenHooks::BeforeViewWillAppear, "before viewWillAppear"}, {ScreenHooks::AfterViewWillAppear, "after viewWillAppear"},
        {ScreenHooks::BeforeViewDidAppear, "before viewDidAppear"}, {ScreenHooks::AfterViewDidAppear, "after viewDidAppear"},
        {ScreenHooks::BeforeViewWillDisappear, "before viewWillDisappear"}, {ScreenHooks::AfterViewWillDisappear, "after viewWillDisappear"},
        {ScreenHooks::BeforeViewDidDisappear, "before viewDidDisappear"}, {ScreenHooks::AfterViewDidDisappear, "after viewDidDisappear"},
    };
    for (const auto& [phase, label] : phases)
        hookIds.append(ScreenHooks::add(phase, [this, label](ViewController& vc, bool) {
            // The hooks also run for A and for the navigation controller; their labels carry no
            // screen name, so anything but B is left out here.
            if (vc.className() == QLatin1String("B"))
                log.append(label);
        }));

    auto* nav = test::openInNavigation(new Probe("A", &log));
    log.clear();
    // Push and pop together take B through its whole life, from loading to having disappeared, so
    // each of the ten phases is reached once.
    nav->pushViewController(new Probe("B", &log), true);
    nav->popViewControllerAnimated(true);
    const QStringList expected = {
        "before viewDidLoad", "B.viewDidLoad", "after viewDidLoad",
        "before viewWillAppear", "B.viewWillAppear", "after viewWillAppear",
        "before viewDidAppear", "B.viewDidAppear", "after viewDidAppear",
        "before viewWillDisappear", "B.viewWillDisappear", "after viewWillDisappear",
        "before viewDidDisappear", "B.viewDidDisappear", "after viewDidDisappear",
    };
    // A logs its own calls in between during both transitions. With them removed, what is left
    // must show each call of B directly enclosed by its before and after hooks.
    QStringList onlyB;
    for (const QString& s : log)
        if (!s.startsWith("A."))
            onlyB.append(s);
    EXPECT_EQ(onlyB, expected);

    // The platform's own screens pass through the hooks too.
    QStringList seen;
    // This hook writes to a local list, so its id joins the others and it is removed further down,
    // while the list still exists.
    hookIds.append(ScreenHooks::add(ScreenHooks::BeforeViewWillAppear, [&seen](ViewController& vc, bool) { seen.append(vc.className()); }));
    test::resetUi();
    test::openInNavigation(new Probe("R", nullptr));
    EXPECT_TRUE(seen.contains("platform::NavigationController")) << seen.join(",").toStdString();
    EXPECT_TRUE(seen.contains("R"));

    for (int id : hookIds)
        ScreenHooks::remove(id);
    // Emptied so that TearDown does not remove the same ids a second time.
    hookIds.clear();
    log.clear();
    nav = qobject_cast<NavigationController*>(Window::shared()->rootViewController());
    nav->pushViewController(new Probe("B", &log), false);
    // B's own call is still logged while the label is gone, so it was the hook that stopped and
    // not the life cycle.
    EXPECT_FALSE(log.contains("before viewWillAppear"));
    EXPECT_TRUE(log.contains("B.viewWillAppear"));
}

TEST_F(ScreensTest, StackOperationsKeepTheStackAndReleasePoppedScreens) {
    auto* root = new Probe("A", &log);
    auto* nav = test::openInNavigation(root);
    // The guarded pointers turn null when the stack deletes these screens. The retained screen
    // gets a plain pointer, because it outlives its pop and the test has to delete it.
    QPointer<ViewController> b = new Probe("B", &log), c = new Probe("C", &log);
    auto* kept = new Probe("K", &log);
    kept->setRetained(true);
    nav->pushViewController(b, true);
    nav->pushViewController(kept, true);
    nav->pushViewController(c, true);
    EXPECT_EQ(nav->viewControllers().size(), 4);
    EXPECT_EQ(c->navigationController(), nav);

    // Pushing a screen that is already on the stack changes nothing.
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->viewControllers().size(), 4);

    int completions = 0;
    // The pop returns the three screens that stood above the root, and the completion runs once
    // for the whole pop, not once per screen.
    const auto popped = nav->popToRootViewControllerAnimated(true, [&] { ++completions; });
    EXPECT_EQ(popped.size(), 3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(nav->viewControllers(), QList<ViewController*>{root});
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_TRUE(root->isVisible());
    // The released screens are checked after a round of events, since they need not be gone when
    // the pop returns. The returned list still holds their old addresses, so its entries must not
    // be used from here on.
    test::processEvents();
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(c.isNull());
    ASSERT_NE(kept, nullptr);
    // Once popped, a retained screen is no longer linked to the stack, although it is still alive.
    EXPECT_EQ(kept->navigationController(), nullptr);
    delete kept;

    // Nothing to pop: the completion still runs, nothing changes.
    completions = 0;
    EXPECT_EQ(nav->popViewControllerAnimated(true, [&] { ++completions; }), nullptr);
    EXPECT_EQ(completions, 1);

    // setViewControllers replaces the stack; the new top appears.
    auto* x = new Probe("X", &log);
    auto* y = new Probe("Y", &log);
    log.clear();
    // Y ends up on top and is shown. X lies below it without having been on display, so its view
    // is not built yet.
    nav->setViewControllers({x, y}, false);
    EXPECT_EQ(nav->viewControllers(), (QList<ViewController*>{x, y}));
    EXPECT_TRUE(y->isVisible());
    EXPECT_FALSE(x->isViewLoaded());
    EXPECT_TRUE(log.contains("A.viewDidDisappear"));
}

TEST_F(ScreensTest, NavigationBarShowsTitleBackButtonAndItems) {
    auto* root = new Probe("A", &log);
    root->setTitle("首页");
    auto* nav = test::openInNavigation(root);
    QWidget* navView = nav->view();
    EXPECT_EQ(nav->navigationBar()->titleText(), "首页");
    // The button exists even at the root and is just hidden, so the lookup succeeds and visibility
    // is what has to be checked.
    EXPECT_FALSE(test::findWidget<QToolButton>(navView, "backButton")->isVisible());
    EXPECT_EQ(nav->navigationBar()->geometry(), QRect(0, 0, 375, 64));

    auto* b = new Probe("B", &log);
    b->setTitle("详情");
    int saved = 0;
    auto* save = new platform::BarButtonItem("保存", [&saved] { ++saved; });
    b->navigationItem()->setRightBarButtonItem(save);
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->navigationBar()->titleText(), "详情");
    auto* back = test::findWidget<QToolButton>(navView, "backButton");
    ASSERT_TRUE(back && back->isVisible());
    // The button names the screen it leads back to, so the text comes from the root's title and
    // not from B's.
    EXPECT_TRUE(back->text().contains("首页"));
    ASSERT_TRUE(test::tap(test::findWidget<QToolButton>(navView, "保存")));
    EXPECT_EQ(saved, 1);
    // The item stays linked to its button after the push, so disabling it reaches the bar and the
    // next tap leaves the count at 1.
    save->setEnabled(false);
    test::tap(test::findWidget<QToolButton>(navView, "保存"));
    EXPECT_EQ(saved, 1);

    // A title set after the push reaches the bar; an empty back item title leaves the arrow alone.
    b->setTitle("修改后");
    EXPECT_EQ(nav->navigationBar()->titleText(), "修改后");
    // The back text is set on the screen below, which is why the root's item is changed while B is
    // the one showing the button. Pushing and popping C brings B to the top again with the new
    // text.
    root->navigationItem()->setBackBarButtonItem(new platform::BarButtonItem(""));
    nav->pushViewController(new Probe("C", &log), false);
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(test::findWidget<QToolButton>(navView, "backButton")->text().contains("首页"));

    // Own left items replace the back button; hidesBackButton hides it.
    b->navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem("关闭", [] {}));
    EXPECT_FALSE(back->isVisible());
    EXPECT_NE(test::findWidget<QToolButton>(navView, "关闭"), nullptr);
    // Null takes the own left item away again. Together with showing the back button once more
    // below, this is what makes the final tap on it possible.
    b->navigationItem()->setLeftBarButtonItem(nullptr);
    b->navigationItem()->setHidesBackButton(true);
    EXPECT_FALSE(back->isVisible());
    b->navigationItem()->setHidesBackButton(false);

    // The same button pointer has been in use since B was pushed, so it has to survive the changes
    // of items in between.
    ASSERT_TRUE(test::tap(back));
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(nav->navigationBar()->titleText(), "首页");
}

TEST_F(ScreensTest, ContentFramesFollowBarTranslucencyAndHiddenFlag) {
    auto* root = new Probe("A", &log);
    auto* nav = test::openInNavigation(root);
    EXPECT_EQ(root->view()->geometry(), QRect(0, 0, 375, 667));   // under a translucent bar
    nav->navigationBar()->setTranslucent(false);
    // An opaque bar takes its height from the content: the top moves down to 64 and 667 - 64 = 603
    // remains.
    EXPECT_EQ(root->view()->geometry(), QRect(0, 64, 375, 603));
    root->setExtendedLayoutIncludesOpaqueBars(true);
    nav->navigationBar()->setTranslucent(true);
    // The bar ends up just as opaque as before, so the full frame below comes from the screen's
    // flag alone.
    nav->navigationBar()->setTranslucent(false);
    EXPECT_EQ(root->view()->geometry(), QRect(0, 0, 375, 667));
    EXPECT_GT(root->layouts, 0);

    auto* hiddenBar = new Probe("H", &log);
    // The wish belongs to the screen: the stack hides the bar when it is pushed and shows it again
    // for the screen below, without a call to hide or show the bar.
    hiddenBar->setPrefersNavigationBarHidden(true);
    nav->pushViewController(hiddenBar, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->navigationBar()->isVisible());
    EXPECT_EQ(hiddenBar->view()->geometry(), QRect(0, 0, 375, 667));
    nav->popViewControllerAnimated(true);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->navigationBar()->isVisible());
}

TEST_F(ScreensTest, SwipeBackPopsWhenTheScreenAllowsIt) {
    auto* nav = test::openInNavigation(new Probe("A", &log));
    // Sends a press and a release with no move between them, so these two points are what the
    // stack has to go on: 200 to the right and 10 down.
    auto swipe = [&](ViewController* top, int fromX) {
        QWidget* v = top->view();
        QTest::mousePress(v, Qt::LeftButton, Qt::NoModifier, QPoint(fromX, 300));
        QTest::mouseRelease(v, Qt::LeftButton, Qt::NoModifier, QPoint(fromX + 200, 310));
    };
    struct Case {
        const char* name;
        bool enabled;
        double maxDistance;
        int fromX;
        bool pops;
    };
    // A distance of 0 means that the default edge width applies, while 40 sets the edge for that
    // screen: a start at 10 lies inside it and one at 100 beyond it.
    const Case cases[] = {
        {"at the left edge by default", true, 0, 5, true},
        {"a drag further in belongs to the screen", true, 0, 100, false},
        {"just past the default edge", true, 0, int(NavigationController::kBackSwipeEdgeWidth) + 2, false},
        {"switched off", false, 0, 5, false},
        {"inside the allowed edge", true, 40, 10, true},
        {"beyond the allowed edge", true, 40, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = new Probe("B", nullptr);
        b->setBackGestureEnabled(c.enabled);
        b->setInteractivePopMaxAllowedInitialDistanceToLeftEdge(c.maxDistance);
        nav->pushViewController(b, false);
        swipe(b, c.fromX);
        EXPECT_EQ(nav->viewControllers().size(), c.pops ? 1 : 2);
        // Brings the stack back to its root for the next case, whether or not the swipe has
        // already done so. The popped screen is not used after this.
        nav->popToRootViewControllerAnimated(false);
    }
    // A vertical drag is no swipe back.
    auto* b = new Probe("B", nullptr);
    nav->pushViewController(b, false);
    QTest::mousePress(b->view(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 100));
    // This drag goes 90 to the right but 400 down, so it counts as vertical and both screens stay
    // on the stack.
    QTest::mouseRelease(b->view(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 500));
    EXPECT_EQ(nav->viewControllers().size(), 2);
}

TEST_F(ScreensTest, PresentationLinksAndRefusals) {
    auto* a = new Probe("A", &log);
    auto* nav = test::openInNavigation(a);
    auto* modal = new NavigationController(new Probe("M", &log));
    bool presented = false;
    a->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_TRUE(presented);
    // The stack (the window's root) presents, as on the phone.
    EXPECT_EQ(modal->presentingViewController(), nav);
    // Both ends can be asked: the screen that made the call reports the modal as its presented
    // one, although the stack is the presenter.
    EXPECT_EQ(a->presentedViewController(), modal);
    EXPECT_EQ(nav->visibleViewController(), modal);
    // A screen inside the presented stack gives the same presenter as that stack, so it does not
    // need to know that it is wrapped.
    EXPECT_EQ(modal->topViewController()->presentingViewController(), nav);
    EXPECT_EQ(Window::shared()->topViewController(), modal);
    EXPECT_FALSE(a->view()->isVisible());
    EXPECT_EQ(modal->view()->geometry(), QRect(0, 0, 375, 667));

    // Presenting again from a host that presents does nothing, not even the completion.
    QPointer<Probe> second = new Probe("S", &log);
    bool secondDone = false;
    a->presentViewController(second, false, [&] { secondDone = true; });
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    // A refused screen is not taken over by anyone, so the caller still owns it and has to delete
    // it.
    delete second.data();

    // The presented stack's top dismisses the whole stack.
    QPointer<NavigationController> modalP = modal;
    bool dismissed = false;
    modal->topViewController()->dismissViewControllerAnimated(true, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->view()->isVisible());
    // The dismissed stack is deleted by the time events have run, without a delete from the test.
    // A caller must not keep a plain pointer to it.
    test::processEvents();
    EXPECT_TRUE(modalP.isNull());

    // Nothing to dismiss: nothing happens.
    bool called = false;
    a->dismissViewControllerAnimated(false, [&] { called = true; });
    // This differs from a pop with nothing to pop, which still runs its completion. Work that must
    // happen in any case cannot be left to the completion of a dismissal.
    EXPECT_FALSE(called);
}

TEST_F(ScreensTest, TabBarBadgesSelectionAndBottomBarHiding) {
    auto* tabs = new TabBarController();
    auto* home = new NavigationController(new Probe("Home", &log));
    auto* me = new NavigationController(new Probe("Me", &log));
    home->tabBarItem()->setTitle("首页");
    me->tabBarItem()->setTitle("我的");
    tabs->setViewControllers({home, me});
    Window::shared()->setRootViewController(tabs);
    Window::shared()->makeKeyAndVisible();
    platform::TabBar* bar = tabs->tabBar();
    EXPECT_EQ(tabs->selectedIndex(), 0);
    // The bar takes the bottom 49 of the window, so its top is at 667 - 49 = 618.
    EXPECT_EQ(bar->geometry(), QRect(0, 667 - 49, 375, 49));

    home->tabBarItem()->setBadgeValue("3");
    EXPECT_EQ(bar->badgeAt(0), "3");
    EXPECT_TRUE(test::findWidget(tabs->view(), "tabBadge0")->isVisible());
    // An empty value takes the badge away: the widget still exists but is hidden, and the bar
    // reports an empty text.
    home->tabBarItem()->setBadgeValue("");
    EXPECT_EQ(bar->badgeAt(0), "");
    EXPECT_FALSE(test::findWidget(tabs->view(), "tabBadge0")->isVisible());

    // shouldSelect can refuse a tap; didSelect hears the taps that went through.
    QList<ViewController*> selected;
    bool allow = false;
    tabs->setShouldSelect([&allow](ViewController*) { return allow; });
    tabs->setDidSelect([&selected](ViewController* vc) { selected.append(vc); });
    // The helper returns true because the tap reached the tab; the refusal shows in the unchanged
    // selection. didSelect stays silent too, so after two taps the list holds one entry.
    ASSERT_TRUE(test::tap(test::findWidget(tabs->view(), "tab1")));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    allow = true;
    ASSERT_TRUE(test::tap(test::findWidget(tabs->view(), "tab1")));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(tabs->selectedViewController(), me);
    EXPECT_EQ(selected, QList<ViewController*>{me});

    // A screen that hides the bottom bar hides it while it (or anything above it) is on the stack.
    auto* detail = new Probe("Detail", &log);
    // Set before the push, since pushing is the moment when the stack asks for it.
    detail->setHidesBottomBarWhenPushed(true);
    me->pushViewController(detail, true);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_FALSE(bar->isVisible());
    me->pushViewController(new Probe("Deeper", &log), true);
    // The deeper screen does not ask for hiding itself. The bar stays away because Detail is still
    // below it, and it takes both pops to bring the bar back.
    EXPECT_TRUE(tabs->isTabBarHidden());
    me->popViewControllerAnimated(true);
    me->popViewControllerAnimated(true);
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_TRUE(bar->isVisible());

    // Tapping the selected tab takes its stack back to the root.
    me->pushViewController(new Probe("Again", &log), false);
    tabs->tapTab(1);
    EXPECT_EQ(me->viewControllers().size(), 1);
    // The screen is not a tab itself; it finds the tab bar controller through the navigation
    // controller that holds it.
    EXPECT_EQ(me->topViewController()->tabBarController(), tabs);
}

TEST_F(ScreensTest, HeldTabContentIsBuiltOnlyWhenReleasedOrSelected) {
    auto* tabs = new TabBarController();
    auto* home = new Probe("Home", &log);
    auto* me = new Probe("Me", &log);
    // The hold is set before the tabs and before the window shows, so that no screen is built on
    // the way: the bar is visible while the log is still empty.
    tabs->holdContent();
    tabs->setViewControllers({home, me});
    Window::shared()->setRootViewController(tabs);
    Window::shared()->makeKeyAndVisible();
    EXPECT_TRUE(tabs->isContentHeld());
    EXPECT_FALSE(home->isViewLoaded());
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    EXPECT_TRUE(log.isEmpty());
    tabs->releaseContent();
    // Releasing loads the selected tab and makes it appear before the call returns. Me stays
    // unbuilt, so none of its calls are in the list.
    EXPECT_EQ(log, (QStringList{"Home.viewDidLoad", "Home.viewWillAppear", "Home.viewDidAppear"}));
    EXPECT_TRUE(home->view()->isVisible());
    EXPECT_EQ(home->view()->geometry(), tabs->contentFrame());
    tabs->releaseContent();   // once only
    // Three entries as before: a second release must not make Home appear twice.
    EXPECT_EQ(log.size(), 3);

    // Selecting a tab while held releases the hold and shows that tab.
    auto* tabs2 = new TabBarController();
    auto* a = new Probe("A", &log);
    auto* b = new Probe("B", &log);
    tabs2->holdContent();
    tabs2->setViewControllers({a, b});
    Window::shared()->setRootViewController(tabs2);
    log.clear();
    tabs2->setSelectedIndex(1);
    EXPECT_FALSE(tabs2->isContentHeld());
    // The first tab was selected by default but never shown, so moving to the second one skips it
    // and its view is not built.
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_TRUE(b->view()->isVisible());
}

TEST_F(ScreensTest, WindowShowsOnlyTheScreensOnDisplay) {
    // A window of its own starts hidden, which allows screens to be set and presented before
    // anything is on display.
    Window window;
    auto* root = new Probe("R", &log);
    window.setRootViewController(root);
    auto* modal = new Probe("M", &log);
    root->presentViewController(modal, true);   // before the window shows: no appearance yet
    // Both views are loaded although nothing is shown, so loading must not be taken as a sign that
    // a screen is visible.
    EXPECT_EQ(log, (QStringList{"R.viewDidLoad", "M.viewDidLoad"}));
    log.clear();
    window.makeKeyAndVisible();
    // M covers the root, so the root gets no appear calls now and has none to undo when the window
    // hides.
    EXPECT_EQ(log, (QStringList{"M.viewWillAppear", "M.viewDidAppear"}));
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(Window::windowOf(modal), &window);
    EXPECT_EQ(Window::keyWindow(), &window);
    log.clear();
    window.hide();
    EXPECT_EQ(log, (QStringList{"M.viewWillDisappear", "M.viewDidDisappear"}));
    EXPECT_FALSE(modal->isVisible());
    // The local window has become the key window and is destroyed at the end of the test, so the
    // role goes back to the shared one first.
    Window::shared()->makeKey();
}

namespace {
// A list screen laid out from the top of its view, as most screens are.
class ListScreen : public platform::ViewController, public platform::TableViewDataSource {
public:
    platform::TableView* table = nullptr;
    // Read when the view loads, so it has to be set before the screen is pushed.
    bool placeBelowBar = false;
    void viewDidLoad() override {
        table = new platform::TableView(view());
        table->setDataSource(this);
        if (placeBelowBar) table->setGeometry(0, 64, 375, 603);
    }
    void viewDidLayoutSubviews() override {
        // A list placed by hand keeps its frame; the other kind follows the view through each
        // layout.
        if (!placeBelowBar) table->setGeometry(view()->rect());
    }
    int numberOfRowsInSection(platform::TableView&, int) override { return 30; }
    platform::TableViewCell* cellForRow(platform::TableView& t, platform::IndexPath) override {
        // The new cell carries the identifier asked for here, so it can be found for reuse once it
        // has scrolled away.
        auto* c = t.dequeueReusableCell("c");
        return c ? c : new platform::TableViewCell(platform::TableViewCellStyle::Default, "c");
    }
};
} // namespace

TEST_F(ScreensTest, AListUnderAnOpaqueBarStartsBelowTheBarAndKeepsItsInsetOnce) {
    auto* screen = new ListScreen;
    screen->setExtendedLayoutIncludesOpaqueBars(true);
    auto* nav = test::openInNavigation(screen);
    nav->navigationBar()->setTranslucent(false);
    ASSERT_EQ(screen->view()->geometry().top(), 0);
    // The view reaches up under the opaque bar to y 0, so the list gets the bar's 64 as top inset.
    // Its offset goes to -64 along with it, or the first row would start hidden behind the bar.
    EXPECT_EQ(screen->table->contentInset().top, 64);
    EXPECT_EQ(screen->table->contentOffset().y(), -64);
    auto* first = screen->table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    // Measured in the stack's view, the row stands at 0 - (-64) = 64, right at the lower edge of
    // the bar.
    EXPECT_EQ(first->mapTo(nav->view(), QPoint(0, 0)).y(), 64);
    // Laying out again does not add the bar twice; hiding the bar gives the room back.
    nav->view()->resize(375, 600);
    EXPECT_EQ(screen->table->contentInset().top, 64);
    nav->setNavigationBarHidden(true, false);
    EXPECT_EQ(screen->table->contentInset().top, 0);

    // A screen that opts out keeps its own insets.
    auto* own = new ListScreen;
    own->setExtendedLayoutIncludesOpaqueBars(true);
    // With this off the inset stays 0 even though the bar covers the top of the view, so such a
    // screen has to make the room itself.
    own->setAutomaticallyAdjustsScrollViewInsets(false);
    nav->setNavigationBarHidden(false, false);
    nav->pushViewController(own, false);
    EXPECT_EQ(own->table->contentInset().top, 0);

    // So does one that placed its list below the bar itself.
    auto* placed = new ListScreen;
    placed->setExtendedLayoutIncludesOpaqueBars(true);
    placed->placeBelowBar = true;
    nav->pushViewController(placed, false);
    EXPECT_EQ(placed->table->y(), 64);
    // The list already starts clear of the bar, so an inset on top of that would leave an empty
    // band of 64 above its first row.
    EXPECT_EQ(placed->table->contentInset().top, 0);
}

TEST_F(ScreensTest, ARootScreenThatHidesTheBarStartsWithoutIt) {
    class BarHidingRoot : public platform::ViewController {
        // The wish is not known until the view loads, so the stack has to look at it after loading
        // its root and not when it is created.
        void viewDidLoad() override { setPrefersNavigationBarHidden(true); }
    };
    auto* root = new BarHidingRoot;
    auto* nav = test::openInNavigation(root);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(root->view()->geometry().top(), 0);
    // A pushed screen that keeps the bar brings it back; popping hides it again.
    nav->pushViewController(new platform::ViewController, false);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // The choice is made again on each change of the top screen, so the root's wish holds once
    // more after the pop.
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(nav->isNavigationBarHidden());
}
