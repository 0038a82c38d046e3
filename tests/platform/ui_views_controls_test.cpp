// Scroll view paging, pickers, gestures, buttons, image views and the collection view.
#include "platform/ui/views/Button.h"
#include "platform/ui/views/CollectionView.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/Gestures.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Pickers.h"
#include "platform/ui/views/ScrollView.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Drives scroll views, pickers, gestures, buttons, image views, a collection view and small
// controls, mostly with synthetic mouse events, and checks both the state they report and the
// callbacks they send. The drag helper makes a press, a run of moves and a release, delivered
// straight to one widget in its own coordinates. ScrollLog, FakeLoader and Grid take the place of
// a delegate, an image source and a data source, and keep what the views hand them. Results that
// depend on a timer or an animation are polled with the QTRY macros; the others are read right
// after the event.
void drag(QWidget* w, QPoint from, QPoint to, int steps = 6) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // Multiplying before dividing makes the last move land exactly on the end point: from x 250 to
    // 70 in six steps gives 220, 190, 160, 130, 100, 70.
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(w, from + (to - from) * i / steps);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// Keeps the callbacks as text in the order they arrive, so one comparison checks which came, how
// often and in what sequence.
struct ScrollLog : ScrollViewDelegate {
    std::vector<std::string> events;
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
};

TEST(ScrollViewPaging, ADragPastHalfAPageSnapsToTheNextPage) {
    ScrollView sv;
    ScrollLog log;
    sv.setDelegate(&log);
    sv.resize(300, 200);
    sv.setContentSize(QSizeF(900, 200));
    sv.setPagingEnabled(true);
    sv.setAnimationDuration(60);
    sv.show();
    // The pointer goes 180 points left, more than half of the 300-point page, so the view settles
    // on the page at x 300 instead of falling back to 0.
    drag(&sv, QPoint(250, 100), QPoint(70, 100));
    QTRY_COMPARE_WITH_TIMEOUT(sv.contentOffset(), QPointF(300, 0), 3000);
    // Reaching the offset does not by itself show that the closing callback has been sent, so the
    // number of events is waited for separately.
    QTRY_COMPARE(log.events.size(), size_t(3));
    EXPECT_EQ(log.events, (std::vector<std::string>{"willBeginDragging", "didEndDragging(decelerate)", "didEndDecelerating"}));

    // Never past the last page, however far the drag.
    drag(&sv, QPoint(290, 100), QPoint(5, 100));
    // Content 900 wide less a view 300 wide leaves 600 as the largest offset, which is where the
    // third page starts.
    QTRY_COMPARE_WITH_TIMEOUT(sv.contentOffset(), QPointF(600, 0), 3000);
    // Going back 280 points from 600 leaves the offset near 320, and the closest page start is
    // 300.
    drag(&sv, QPoint(10, 100), QPoint(290, 100));
    QTRY_COMPARE_WITH_TIMEOUT(sv.contentOffset(), QPointF(300, 0), 3000);

    // Drops the events of the three drags, so that only those of the animated move from code are
    // compared below: one end of animation, and no dragging or decelerating callbacks.
    log.events.clear();
    sv.setContentOffset(QPointF(0, 0), true);
    QTRY_COMPARE_WITH_TIMEOUT(sv.contentOffset(), QPointF(0, 0), 3000);
    QTRY_COMPARE(log.events, std::vector<std::string>{"didEndScrollingAnimation"});
}

TEST(PickerViewSelection, TapsSelectRowsAndCodeSelectsSilently) {
    PickerView picker;
    picker.resize(320, 216);
    picker.setComponents({{"北京", "上海", "广州"}, {"一", "二"}});
    std::vector<std::pair<int, int>> picked;
    // The pair is row first, then component, the same order as the arguments of selectRow.
    picker.setDidSelectHandler([&picked](int row, int component) { picked.push_back({row, component}); });
    picker.show();
    EXPECT_EQ(picker.numberOfComponents(), 2);
    EXPECT_EQ(picker.selectedRow(0), 0);

    picker.selectRow(2, 0);
    EXPECT_EQ(picker.selectedRow(0), 2);
    picker.selectRow(9, 0);   // out of range: the last row
    EXPECT_EQ(picker.selectedRow(0), 2);
    // Neither call from code reached the handler, not even the one that changed the row.
    EXPECT_TRUE(picked.empty());

    // A tap one row below the middle of the second wheel picks its next row.
    QWidget* wheel = picker.wheelForComponent(1);
    ASSERT_NE(wheel, nullptr);
    // The selected row sits in the middle of its wheel, so one row height below the centre is row
    // 1 while row 0 is selected.
    QTest::mouseClick(wheel, Qt::LeftButton, {}, QPoint(wheel->width() / 2, wheel->height() / 2 + int(picker.rowHeight())));
    EXPECT_EQ(picker.selectedRow(1), 1);
    // Dragging the first wheel down by a row brings the row above into the middle.
    drag(picker.wheelForComponent(0), QPoint(50, 100), QPoint(50, 100 + int(picker.rowHeight())));
    // The wheel stood at row 2 after the calls from code, and its rows move with the pointer, so
    // one row of downward travel leaves row 1.
    EXPECT_EQ(picker.selectedRow(0), 1);
    // One entry for each user action: row 1 of wheel 1 from the tap, row 1 of wheel 0 from the
    // drag. The six moves of the drag add no entries of their own.
    EXPECT_EQ(picked, (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}}));
    // With no components left there is no wheel 0 to ask, and the answer is -1 instead of a row.
    picker.setComponents({});
    EXPECT_EQ(picker.selectedRow(0), -1);
}

TEST(DatePickerValue, WheelsBuildTheDateWithinItsLimits) {
    DatePicker dp;
    // The picker, the limits and the expected dates share one zone, so the calendar days agree
    // whatever zone the test machine is set to.
    dp.setTimeZone(QTimeZone("Asia/Shanghai"));
    dp.setDatePickerMode(DatePicker::Mode::Date);
    dp.resize(320, 216);
    const QTimeZone tz("Asia/Shanghai");
    dp.setMinimumDate(QDateTime(QDate(2020, 1, 1), QTime(0, 0), tz));
    dp.setMaximumDate(QDateTime(QDate(2024, 6, 30), QTime(0, 0), tz));
    dp.setDate(QDateTime(QDate(2023, 1, 31), QTime(10, 0), tz));
    int changes = 0;
    dp.addTarget(ControlEvent::ValueChanged, [&changes](DatePicker*) { ++changes; });
    dp.show();
    PickerView* p = dp.pickerView();
    // The year wheel starts at the year of the minimum date, so 2023 is row 2023 - 2020 = 3.
    EXPECT_EQ(p->selectedRow(0), 3);   // 2023
    EXPECT_EQ(p->titleForRow(3, 0), QStringLiteral("2023年"));
    EXPECT_EQ(p->selectedRow(1), 0);   // January
    // Day rows count from 0, so the 31st is row 30.
    EXPECT_EQ(p->selectedRow(2), 30);

    // February: the 31st becomes the 28th.
    QWidget* month = p->wheelForComponent(1);
    QTest::mouseClick(month, Qt::LeftButton, {}, QPoint(month->width() / 2, month->height() / 2 + int(p->rowHeight())));
    // The value is converted to the picker's zone before its day is taken; read in another zone,
    // the same moment could fall on a neighbouring day.
    EXPECT_EQ(dp.date().toTimeZone(tz).date(), QDate(2023, 2, 28));
    // The day wheel follows the chosen month: 2023 is no leap year, so February has 28 rows.
    EXPECT_EQ(p->numberOfRowsInComponent(2), 28);
    // Moving the month and pulling the day back count as one change, so a single tap sends one
    // ValueChanged.
    EXPECT_EQ(changes, 1);

    // A date past the maximum is pulled back to it, here from 2030 to 30 June 2024.
    dp.setDate(QDateTime(QDate(2030, 1, 1), QTime(0, 0), tz));
    EXPECT_EQ(dp.date(), dp.maximumDate());
}

TEST(GestureRecognizers, TapLongPressSwipeAndPan) {
    QWidget root;
    root.resize(300, 300);
    auto* area = new QWidget(&root);
    area->setGeometry(0, 0, 300, 300);
    root.show();

    int taps = 0, doubleTaps = 0, swipes = 0;
    std::vector<GestureState> longPress;
    addTapGesture(area, [&taps] { ++taps; });
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(taps, 1);
    // A press that wanders is no tap.
    drag(area, QPoint(50, 50), QPoint(120, 50));
    EXPECT_EQ(taps, 1);

    auto* lp = addLongPressGesture(area, [&longPress](LongPressGesture& g) { longPress.push_back(g.state()); });
    lp->setMinimumPressDuration(0.02);
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(60, 60));
    // Began comes from a timer while the button is held, not from a mouse event, so the event loop
    // has to run before it shows up.
    QTRY_COMPARE(longPress.size(), size_t(1));
    EXPECT_EQ(longPress[0], GestureState::Began);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(60, 60));
    // The release ends the press at once, without another wait, and the handler was called just
    // once for each of the two states.
    EXPECT_EQ(longPress, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));

    // A second widget over the same area keeps the tap and long press added above out of the
    // checks that follow.
    auto* other = new QWidget(&root);
    other->setGeometry(0, 0, 300, 300);
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it needs
    // its own show().
    other->show();
    addTapGesture(other, [&doubleTaps] { ++doubleTaps; }, 2);
    addSwipeGesture(other, SwipeDirection::Left, [&swipes] { ++swipes; });
    QPointF translation;
    GestureState panState = GestureState::Possible;
    // Each call overwrites both variables, so after a drag they hold what the last callback
    // reported.
    addPanGesture(other, [&](PanGesture& g) { translation = g.translation(); panState = g.state(); });
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(doubleTaps, 0);
    // The second press of a double click arrives as a double-click event.
    QTest::mouseDClick(other, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(other, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(doubleTaps, 1);
    // This one drag serves both recognizers: it is mostly leftwards, so it counts as a swipe, and
    // the pan follows it as well.
    drag(other, QPoint(200, 100), QPoint(120, 110));
    EXPECT_EQ(swipes, 1);
    // The translation is the end less the start: 120 - 200 = -80 across and 110 - 100 = 10 down.
    EXPECT_EQ(translation, QPointF(-80, 10));
    EXPECT_EQ(panState, GestureState::Ended);
    drag(other, QPoint(100, 100), QPoint(200, 100));   // rightwards: not this swipe
    EXPECT_EQ(swipes, 1);
}

TEST(GestureRecognizers, LongPressWaitsForTheTapItRequiresToFail) {
    QWidget root;
    root.resize(300, 300);
    // The pager takes the presses itself: the screen's long press sees them only as a watcher.
    auto* pager = new ScrollView(&root);
    pager->setGeometry(0, 50, 300, 200);
    root.show();
    int taps = 0;
    std::vector<GestureState> tapStateAtBegin;
    auto* tap = addTapGesture(pager, [&taps] { ++taps; });
    tap->setCancelsTouchesInView(false);
    LongPressGesture* lp = nullptr;
    // Notes the state of the tap at the moment the long press begins, which shows whether the tap
    // had really failed by then.
    lp = addLongPressGesture(&root, [&](LongPressGesture& g) {
        if (g.state() == GestureState::Began) tapStateAtBegin.push_back(tap->state());
    });
    // With no minimum time of its own, whatever holds the long press back must come from the tap
    // it depends on.
    lp->setMinimumPressDuration(0);
    // Wider than the 12-point move made further down, so that move can fail the tap and still
    // leave the long press possible.
    lp->setAllowableMovement(20);
    lp->requireGestureRecognizerToFail(tap);
    auto settle = [] {   // lets the zero-length press timer run
        bool done = false;
        QTimer::singleShot(50, [&done] { done = true; });
        // Waiting here keeps the event loop turning until the single shot fires. Without it, the
        // checks that no long press began would pass simply because no timer had run.
        QTRY_VERIFY(done);
    };

    // Held past the long press's own minimum, but the tap is still possible: no long press; the
    // release makes it a tap, and the long press fails.
    QTest::mousePress(pager, Qt::LeftButton, {}, QPoint(40, 40));
    settle();
    EXPECT_TRUE(tapStateAtBegin.empty());
    QTest::mouseRelease(pager, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(taps, 1);
    // Waits once more after the release, since a long press that was merely late would begin only
    // now.
    settle();
    EXPECT_TRUE(tapStateAtBegin.empty());

    // Held longer than a tap: the tap fails, then the long press begins, at the press's place.
    QTest::mousePress(pager, Qt::LeftButton, {}, QPoint(60, 40));
    // The pointer stays still, so only the tap's own time limit can fail it; the long timeout
    // leaves room for that.
    QTRY_COMPARE_WITH_TIMEOUT(tapStateAtBegin.size(), size_t(1), 10000);
    EXPECT_EQ(tapStateAtBegin[0], GestureState::Failed);
    // The press was at (60, 40) in the pager, which starts at y 50 in the root. The long press
    // belongs to the root and reports (60, 90).
    EXPECT_EQ(lp->locationInView(), QPointF(60, 90));
    QTest::mouseRelease(pager, Qt::LeftButton, {}, QPoint(60, 40));
    EXPECT_EQ(taps, 1);

    // A touch that wanders fails the tap at once; a tap that is switched off is not waited for.
    QTest::mousePress(pager, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(pager, QPoint(40, 52));   // too far for a tap, not for this long press
    // Read without waiting, because the move itself fails the tap and no timer is involved.
    EXPECT_EQ(tap->state(), GestureState::Failed);
    QTRY_COMPARE(tapStateAtBegin.size(), size_t(2));
    QTest::mouseRelease(pager, Qt::LeftButton, {}, QPoint(40, 52));
    tap->setEnabled(false);
    QTest::mousePress(pager, Qt::LeftButton, {}, QPoint(40, 40));
    QTRY_COMPARE(tapStateAtBegin.size(), size_t(3));
    QTest::mouseRelease(pager, Qt::LeftButton, {}, QPoint(40, 40));
}

TEST(ButtonTargets, TouchHandlersStatesAndTag) {
    Button b;
    b.resize(100, 40);
    b.setTag(7);
    b.setTitle(QStringLiteral("提交"));
    b.setTitle(QStringLiteral("已选"), ControlState::Selected);
    b.setTitleColor(Qt::red, ControlState::Disabled);
    std::vector<std::string> seen;
    b.addTarget(ControlEvent::TouchDown, [&seen](Button*) { seen.push_back("down"); });
    // The tag is read from the button passed to the handler, so the 7 in the result also shows
    // that the sender is the right one.
    b.addTarget(ControlEvent::TouchUpInside, [&seen](Button* s) { seen.push_back("up:" + std::to_string(s->tag())); });
    b.show();
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up:7"}));
    EXPECT_EQ(b.currentTitle(), QStringLiteral("提交"));
    b.setSelected(true);
    EXPECT_EQ(b.currentTitle(), QStringLiteral("已选"));
    // The button is now selected and disabled at once. Disabled takes precedence: its colour is
    // used and the selected title is not.
    b.setEnabled(false);
    EXPECT_EQ(b.currentTitleColor(), QColor(Qt::red));
    EXPECT_EQ(b.currentTitle(), QStringLiteral("提交"));   // no disabled title: the normal one
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(50, 20));
    // Still the two entries from the first click: a disabled button reports neither the press nor
    // the release.
    EXPECT_EQ(seen.size(), 2u);
}

// Holds every request unanswered, so a test decides when each reply comes and in which order. The
// index in pending is the order of asking.
struct FakeLoader : ImageLoading {
    std::vector<std::pair<QUrl, std::function<void(QPixmap)>>> pending;
    void load(const QUrl& url, std::function<void(QPixmap)> done) override { pending.push_back({url, std::move(done)}); }
};

TEST(ImageViewImages, NamedImagesAndLoadsByAddress) {
    ImageView iv;
    iv.setImageNamed(QStringLiteral("no-such-image"));
    EXPECT_TRUE(iv.image().isNull());
    iv.setImageNamed(QStringLiteral("../../etc/passwd"));
    EXPECT_TRUE(iv.image().isNull());

    QPixmap red(4, 4);
    red.fill(Qt::red);
    // The lambda holds its own copy of the pixmap, so the resolver does not depend on the local
    // variable.
    ImageView::setNamedImageResolver([red](const QString& n) { return n == "dot" ? red : QPixmap(); });
    iv.setImageNamed(QStringLiteral("dot"));
    EXPECT_EQ(iv.image().size(), QSize(4, 4));
    // The resolver is shared by the whole class, so it is removed before it can affect other image
    // views.
    ImageView::setNamedImageResolver({});

    // Only the reply for the address last asked for lands; a failed load keeps the placeholder.
    FakeLoader loader;
    ImageLoading::setShared(&loader);
    // Only sizes are compared, so each pixmap has its own: 2 for the placeholder, 8 for the first
    // reply, 16 for the second.
    QPixmap placeholder(2, 2), first(8, 8), second(16, 16);
    iv.setImageWithURL(QUrl(QStringLiteral("http://127.0.0.1/a.png")), placeholder);
    iv.setImageWithURL(QUrl(QStringLiteral("http://127.0.0.1/b.png")), placeholder);
    ASSERT_EQ(loader.pending.size(), 2u);
    // The first address is answered after the second was asked for, so its 8 by 8 image is dropped
    // and the placeholder stays.
    loader.pending[0].second(first);
    EXPECT_EQ(iv.image().size(), QSize(2, 2));
    // A null pixmap is how the loader reports a failed load.
    loader.pending[1].second(QPixmap());
    EXPECT_EQ(iv.image().size(), QSize(2, 2));
    iv.setImageWithURL(QUrl(QStringLiteral("http://127.0.0.1/c.png")), placeholder);
    loader.pending[2].second(second);
    EXPECT_EQ(iv.image().size(), QSize(16, 16));
    {
        auto* gone = new ImageView;
        gone->setImageWithURL(QUrl(QStringLiteral("http://127.0.0.1/d.png")));
        delete gone;
        loader.pending[3].second(second);   // the view is gone: nothing happens
    }
    // The loader is a local object, so the shared pointer to it has to be cleared before the test
    // returns.
    ImageLoading::setShared(nullptr);
}

struct Grid : CollectionViewDataSource, CollectionViewDelegate {
    int items = 10000, constructed = 0;
    std::vector<IndexPath> selected;
    int numberOfItemsInSection(CollectionView&, int) override { return items; }
    CollectionViewCell* cellForItem(CollectionView& cv, IndexPath ip) override {
        // Dequeuing gives a cell even when none is waiting, so a new one can only be noticed by
        // looking at the pool beforehand: empty means the next call makes one.
        if (cv.reusePoolSize(QStringLiteral("Item")) == 0) ++constructed;
        auto* c = cv.dequeueReusableCell(QStringLiteral("Item"), ip);
        c->setProperty("item", ip.row);
        return c;
    }
    void didSelectItem(CollectionView&, IndexPath ip) override { selected.push_back(ip); }
};

TEST(CollectionViewFlow, LaysOutLinesAndMakesOnlyVisibleItems) {
    CollectionViewFlowLayout layout;
    layout.itemSize = QSizeF(100, 100);
    layout.minimumInteritemSpacing = 10;
    layout.minimumLineSpacing = 20;
    layout.sectionInset = EdgeInsets::make(5, 10, 5, 10);
    CollectionView cv(layout);
    Grid grid;
    cv.resize(340, 480);
    cv.setDataSource(&grid);
    cv.setDelegate(&grid);
    cv.show();
    cv.layoutIfNeeded();
    // Three items per line across 320 points: spread to 10, 120, 230.
    EXPECT_EQ(cv.frameForItem({0, 0}), QRectF(10, 5, 100, 100));
    // Of 340 points the insets take 20. Three items of 100 and two gaps of 10 fill the other 320,
    // and the third starts at 10 + 2 * 110 = 230.
    EXPECT_EQ(cv.frameForItem({0, 2}), QRectF(230, 5, 100, 100));
    EXPECT_EQ(cv.frameForItem({0, 3}), QRectF(10, 125, 100, 100));
    // 480 points show lines 0..3: twelve items.
    EXPECT_EQ(cv.indexPathsForVisibleItems().size(), 12u);
    // Lines start at 5, 125, 245 and 365; a fifth would start at 485, below the 480-point view.
    EXPECT_EQ(grid.constructed, 12);
    cv.setContentOffset(QPointF(0, 120.0 * 1000));
    EXPECT_EQ(cv.indexPathsForVisibleItems().front(), (IndexPath{0, 3000}));
    // Even a jump of a thousand lines reuses the cells at hand; the limit leaves room for one more
    // line of three.
    EXPECT_LE(grid.constructed, 15);
    for (auto* c : cv.visibleCells())
        EXPECT_EQ(QRectF(c->geometry()), cv.frameForItem(*cv.indexPathForCell(c)));

    auto* cell = cv.cellForItem({0, 3004});
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(grid.selected, std::vector<IndexPath>{(IndexPath{0, 3004})});
    EXPECT_TRUE(cell->isSelected());
}

TEST(SmallControls, SwitchPageControlProgress) {
    Switch sw;
    int flips = 0;
    sw.addTarget(ControlEvent::ValueChanged, [&flips](Switch*) { ++flips; });
    sw.show();
    sw.setOn(true);
    // Setting the switch from code is silent; only the click below is reported.
    EXPECT_EQ(flips, 0);
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_FALSE(sw.isOn());
    EXPECT_EQ(flips, 1);

    PageControl pc;
    pc.resize(100, 37);
    pc.setNumberOfPages(3);
    // Pages count from 0, so with three of them 5 is pulled back to 2.
    pc.setCurrentPage(5);
    EXPECT_EQ(pc.currentPage(), 2);
    int pages = 0;
    pc.addTarget(ControlEvent::ValueChanged, [&pages](PageControl*) { ++pages; });
    pc.show();
    // A tap near the left end steps back one page, from 2 to 1, and does not jump to the first.
    QTest::mouseClick(&pc, Qt::LeftButton, {}, QPoint(10, 18));
    EXPECT_EQ(pc.currentPage(), 1);
    EXPECT_EQ(pages, 1);

    ProgressView pv;
    pv.setProgress(1.7);
    EXPECT_EQ(pv.progress(), 1.0);
    // NaN compares false with everything, so limiting by comparisons alone need not catch it; the
    // expected result is 0.
    pv.setProgress(std::nan(""));
    EXPECT_EQ(pv.progress(), 0.0);

    ActivityIndicator ai;
    ai.startAnimating();
    EXPECT_TRUE(ai.isAnimating());
    // Nothing called show(): starting the animation makes the indicator visible, and stopping it
    // hides it again.
    EXPECT_TRUE(ai.isVisible());
    ai.stopAnimating();
    EXPECT_FALSE(ai.isVisible());
}

} // namespace
