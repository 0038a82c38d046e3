// The navigation bar view, the navigation-item spinner and the two paging headers.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/Label.h"
#include "support/QtPrinters.h"
#include "support/UiHelpers.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/navigation/KQNavigationItemIndicator.h"
#include "ui/navigation/KQSegmentView.h"
#include "ui/theme/KQTheme.h"

namespace {

namespace View = platform::View;

// Centre of a child in the coordinates of `ancestor`.
QPointF centreIn(QWidget* w, QWidget* ancestor) {
    // A frame is relative to the parent, so the parent's origin is mapped to the ancestor and the
    // frame's centre added. Only the origin passes through whole-number points; a centre such as
    // 187.5 keeps its half. The widget must have a parent, and that parent must be the ancestor or
    // lie inside it.
    const QRectF f = View::frame(w);
    return QPointF(w->parentWidget()->mapTo(ancestor, QPoint(0, 0))) + f.center();
}

// Frames land on whole pixels: half a point either way.
#define EXPECT_POINT_NEAR(a, b)                    \
    do {                                           \
        const QPointF pa = (a), pb = (b);          \
        EXPECT_NEAR(pa.x(), pb.x(), 0.5) << #a;    \
        EXPECT_NEAR(pa.y(), pb.y(), 0.5) << #a;    \
    } while (0)

// Lets the main queue run past `seconds` (the delayed hides run first, being scheduled earlier).
void runMainQueueFor(double seconds) {
    // The flag is set by a block on the same queue that runs the delayed hides, so seeing it set
    // means that earlier, shorter delays are done. The wait gives up after 5000 ms, which limits
    // `seconds` to less than 5.
    bool done = false;
    platform::dispatch::after(seconds, [&done] { done = true; });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 5000));
}

class NavigationWidgets : public ::testing::Test {
protected:
    // Starts from a clean UI and only then fixes the screen size. TearDown goes the other way
    // round, so the override does not reach the next test.
    void SetUp() override {
        test::resetUi();
        kqtheme::setScreenSizeOverride({375, 667});
    }
    void TearDown() override {
        kqtheme::setScreenSizeOverride({});
        test::resetUi();
    }
};

// ---- KQNavigationBar ------------------------------------------------------------------------------

TEST_F(NavigationWidgets, BarPlacesTitleAndButtonsTenPointsBelowItsCentre) {
    KQNavigationBar bar(QRectF(0, 0, 375, 64));
    bar.setTitle("天气");
    // Half the bar's height plus ten: 64 / 2 + 10 = 42. Across, the title sits in the middle, at
    // 375 / 2 = 187.5.
    EXPECT_POINT_NEAR(centreIn(bar.titleLabel(), &bar), QPointF(187.5, 42));
    EXPECT_EQ(View::frame(bar.titleLabel()).height(), 20);

    int taps = 0;
    platform::Button* tapped = nullptr;
    platform::Button* back = bar.addBackButtonWithCompletionBlock([&](platform::Button* b) { ++taps; tapped = b; });
    platform::Button* share = bar.addRightButtonWithImage(QPixmap(), {});
    // Centred on y = 42 like the title: a height of 44 starts at 42 - 22 = 20. The 40-point share
    // button below starts at 42 - 20 = 22.
    EXPECT_EQ(View::frame(back), QRectF(15, 20, 44, 44));
    EXPECT_EQ(View::frame(share), QRectF(375 - 15 - 30, 22, 30, 40));
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    // The block is handed the button that was tapped, so one block could serve several buttons.
    EXPECT_EQ(tapped, back);
    QTest::mouseClick(share, Qt::LeftButton);   // no block: nothing happens

    // A second left button takes the place of the first.
    QPointer<platform::Button> first = back;
    platform::Button* text = bar.addLeftButtonWithTitle("取消", {});
    EXPECT_EQ(bar.leftButtonItem(), text);
    // Either outcome is fine at this point: the old button may be gone already, or be hidden and
    // waiting for deleteLater.
    EXPECT_TRUE(first.isNull() || first->isHidden());
    // Forces the waiting deletion, after which the guarded pointer must be null: a replaced button
    // is destroyed, not merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(View::frame(text).x(), 15);
    EXPECT_EQ(View::frame(text).height(), 40);
    EXPECT_LE(View::frame(text).width(), 100);

    // The positions follow the bar's size.
    bar.show();
    // Qt holds back resize events for a hidden widget, which is why the bar is shown first. At 320
    // points the right button has to end at 305 and the title's centre has to move to 160.
    bar.resize(320, 64);
    EXPECT_EQ(View::frame(bar.rightButtonItem()).right(), 320 - 15);
    EXPECT_EQ(centreIn(bar.titleLabel(), &bar).x(), 160);
}

TEST_F(NavigationWidgets, LongTitleIsCutAtWMinus100) {
    KQNavigationBar bar(QRectF(0, 0, 375, 64));
    bar.setTitle(QString(60, QChar(0x5929)));
    // The limit is the bar's width less 100: 375 - 100 = 275. The lower bound of 200 makes sure
    // that the long title fills most of that room and has not collapsed.
    EXPECT_LE(View::frame(bar.titleLabel()).width(), 275);
    EXPECT_GT(View::frame(bar.titleLabel()).width(), 200);
    EXPECT_EQ(bar.titleLabel()->lineBreakMode(), platform::LineBreakMode::TruncateTail);
}

TEST_F(NavigationWidgets, BarLoadingStateLaysOutStatusAndSpinner) {
    KQNavigationBar bar(QRectF(0, 0, 375, 64));
    bar.setTitle("常用药");
    bar.showIndicatorViewWithStatus("加载中...");
    EXPECT_TRUE(bar.titleLabel()->isHidden());
    EXPECT_FALSE(bar.loadingView()->isHidden());
    EXPECT_TRUE(bar.indicatorView()->isAnimating());
    const QPointF labelCentre = centreIn(bar.label(), &bar);
    // The text sits 20 points right of the middle, at 207.5, which leaves room for the 44-point
    // spinner that ends where the label begins.
    EXPECT_POINT_NEAR(labelCentre, QPointF(187.5 + 20, 42));
    EXPECT_EQ(View::frame(bar.indicatorView()).right(), View::frame(bar.label()).left());
    EXPECT_EQ(View::frame(bar.indicatorView()).size(), QSizeF(44, 44));

    // An empty status: the spinner alone, centred on the whole bar.
    bar.showIndicatorViewWithStatus("");
    // With no text the ten-point drop does not apply: the spinner is at half of 64, y = 32, and
    // not at 42.
    EXPECT_POINT_NEAR(centreIn(bar.indicatorView(), &bar), QPointF(187.5, 32));
}

TEST_F(NavigationWidgets, BarHideReturnsTitleHalfASecondLaterUnlessShownAgain) {
    KQNavigationBar bar(QRectF(0, 0, 375, 64));
    bar.setTitle("医生");
    bar.showIndicatorViewWithStatus("加载中...");
    // Setting a title must not bring the label back during loading; the new text has to be kept
    // and appear once the hide has taken effect.
    bar.setTitle("医生列表");   // the title changes but stays hidden while loading
    EXPECT_TRUE(bar.titleLabel()->isHidden());
    bar.hideIndicatorView();
    // hideIndicatorView only schedules the change. The loading state lasts until the delay is
    // over, so the end has to be waited for.
    EXPECT_TRUE(bar.isLoading());   // not at once
    ASSERT_TRUE(test::waitUntil([&] { return !bar.isLoading(); }));
    EXPECT_FALSE(bar.titleLabel()->isHidden());
    EXPECT_TRUE(bar.loadingView()->isHidden());
    EXPECT_EQ(bar.titleLabel()->text(), "医生列表");

    // A pull to refresh: the second load shows the spinner as well.
    bar.showIndicatorViewWithStatus("加载中...");
    EXPECT_TRUE(bar.titleLabel()->isHidden());

    // A show that arrives while a hide is pending is not undone by that hide.
    bar.hideIndicatorView();
    bar.showIndicatorViewWithStatus("加载中...");
    // Waits a tenth of a second beyond the hide's delay. By then the earlier hide has had its
    // turn, so a bar that is still loading proves that the later show won.
    runMainQueueFor(KQNavigationBar::kHideDelay + 0.1);
    EXPECT_TRUE(bar.isLoading());
    EXPECT_TRUE(bar.titleLabel()->isHidden());
    EXPECT_FALSE(bar.loadingView()->isHidden());
    // A hide that was overtaken must not block later ones: this one has to end the loading state
    // as usual.
    bar.hideIndicatorView();
    ASSERT_TRUE(test::waitUntil([&] { return !bar.isLoading(); }));
}

// ---- navigation-item spinner ------------------------------------------------------------------------

TEST_F(NavigationWidgets, ItemIndicatorKeepsOneViewAndGivesTheTitleBack) {
    platform::NavigationItem item;
    item.setTitle("用药记录");
    // Before the first show the item has no indicator view; the hide must accept that and must not
    // create one.
    navigationItem::hideIndicatorView(&item);   // nothing shown yet: nothing happens
    EXPECT_EQ(navigationItem::kq_indicatorView(&item), nullptr);

    navigationItem::showIndicatorViewWithStatus(&item, "加载中");
    KQNavigationItemIndicatorView* view = navigationItem::kq_indicatorView(&item);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(navigationItem::isIndicatorShown(&item));
    EXPECT_EQ(View::frame(view).size(), QSizeF(200, 44));
    // The view is 200 wide, so its middle is at 100, and the label is set 20 farther right, at
    // 120. This is the same arrangement as in the bar, with the spinner's right edge on the
    // label's left.
    EXPECT_NEAR(View::frame(view->label()).center().x(), 120, 0.5);
    EXPECT_EQ(View::frame(view->indicatorView()).right(), View::frame(view->label()).left());
    navigationItem::showIndicatorViewWithStatus(&item, "加载中...");
    // The same pointer as before: a repeated show updates the text of the existing view instead of
    // building another.
    EXPECT_EQ(navigationItem::kq_indicatorView(&item), view);
    EXPECT_EQ(view->label()->text(), "加载中...");

    navigationItem::hideIndicatorView(&item);
    EXPECT_TRUE(navigationItem::isIndicatorShown(&item));
    // The end of the delayed hide can be seen from outside: the item has no title view any more,
    // so its plain title can return.
    ASSERT_TRUE(test::waitUntil([&] { return item.titleView() == nullptr; }));
    // Taking the view out of the item must not destroy it, as the next show uses it again. Its
    // spinner is stopped in the meantime.
    EXPECT_EQ(navigationItem::kq_indicatorView(&item), view);   // kept for the next show
    EXPECT_FALSE(view->indicatorView()->isAnimating());

    // The second load shows it again, with an empty status the spinner alone in the middle.
    navigationItem::showIndicatorViewWithStatus(&item, "");
    EXPECT_TRUE(navigationItem::isIndicatorShown(&item));
    // The middle of the 200 by 44 view: 200 / 2 = 100 and 44 / 2 = 22.
    EXPECT_EQ(View::frame(view->indicatorView()).center(), QPointF(100, 22));
    EXPECT_TRUE(view->indicatorView()->isAnimating());
}

TEST_F(NavigationWidgets, ItemIndicatorShowDuringPendingHideStays) {
    platform::NavigationItem item;
    navigationItem::showIndicatorViewWithStatus(&item, "加载中...");
    navigationItem::hideIndicatorView(&item);
    navigationItem::showIndicatorViewWithStatus(&item, "加载中...");
    // Long enough for the first hide to come due. The spinner must still be shown and turning, so
    // that hide had no effect after the second show.
    runMainQueueFor(navigationItem::kHideDelay + 0.1);
    EXPECT_TRUE(navigationItem::isIndicatorShown(&item));
    EXPECT_TRUE(navigationItem::kq_indicatorView(&item)->indicatorView()->isAnimating());
}

TEST_F(NavigationWidgets, ItemIndicatorHideClearsATitleViewOfTheScreensOwn) {
    platform::NavigationItem item;
    navigationItem::showIndicatorViewWithStatus(&item, "加载中");
    navigationItem::hideIndicatorView(&item);
    ASSERT_TRUE(test::waitUntil([&] { return item.titleView() == nullptr; }));
    // A guarded pointer, because the item is expected to delete this widget; it turns null when
    // that happens.
    QPointer<QWidget> own = new QWidget;
    item.setTitleView(own);
    // The indicator is not on show now, but its view exists from the earlier load. In that state a
    // hide still clears the item's title view, whatever widget it is. This differs from a hide
    // before any first show, which does nothing.
    navigationItem::hideIndicatorView(&item);
    ASSERT_TRUE(test::waitUntil([&] { return item.titleView() == nullptr; }));
    EXPECT_TRUE(own.isNull());
    // Only the screen's own widget was destroyed. The kept indicator view is still there for a
    // later load.
    EXPECT_NE(navigationItem::kq_indicatorView(&item), nullptr);
}

TEST_F(NavigationWidgets, ItemIndicatorShowsInTheSystemBar) {
    auto* screen = new platform::ViewController;
    screen->setTitle("PEF历史");
    platform::NavigationController* nav = test::openInNavigation(screen);
    navigationItem::showIndicatorViewWithStatus(screen->navigationItem(), "加载中...");
    // The bar may take up the item's new title view after the call returns, so its widget tree is
    // searched repeatedly until the view turns up.
    ASSERT_TRUE(test::waitUntil([&] {
        return test::findWidget<KQNavigationItemIndicatorView>(nav->navigationBar(), "KQNavigationItemIndicatorView");
    }));
    navigationItem::hideIndicatorView(screen->navigationItem());
    // Waits on the text in the bar itself, which covers both the delayed hide and the bar's return
    // to the screen's title.
    ASSERT_TRUE(test::waitUntil([&] { return nav->navigationBar()->titleText() == "PEF历史"; }));
}

// ---- KQSegmentView ----------------------------------------------------------------------------------

TEST_F(NavigationWidgets, SegmentUnderlinesFollowTheTabWidth) {
    // The wide tabs expect their width less 60: 320 / 2 = 160 gives 100, and 375 / 1 gives 315.
    // For narrow tabs that would be too little (320 / 3 - 60 is about 47, 375 / 4 - 60 about 34),
    // and the expected underline is 56.
    struct Case { double width; QStringList titles; double underline; };
    for (const Case& c : {Case{320, {"日", "周"}, 100}, Case{320, {"全部订单", "待支付", "已完成"}, 56},
                          Case{375, {"会话"}, 315}, Case{375, {"推荐", "视频教程", "健康自测", "常见问题"}, 56}}) {
        SCOPED_TRACE(qPrintable(c.titles.join(",")));
        KQSegmentView v(c.titles, QRectF(0, 64, c.width, 500));
        ASSERT_EQ(v.bottomViewArray().size(), c.titles.size());
        EXPECT_EQ(View::frame(v.bottomViewArray().first()).width(), c.underline);
        // The tab strip takes 44 points, so the pages start there and are 500 - 44 = 456 high. The
        // content is one view width per title, which makes paging by offset possible.
        EXPECT_EQ(View::frame(v.scrollView()), QRectF(0, 44, c.width, 456));
        EXPECT_EQ(v.scrollView()->contentSize(), QSizeF(c.width * c.titles.size(), 456));
        EXPECT_EQ(v.titleLabelArray().size(), c.titles.size());
    }
}

TEST_F(NavigationWidgets, SegmentSelectsOnTapSwipeAndOnEveryChangeOfSuperview) {
    KQSegmentView v({"本周预约", "下周预约"}, QRectF(0, 0, 375, 400));
    QList<qint64> calls;
    v.setSelectedBlock([&](qint64 i) { calls << i; });
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        // Pages lie side by side, one view width apart, so page i is in view at offset i * 375.
        // Their height is 400 - 44 = 356.
        page->setGeometry(i * 375, 0, 375, 356);
        v.scrollView()->addSubview(page);
    }
    QWidget host;
    host.resize(375, 400);
    // The block was set beforehand, so the selection that comes with the change of parent is
    // recorded.
    v.setParent(&host);   // being added selects tab 0
    EXPECT_EQ(calls, QList<qint64>{0});
    EXPECT_TRUE(v.buttonArray().at(0)->isSelected());
    EXPECT_FALSE(v.bottomViewArray().at(0)->isHidden());
    EXPECT_TRUE(v.bottomViewArray().at(1)->isHidden());

    host.show();
    QTest::mouseClick(v.buttonArray().at(1), Qt::LeftButton);
    EXPECT_EQ(calls.last(), 1);
    // The tap moves the pages with an animation, so the offset is polled until it reaches the
    // second page.
    ASSERT_TRUE(test::waitUntil([&] { return v.scrollView()->contentOffset().x() == 375; }));
    EXPECT_TRUE(v.buttonArray().at(1)->isSelected());
    EXPECT_FALSE(v.buttonArray().at(0)->isSelected());

    // A swipe that comes back to its page reports the same index again; offsets are truncated.
    calls.clear();
    // The offset is set by hand and the end of a swipe reported directly, which tests the index
    // rule without a real drag. 375 / 375 gives 1, although tab 1 is already selected; 374 / 375
    // is just under 1 and is cut to 0, not rounded up.
    v.scrollView()->setContentOffset(QPointF(375, 0));
    v.scrollViewDidEndDecelerating(*v.scrollView());
    v.scrollView()->setContentOffset(QPointF(374, 0));
    v.scrollViewDidEndDecelerating(*v.scrollView());
    EXPECT_EQ(calls, (QList<qint64>{1, 0}));

    // Removal selects tab 0 again.
    v.scrollToIndex(1);
    calls.clear();
    // Needed for more than the check: the host was declared after the view and is destroyed first,
    // and it would delete a view on the stack that was still its child.
    v.setParent(nullptr);
    EXPECT_EQ(calls, QList<qint64>{0});
}

TEST_F(NavigationWidgets, SegmentLetsOnlyTheSelectedPagesTableScrollToTop) {
    KQSegmentView v({"症状详情", "会话"}, QRectF(0, 64, 375, 500));
    QList<platform::ScrollView*> tables;
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        page->setGeometry(i * 375, 0, 375, 456);
        // This extra level means that the search for scrolling views has to go below the page's
        // direct children.
        auto* wrapper = new QWidget(page);   // the table sits deeper in the page
        tables << new platform::ScrollView(wrapper);
        v.scrollView()->addSubview(page);
    }
    v.scrollToIndex(1);
    EXPECT_FALSE(kqsegment::scrollsToTop(tables[0]));
    EXPECT_TRUE(kqsegment::scrollsToTop(tables[1]));
    // The view that turns the pages must not answer a scroll to top either, so that exactly one of
    // these three views does.
    EXPECT_FALSE(kqsegment::scrollsToTop(v.scrollView()));
    v.scrollToIndex(0);
    EXPECT_TRUE(kqsegment::scrollsToTop(tables[0]));
    EXPECT_FALSE(kqsegment::scrollsToTop(tables[1]));

    // Without pages the tabs are still restyled, and an index beyond the pages does not fail.
    KQSegmentView empty({"A", "B"}, QRectF(0, 0, 375, 300));
    // Two tabs and no pages added: the tab's look must change even though there is no page to
    // search for tables.
    empty.scrollToIndex(1);
    EXPECT_TRUE(empty.buttonArray().at(1)->isSelected());
    v.scrollToIndex(5);
    // Index 5 matches neither of the two pages, so the first table, which was enabled by the
    // selection of tab 0, must be switched off again.
    EXPECT_FALSE(kqsegment::scrollsToTop(tables[0]));
}

// ---- SegmentView ------------------------------------------------------------------------------------

TEST_F(NavigationWidgets, SegmentHeaderWithTitlesMovesPagesAndSelectsNothingWhenAdded) {
    // The host is declared before the view, so the view is destroyed first and takes itself out of
    // the host.
    QWidget host;
    host.resize(375, 667);
    SegmentView v({"今日PEF", "PEF历史"}, QRectF(0, 20, 375, 647));
    QList<qint64> calls;
    v.setSelectedBlock([&](qint64 i) { calls << i; });
    v.setParent(&host);
    // Unlike KQSegmentView, being given a parent does not report a selection here.
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_NE(v.segmentedControl(), nullptr);
    EXPECT_EQ(View::frame(v.segmentedControl()).size(), QSizeF(150, 29));
    host.show();

    // The control is a single widget for all its segments, so the click is aimed at the centre of
    // the second segment's rectangle.
    QTest::mouseClick(v.segmentedControl(), Qt::LeftButton, {}, v.segmentedControl()->segmentRect(1).center());
    EXPECT_EQ(calls, QList<qint64>{1});
    EXPECT_EQ(v.selectedSegmentIndex(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return v.scrollView()->contentOffset().x() == 375; }));
    v.scrollToIndex(0);
    // Scrolling by code must carry the segmented control along, or it would keep showing the
    // second segment as chosen.
    EXPECT_EQ(v.segmentedControl()->selectedSegmentIndex(), 0);

    // Buttons: 15 points in from the header's edges, centred on it; a new one replaces the old.
    platform::Button* back = v.addBackButtonWithCompletionBlock({});
    platform::Button* guide = v.addRightButtonWithImage(QPixmap(), {});
    // The header's bar is 44 high, and here the buttons are centred without the ten-point drop: a
    // 44-point button starts at 0 and a 40-point one at (44 - 40) / 2 = 2.
    EXPECT_EQ(View::frame(back), QRectF(15, 0, 44, 44));
    EXPECT_EQ(View::frame(guide), QRectF(375 - 15 - 30, 2, 30, 40));
    EXPECT_EQ(back->parentWidget(), v.topView());
    // Watches the right button through its replacement; the pointer turns null once the deferred
    // deletion has been delivered.
    QPointer<platform::Button> old = guide;
    v.addRightButtonWithTitle("完成", {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(NavigationWidgets, SegmentHeaderWithDateShowsTheDate) {
    SegmentView v(QDate(2016, 3, 5), QRectF(0, 20, 375, 647));
    // Given a date, the header has a title label in place of the segmented control. Code that
    // serves both forms has to check which of the two is null.
    EXPECT_EQ(v.segmentedControl(), nullptr);
    ASSERT_NE(v.titleLabel(), nullptr);
    EXPECT_EQ(v.titleLabel()->text(), "2016年03月05日");
    // There are no titles, so there are no pages to make room for. Selecting index 0 must still
    // reach the block, as the last check shows.
    EXPECT_EQ(v.scrollView()->contentSize().width(), 0);
    QList<qint64> calls;
    v.setSelectedBlock([&](qint64 i) { calls << i; });
    v.scrollToIndex(0);
    EXPECT_EQ(calls, QList<qint64>{0});
}

// A screen that holds a segment view, pushed on a stack.
class PagedScreen : public platform::ViewController {
public:
    // Null until the view has loaded. After that the segment belongs to the screen's view, and
    // this is only a way for the test to reach it.
    KQSegmentView* segment = nullptr;
    // Gives the segment two pages, each 603 - 44 = 559 high, and then adds it to the screen's
    // view. That last step is what ties the segment to a screen on a navigation stack.
    void viewDidLoad() override {
        segment = new KQSegmentView({"日", "周"}, QRectF(0, 64, 375, 603));
        for (int i = 0; i < 2; ++i) {
            auto* page = new QWidget;
            page->setGeometry(i * 375, 0, 375, 559);
            segment->scrollView()->addSubview(page);
        }
        View::addSubview(view(), segment);
    }
};

TEST_F(NavigationWidgets, SegmentLimitsTheBackSwipeToTheLeftEdge) {
    auto* root = new platform::ViewController;
    platform::NavigationController* nav = test::openInNavigation(root);
    auto* screen = new PagedScreen;
    nav->pushViewController(screen, false);
    // The limit need not be in place as soon as the push returns, so the screen is asked until it
    // reports the segment's edge width.
    ASSERT_TRUE(test::waitUntil([&] {
        return screen->interactivePopMaxAllowedInitialDistanceToLeftEdge() == kqsegment::kBackSwipeEdge;
    }));
    // A touch near the left edge is the stack's: the pages hold still until it ends.
    platform::ScrollView* pages = screen->segment->scrollView();
    // x = 20 lies inside the edge zone. The press itself must stop the pages, before any movement,
    // so that the back swipe and a page turn do not compete for the same touch.
    QTest::mousePress(pages, Qt::LeftButton, {}, QPoint(20, 100));
    EXPECT_FALSE(pages->isScrollEnabled());
    QTest::mouseRelease(pages, Qt::LeftButton, {}, QPoint(20, 100));
    // The release has to undo the lock; otherwise the pages could no longer be swiped after one
    // touch at the edge.
    EXPECT_TRUE(pages->isScrollEnabled());
    // Farther right the pages turn.
    QTest::mousePress(pages, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_TRUE(pages->isScrollEnabled());
    QTest::mouseRelease(pages, Qt::LeftButton, {}, QPoint(200, 100));
}

} // namespace
