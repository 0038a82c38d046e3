/*
 * Provides two paged views, each with a 44-point strip above a horizontally paging scroll view,
 * and the segmented control that one of them uses. A tap on the strip selects an index and then
 * scrolls to its page; a swipe ends in scrollViewDidEndDecelerating(), which works the index out
 * from the offset. Both paths meet in scrollToIndex(), which stores the index, runs the selection
 * block and updates the marks. The helpers at the top are shared by both views: they choose which
 * scroll view answers status-bar taps and hold the pages still during a swipe-back.
 */
#include "ui/navigation/KQSegmentView.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/util/KQViewOwners.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/navigation/KQNavigationBar.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

using platform::Button;
using platform::ScrollView;
namespace View = platform::View;

namespace kqsegment {
bool scrollsToTop(const QWidget* scrollView) {
    const QVariant v = scrollView ? scrollView->property("kq_scrollsToTop") : QVariant();
    // An unset property and a null widget both give true, so a scroll view has to be switched off
    // explicitly.
    return v.isValid() ? v.toBool() : true;   // a scroll view answers status-bar taps by default
}
void setScrollsToTop(QWidget* scrollView, bool on) {
    if (scrollView)
        scrollView->setProperty("kq_scrollsToTop", on);
}
} // namespace kqsegment

namespace {

// Makes the page area below the 44-point strip. Three pages in a view 320 wide give a content
// width of 960; with no pages the content width is 0.
ScrollView* makePagingScrollView(QWidget* parent, double w, double h, int pages, platform::ScrollViewDelegate* d) {
    auto* s = new ScrollView(parent);
    s->setObjectName(QStringLiteral("scrollView"));
    s->setFrame(QRectF(0, 44, w, h - 44));
    s->setPagingEnabled(true);
    s->setBounces(false);
    s->setShowsHorizontalScrollIndicator(false);
    // The paging view itself only moves sideways, so it leaves the status-bar tap to a scroll view
    // inside a page.
    kqsegment::setScrollsToTop(s, false);
    s->setContentSize(QSizeF(w * pages, h - 44));
    s->setDelegate(d);
    return s;
}

// The first scroll view of `view` in depth-first order answers status-bar taps when `enabled`.
void markScrollToTop(ScrollView* own, QWidget* view, bool enabled) {
    auto mark = [own, enabled](QWidget* s) {
        // The paging view is switched off again on each marking, so it does not stay on beside the
        // scroll view found in a page.
        kqsegment::setScrollsToTop(own, false);
        kqsegment::setScrollsToTop(s, enabled);
    };
    if (qobject_cast<ScrollView*>(view)) {
        mark(view);
        return;
    }
    for (QWidget* sub : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<ScrollView*>(sub)) {
            mark(sub);
            return;
        }
        markScrollToTop(own, sub, enabled);
    }
}

// The direct children of the content view are the pages, in child order. Page k is the k-th child,
// so pages must be added in the order of the tabs, and any other widget put directly into the
// content view would shift the numbers. raise() and lower() change that order as well.
QList<QWidget*> pagesOf(ScrollView* s) {
    return s->contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

void markSelectedPage(ScrollView* own, qint64 k) {
    const QList<QWidget*> pages = pagesOf(own);
    if (pages.isEmpty())
        return;
    // An index outside the pages selects none, and the loop below then switches the status-bar tap
    // off for each page. This also covers a tab whose page has not been added yet.
    QWidget* selected = (k >= 0 && k < pages.size()) ? pages.at(k) : nullptr;
    for (QWidget* page : pages)
        markScrollToTop(own, page, page == selected);
}

qint64 pageForOffset(ScrollView& s) {
    // With a width of 320, an offset of 640 gives page 2 and an offset of 500 gives page 1. A
    // width of 0 gives page 0 instead of a division by zero.
    const double w = s.width();
    return w > 0 ? static_cast<qint64>(s.contentOffset().x() / w) : 0;   // truncated towards zero
}

// Limits the swipe-back of the screen that holds `view` to the left 50 points. A view added
// while its screen is not known yet tries again on the next turn of the main queue.
void limitBackSwipe(QWidget* view, bool retry = true) {
    if (platform::ViewController* vc = KQUtils::viewControllerForView(view)) {
        vc->setInteractivePopMaxAllowedInitialDistanceToLeftEdge(kqsegment::kBackSwipeEdge);
        return;
    }
    // Gives up after one retry, and at once for a view without a parent, which is also the state
    // after its removal.
    if (!retry || !view->parentWidget())
        return;
    // The view may be deleted before the queued block runs; the guard is null then.
    QPointer<QWidget> guard = view;
    platform::dispatch::async_main([guard] {
        if (guard)
            limitBackSwipe(guard, false);
    });
}

// While a touch that the stack's swipe-back may take is down, the pages do not move: the pages
// wait for the swipe to fail.
void holdForBackSwipe(QWidget* self, ScrollView* scroll, QEvent* e, bool& holding) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        platform::NavigationController* nav = KQUtils::navigationControllerForView(self);
        platform::ViewController* top = nav ? nav->topViewController() : nullptr;
        // The pages are held only if a swipe-back could really start: there must be a screen to go
        // back to, the gesture must be enabled on both the stack and the top screen, and that
        // screen's view must be loaded.
        if (!nav || !top || nav->viewControllers().size() < 2 || !nav->interactivePopEnabled() ||
            !top->backGestureEnabled() || !top->viewIfLoaded())
            return;
        // The distance is measured in the view of the top screen, because the edge limit refers to
        // the screen and not to this widget.
        const double x = top->viewIfLoaded()->mapFromGlobal(me->globalPosition().toPoint()).x();
        const double max = top->interactivePopMaxAllowedInitialDistanceToLeftEdge();
        // A limit of 0 or less means that the whole width counts. With a limit of 50, a press at x
        // = 30 holds the pages and one at x = 80 lets them scroll. A scroll view that is already
        // disabled is left out, so the release below does not enable what someone else switched
        // off.
        if ((max <= 0 || x <= max) && scroll->isScrollEnabled()) {
            holding = true;
            scroll->setScrollEnabled(false);
        }
    } else if (e->type() == QEvent::MouseButtonRelease && holding) {
        holding = false;
        scroll->setScrollEnabled(true);
    }
}

} // namespace

// ---- KQSegmentView ----------------------------------------------------------------------------

KQSegmentView::KQSegmentView(const QStringList& titleArray, const QRectF& frame, QWidget* parent)
    : QWidget(parent), titleArray_(titleArray), viewFrame_(frame) {
    setObjectName(QStringLiteral("KQSegmentView"));
    KQUtils::installScreenTagging();
    View::setFrame(this, frame);
    // setupTopView() copies these colours into the tabs as it builds them, so they must be set
    // before setupInterface().
    normalColor_ = kqtheme::tabGrey();
    selectedColor_ = kqtheme::appGreen();
    setupInterface();
}

void KQSegmentView::setupInterface() {
    setupTopView();
    const double w = viewFrame_.width(), h = viewFrame_.height();
    scrollView_ = makePagingScrollView(this, w, h, titleArray_.size(), this);
    // The filter sits on both the scroll view and its content view, since a mouse event may be
    // delivered to either of them.
    scrollView_->installEventFilter(this);
    scrollView_->contentView()->installEventFilter(this);
}

// Fills three lists, the buttons, the title labels and the underlines, with one entry for each
// title. scrollToIndex() uses the same index for buttons and underlines, so they must stay equally
// long and in the same order.
void KQSegmentView::setupTopView() {
    const double w = viewFrame_.width();
    const int n = titleArray_.size();
    topView_ = new QWidget(this);
    topView_->setObjectName(QStringLiteral("topView"));
    View::setFrame(topView_, QRectF(0, 0, w, 44));
    View::setBackgroundColor(topView_, Qt::white);
    KQUtils::addBottomLineForView(topView_);

    // Avoids a division by zero for an empty title list, for which the loop below does not run.
    const double cellW = n > 0 ? w / n : w;
    for (int i = 0; i < n; ++i) {
        auto* cell = new QWidget(topView_);
        View::setFrame(cell, QRectF(i * cellW, 0, cellW, 44));

        auto* b = new Button(Button::ButtonType::Custom, cell);
        b->setObjectName(QStringLiteral("tab%1").arg(i));
        // buttonAction() reads the tag back as the page index.
        b->setTag(i);
        b->setTitle(titleArray_.at(i));
        b->setTitle(titleArray_.at(i), platform::ControlState::Selected);
        b->setTitleFont(ThemeFont::ThemeFont14());
        b->setTitleColor(normalColor_);
        b->setTitleColor(selectedColor_, platform::ControlState::Selected);
        b->setFrame(QRectF(0, 7, cellW, 44 - 14));
        b->addTarget(platform::ControlEvent::TouchUpInside, [this](Button* sender) { buttonAction(sender); });
        buttonArray_.append(b);

        auto* label = new platform::Label(cell);
        label->setFont(ThemeFont::ThemeFont14());
        // Fully transparent: the button draws the visible title, while this label supplies the
        // measured frame on which the underline is centred.
        label->setTextColor(QColor(0, 0, 0, 0));
        label->setText(titleArray_.at(i));
        label->setTextAlignment(Qt::AlignHCenter);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QSizeF ts = kqtheme::sizeForText(titleArray_.at(i), kqtheme::screenWidth(), ThemeFont::ThemeFont14());
        const QSizeF ls(ts.width() + 10, ts.height());
        label->setFrame(QRectF((cellW - ls.width()) / 2, (44 - ls.height()) / 2, ls.width(), ls.height()));
        titleLabelArray_.append(label);

        auto* underline = new QWidget(cell);
        underline->setObjectName(QStringLiteral("underline%1").arg(i));
        View::setBackgroundColor(underline, selectedColor_);
        // The underline is 60 points narrower than its cell but at least 56 wide. Two tabs on 320
        // points have cells of 160 and underlines of 100; four tabs have cells of 80, where 80 -
        // 60 = 20 is too small and 56 is used, starting at x = 40 - 28 = 12.
        const double uw = std::max(56.0, cellW - 60);
        const double cx = View::frame(label).center().x();
        View::setFrame(underline, QRectF(cx - uw / 2, 44 - 2, uw, 2));
        underline->setAttribute(Qt::WA_TransparentForMouseEvents);
        bottomViewArray_.append(underline);
    }
}

// Selects a tab without moving the pages; the tap handler does the scrolling itself. The block
// runs on each call, also when k is already the selected index, so it has to cope with repeats.
void KQSegmentView::scrollToIndex(qint64 k) {
    selectedSegmentIndex_ = k;
    if (selectedBlock_) {
        // Works on a copy, so the block may replace selectedBlock_ while it is running.
        auto b = selectedBlock_;
        b(k);
    }
    // Comes after the block, so that a page which the block adds on demand is already among the
    // children when they are marked.
    markSelectedPage(scrollView_, k);
    for (int i = 0; i < buttonArray_.size(); ++i) {
        buttonArray_.at(i)->setSelected(i == k);
        bottomViewArray_.at(i)->setVisible(i == k);
    }
}

void KQSegmentView::findUIScrollViewToProcess(QWidget* view, bool enabled) {
    if (view)
        markScrollToTop(scrollView_, view, enabled);
}

void KQSegmentView::buttonAction(Button* button) {
    const int tag = button->tag();
    scrollToIndex(tag);
    // The target is counted in widths of the frame given at construction: tab 2 at 320 points
    // scrolls to x = 640.
    scrollView_->setContentOffset(QPointF(tag * viewFrame_.width(), 0), true);
}

void KQSegmentView::scrollViewDidEndDecelerating(ScrollView& s) { scrollToIndex(pageForOffset(s)); }

// Selects the first tab, which also runs the selection block with 0, so a block set before the
// view is added gets this first call. A parent passed to the constructor does not lead here,
// because the QWidget base is constructed before this class's event() override takes effect.
void KQSegmentView::didMoveToSuperview() {
    limitBackSwipe(this);
    scrollToIndex(0);
}

bool KQSegmentView::event(QEvent* e) {
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::ParentChange)
        didMoveToSuperview();   // on every change of superview, removal included
    return r;
}

// Watches without consuming: the base class answers false, so the event still reaches the scroll
// view or its content.
bool KQSegmentView::eventFilter(QObject* watched, QEvent* e) {
    holdForBackSwipe(this, scrollView_, e, holdingScroll_);
    return QWidget::eventFilter(watched, e);
}

// ---- KQSegmentedControl -------------------------------------------------------------------------

KQSegmentedControl::KQSegmentedControl(const QStringList& items, QWidget* parent) : QWidget(parent), items_(items) {
    setObjectName(QStringLiteral("segmentedControl"));
}

// Changes the look but does not call the value handler; that happens just for a user's tap.
// SegmentView::scrollToIndex() relies on this, as a call from here would lead back into it.
void KQSegmentedControl::setSelectedSegmentIndex(qint64 index) {
    selected_ = index;
    update();
}

QRect KQSegmentedControl::segmentRect(int index) const {
    // At least one segment is assumed, so an empty control does not divide by zero. A control 150
    // wide with two items has segments of 75.
    const int n = std::max<qsizetype>(1, items_.size());
    const double w = double(width()) / n;
    return QRectF(index * w, 0, w, height()).toRect();
}

void KQSegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border fully inside the widget instead of half
    // outside it.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(r, 4, 4);
    // Without the clip, the fill of the first or last segment would show square corners outside
    // the rounded outline.
    p.setClipPath(outline);
    for (int i = 0; i < items_.size(); ++i) {
        const QRectF s = segmentRect(i);
        const bool on = i == selected_;
        if (on)
            p.fillRect(s, tint_);
        // On the selected segment the fill already has the tint colour, so the text needs another
        // colour to be readable.
        p.setPen(on ? kqtheme::appGreen() : tint_);
        p.setFont(ThemeFont::ThemeFont13());
        p.drawText(s, Qt::AlignCenter, items_.at(i));
        if (i > 0) {
            p.setPen(QPen(tint_, 1));
            p.drawLine(QPointF(s.left(), 0), QPointF(s.left(), height()));
        }
    }
    // The border is drawn last and without the clip, which would otherwise cut off the outer half
    // of its line.
    p.setClipping(false);
    p.setPen(QPen(tint_, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 4, 4);
}

// Accepting the press makes this widget the receiver of the matching release, where the choice is
// made.
void KQSegmentedControl::mousePressEvent(QMouseEvent* e) { e->accept(); }

void KQSegmentedControl::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    for (int i = 0; i < items_.size(); ++i) {
        if (!segmentRect(i).contains(e->position().toPoint()))
            continue;
        // A release on the selected segment changes nothing and calls no handler; one outside the
        // segments matches none of them. The index is stored before the handler runs, since the
        // handler reads it from the control.
        if (i != selected_) {
            setSelectedSegmentIndex(i);
            if (valueChanged_) {
                auto h = valueChanged_;
                h(this);
            }
        }
        return;
    }
}

// ---- SegmentView --------------------------------------------------------------------------------

SegmentView::SegmentView(const QStringList& titleArray, const QRectF& frame, QWidget* parent)
    : QWidget(parent), titleArray_(titleArray), viewFrame_(frame) {
    build(true);
}

SegmentView::SegmentView(const QDate& date, const QRectF& frame, QWidget* parent)
    : QWidget(parent), date_(date), viewFrame_(frame) {
    build(false);
}

// Builds the strip with a segmented control for titles or a date label otherwise, so either
// segmentedControl_ or titleLabel_ is created here and the other is not. Code that uses the
// control has to test it for null, as scrollToIndex() does.
void SegmentView::build(bool withTitles) {
    setObjectName(QStringLiteral("SegmentView"));
    KQUtils::installScreenTagging();
    View::setFrame(this, viewFrame_);
    const double w = viewFrame_.width(), h = viewFrame_.height();
    topView_ = new QWidget(this);
    topView_->setObjectName(QStringLiteral("topView"));
    View::setFrame(topView_, QRectF(0, 0, w, 44));
    View::setBackgroundColor(topView_, kqtheme::appGreen());
    if (withTitles) {
        segmentedControl_ = new KQSegmentedControl(titleArray_, topView_);
        // Centred in the strip: for a width of 320 the control starts at x = 85 and y = 7.5.
        View::setFrame(segmentedControl_, QRectF((w - 150) / 2, (44 - 29) / 2.0, 150, 29));
        segmentedControl_->setTintColor(Qt::white);
        segmentedControl_->setSelectedSegmentIndex(0);
        segmentedControl_->setValueChangedHandler([this](KQSegmentedControl* c) { didClicksegmentedControlAction(c); });
    } else {
        titleLabel_ = new platform::Label(topView_);
        titleLabel_->setObjectName(QStringLiteral("titleLabel"));
        titleLabel_->setFont(ThemeFont::fontWithSize(18));
        titleLabel_->setTextColor(Qt::white);
        // The C locale keeps the text independent of the system's language settings; 5 March 2024
        // becomes "2024年03月05日".
        titleLabel_->setText(QLocale::c().toString(date_, QStringLiteral("yyyy年MM月dd日")));
        // The label must have its fitted size before its frame can be read and centred.
        titleLabel_->sizeToFit();
        const QSizeF s = View::frame(titleLabel_).size();
        titleLabel_->setFrame(QRectF((w - s.width()) / 2, (44 - s.height()) / 2, s.width(), s.height()));
    }
    scrollView_ = makePagingScrollView(this, w, h, titleArray_.size(), this);
    scrollView_->installEventFilter(this);
    scrollView_->contentView()->installEventFilter(this);
}

void SegmentView::scrollToIndex(qint64 k) {
    selectedSegmentIndex_ = k;
    // After a swipe the control still shows the old segment, so it is set here; after a tap this
    // just repeats the same value.
    if (segmentedControl_)
        segmentedControl_->setSelectedSegmentIndex(k);
    if (selectedBlock_) {
        auto b = selectedBlock_;
        b(k);
    }
    markSelectedPage(scrollView_, k);
}

void SegmentView::didClicksegmentedControlAction(KQSegmentedControl* control) {
    const qint64 i = control->selectedSegmentIndex();
    // The block and the marks are handled before the animated scroll starts, so the block can
    // prepare the page that is about to slide in.
    scrollToIndex(i);
    scrollView_->setContentOffset(QPointF(i * viewFrame_.width(), 0), true);
}

void SegmentView::scrollViewDidEndDecelerating(ScrollView& s) { scrollToIndex(pageForOffset(s)); }

// Unlike KQSegmentView, no index is selected here, so adding the view does not run the selection
// block. The control shows the index 0 that build() gave it.
void SegmentView::didMoveToSuperview() { limitBackSwipe(this); }

bool SegmentView::event(QEvent* e) {
    // The base class handles the event first, so the new parent is in place when the screen is
    // looked up.
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::ParentChange)
        didMoveToSuperview();
    return r;
}

bool SegmentView::eventFilter(QObject* watched, QEvent* e) {
    holdForBackSwipe(this, scrollView_, e, holdingScroll_);
    return QWidget::eventFilter(watched, e);
}

// Keeps the button's size and centres it on y = 22, the middle of the strip. In a strip 320 wide,
// a 30 x 40 right button lands at x = 275 and y = 2. The closing show() is needed because
// setParent() hides the widget.
void SegmentView::placeButton(Button* b, bool left) {
    const QSizeF s = View::frame(b).size();
    const double w = View::frame(topView_).width();
    b->setParent(topView_);
    b->setFrame(QRectF(left ? 15 : w - 15 - s.width(), 22 - s.height() / 2, s.width(), s.height()));
    b->show();
}

// Passing null removes the present button, and passing the same one again only places it anew. The
// old button is hidden now and deleted from the event loop, so it can be replaced while its own
// block is running.
void SegmentView::setLeftButtonItem(Button* button) {
    if (leftButtonItem_ && leftButtonItem_ != button) {
        leftButtonItem_->hide();
        leftButtonItem_->deleteLater();
    }
    leftButtonItem_ = button;
    if (button)
        placeButton(button, true);
}

void SegmentView::setRightButtonItem(Button* button) {
    if (rightButtonItem_ && rightButtonItem_ != button) {
        rightButtonItem_->hide();
        rightButtonItem_->deleteLater();
    }
    rightButtonItem_ = button;
    if (button)
        placeButton(button, false);
}

Button* SegmentView::addBackButtonWithCompletionBlock(CompletionBlock block) {
    Button* b = addLeftButtonWithImage(kqtheme::imageNamed(QStringLiteral("navigationBack")), std::move(block));
    // Set after the button has been built, to replace the general name that createImageButton()
    // gives to left buttons.
    b->setObjectName(QStringLiteral("backButton"));
    return b;
}

Button* SegmentView::addLeftButtonWithImage(const QPixmap& image, CompletionBlock block) {
    // Shares the builder with KQNavigationBar, so a change to the sizes there shows here too; its
    // left button of 44 x 44 fills the strip's height.
    BlockButton* b = KQNavigationBar::createImageButton(image, std::move(block), true);
    setLeftButtonItem(b);
    return b;
}

Button* SegmentView::addRightButtonWithImage(const QPixmap& image, CompletionBlock block) {
    BlockButton* b = KQNavigationBar::createImageButton(image, std::move(block), false);
    setRightButtonItem(b);
    return b;
}

Button* SegmentView::addLeftButtonWithTitle(const QString& title, CompletionBlock block) {
    return addLeftButtonWithTitle(title, Qt::white, std::move(block));
}

Button* SegmentView::addLeftButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block) {
    Button* b = createButtonWithTitle(title, textColor, std::move(block));
    b->setObjectName(QStringLiteral("leftButtonItem"));
    setLeftButtonItem(b);
    return b;
}

Button* SegmentView::addRightButtonWithTitle(const QString& title, CompletionBlock block) {
    return addRightButtonWithTitle(title, Qt::white, std::move(block));
}

Button* SegmentView::addRightButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block) {
    Button* b = createButtonWithTitle(title, textColor, std::move(block));
    b->setObjectName(QStringLiteral("rightButtonItem"));
    setRightButtonItem(b);
    return b;
}

Button* SegmentView::createButtonWithTitle(const QString& title, const QColor& textColor, CompletionBlock block) {
    // An invalid colour is turned into white by the shared builder, so the callers above can pass
    // theirs on unchecked.
    return KQNavigationBar::createButtonWithTitle(title, textColor, std::move(block));
}
