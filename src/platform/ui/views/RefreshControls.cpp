/*
 * Puts a refresh row above and a load-more row below the content of a scroll view. Both are child
 * widgets that follow the content through event filters and the didScroll signal. Each moves
 * through states: beginRefreshing enters Refreshing and calls the given block, and the state then
 * lasts until it is ended by a call. The header makes room by adding to the top inset while it is
 * pulled or refreshing, whereas the footer holds its share of the bottom inset as long as it isn't
 * hidden. After detachFromScrollView, their methods no longer use the scroll view.
 */
#include "platform/ui/views/RefreshControls.h"

#include "platform/ui/views/TableView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

namespace platform {

namespace {
QLabel* makeStateLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("refreshStateLabel"));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(Font::boldSystem(14));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Color::rgb(90, 90, 90));
    l->setPalette(pal);
    // Clicks pass through the text to the widget behind it, which lets the footer take a tap on
    // its label.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

// ---- Header ----------------------------------------------------------------------------------

RefreshHeader::RefreshHeader(ScrollView* scrollView, std::function<void()> refreshingBlock)
    : QWidget(scrollView), m_scrollView(scrollView), m_block(std::move(refreshingBlock)) {
    setObjectName(QStringLiteral("refreshHeader"));
    m_label = makeStateLabel(this);
    m_label->setText(stateText());
    // Pulling needs the list to move even when its rows fit on the screen.
    scrollView->setAlwaysBounceVertical(true);
    m_baseInsetTop = scrollView->contentInset().top;
    scrollView->installEventFilter(this);
    scrollView->contentView()->installEventFilter(this);
    connect(scrollView, &ScrollView::didScroll, this, [this] { place(); });
    place();
    show();
}

RefreshHeader::~RefreshHeader() = default;

namespace {
// The scroll view's own destructor calls this while the whole scroll view still exists; later,
// inside QWidget's destructor, it is only a QWidget and must not be used as a scroll view.
template <typename Control> void detach(Control* control, QPointer<ScrollView>& scrollView) {
    if (!scrollView) return;
    scrollView->removeEventFilter(control);
    if (QWidget* content = scrollView->contentView()) content->removeEventFilter(control);
    QObject::disconnect(scrollView, nullptr, control, nullptr);
    // The null pointer is what makes the later calls return early, including a delayed one that is
    // already queued.
    scrollView = nullptr;
}
} // namespace

void RefreshHeader::detachFromScrollView() { detach(this, m_scrollView); }

QString RefreshHeader::stateText() const {
    switch (m_state) {
    case RefreshState::Pulling: return pullingText();
    case RefreshState::Refreshing: return refreshingText();
    default: return idleText();
    }
}

void RefreshHeader::setState(RefreshState s) {
    if (m_state == s) return;
    m_state = s;
    m_label->setText(stateText());
    update();
}

// Sets how much the header adds to the top inset. With a base of 0 and a pull of 40, the inset is
// 40; if the owner raises it to 84, the next call finds 44 more than it applied and moves the base
// to 44. A pull of 60 then gives 104.
void RefreshHeader::setPull(double pull) {
    if (!m_scrollView) return;
    EdgeInsets in = m_scrollView->contentInset();
    // The owner may change the inset while the header adds to it (a navigation bar adds its
    // height when the screen is placed): that change is kept, only the header's part goes.
    if (m_pull == 0) m_baseInsetTop = in.top;
    else if (in.top != m_appliedInsetTop) m_baseInsetTop += in.top - m_appliedInsetTop;
    m_pull = std::max(0.0, pull);
    in.top = m_baseInsetTop + m_pull;
    m_appliedInsetTop = in.top;
    m_scrollView->setContentInset(in);
    place();
}

// Scrolls back to the top limit if the running or finished scroll would end above it, as can
// happen once the inset has shrunk.
void RefreshHeader::settle() {
    if (!m_scrollView) return;
    // The scroll that showed the header may still be running towards its old place above.
    const QPointF target = m_scrollView->targetContentOffset();
    const QPointF lo = m_scrollView->minimumContentOffset();
    if (target.y() < lo.y()) m_scrollView->setContentOffset(QPointF(target.x(), lo.y()), true);
}

// The header's place is taken from the content view's, so this must run whenever the content moves
// or the scroll view changes size.
void RefreshHeader::place() {
    if (!m_scrollView) return;
    const double y = m_scrollView->contentView()->y() - kHeight;
    View::setFrame(this, QRectF(0, y, m_scrollView->width(), kHeight));
    m_label->setGeometry(0, 0, width(), height());
    raise();
}

// The order matters. The state comes first, so a repeated call returns early; the inset is widened
// before the minimum offset is read, so the scroll goes to the new limit. The block runs last and
// may call endRefreshing directly, because the state it checks is already set.
void RefreshHeader::beginRefreshing() {
    if (!m_scrollView || m_state == RefreshState::Refreshing) return;
    setState(RefreshState::Refreshing);
    setPull(kHeight);
    m_scrollView->setContentOffset(QPointF(m_scrollView->contentOffset().x(), m_scrollView->minimumContentOffset().y()),
                                   true);
    if (m_block) m_block();
}

void RefreshHeader::endRefreshing() {
    if (!m_scrollView || m_state != RefreshState::Refreshing) return;
    setState(RefreshState::Idle);
    setPull(0);
    settle();
}

bool RefreshHeader::eventFilter(QObject* watched, QEvent* event) {
    if (!m_scrollView) return false;
    if (watched == m_scrollView->contentView()) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) place();
        return false;
    }
    if (watched != m_scrollView) return false;
    switch (event->type()) {
    case QEvent::Resize: place(); break;
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || m_state == RefreshState::Refreshing) break;
        m_tracking = true;
        m_pressY = e->position().y();
        // How far the list is scrolled from its top at the press. The drag must use this up before
        // it counts as a pull: scrolled by 30 and dragged by 100, the pull is 70.
        m_pressOffsetY = m_scrollView->contentOffset().y() - m_scrollView->minimumContentOffset().y();
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_tracking || !(e->buttons() & Qt::LeftButton) || !m_scrollView->isScrollEnabled()) break;
        const double pull = (e->position().y() - m_pressY) - m_pressOffsetY;
        setPull(pull > 0 ? pull : 0);
        setState(m_pull >= kHeight ? RefreshState::Pulling : RefreshState::Idle);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_tracking || e->button() != Qt::LeftButton) break;
        m_tracking = false;
        // Remembered before the state returns to Idle. The pull is left open when a refresh will
        // start, so beginRefreshing only has to adjust it to kHeight.
        const bool start = m_state == RefreshState::Pulling;
        if (start) {
            setState(RefreshState::Idle);
        } else if (m_pull > 0) {
            setPull(0);
        }
        // After the scroll view has finished with the release.
        QTimer::singleShot(0, this, [this, start] {
            // The scroll view may be detached before the timer fires. Deleting the header cancels
            // the call, as the header is its context object.
            if (!m_scrollView) return;
            if (start) beginRefreshing();
            else if (m_state != RefreshState::Refreshing) settle();
        });
        break;
    }
    case QEvent::Wheel: {
        auto* e = static_cast<QWheelEvent*>(event);
        // Uses pixels where the device reports them; otherwise one notch of 120 counts as 60. The
        // sum over several events must reach one and a half header heights, and it starts again at
        // 0 when the list leaves the top or the turn is reversed.
        const double dy = e->pixelDelta().isNull() ? e->angleDelta().y() / 120.0 * 60.0 : e->pixelDelta().y();
        const bool atTop = m_scrollView->contentOffset().y() <= m_scrollView->minimumContentOffset().y() + 0.5;
        if (m_state == RefreshState::Refreshing || !atTop || dy <= 0) {
            m_wheelPull = 0;
            break;
        }
        m_wheelPull += dy;
        if (m_wheelPull >= kHeight * 1.5) {
            m_wheelPull = 0;
            beginRefreshing();
            // Consumes the event, so the scroll view doesn't also act on the turn that started the
            // refresh.
            return true;
        }
        break;
    }
    default: break;
    }
    return false;
}

void RefreshHeader::paintEvent(QPaintEvent*) {
    // An arrow left of the text: down while pulling is not enough, up when letting go refreshes.
    if (m_state == RefreshState::Refreshing) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0 - 80, height() / 2.0);
    p.translate(c);
    // The arrow is drawn around the translated origin, so half a turn flips it in place.
    if (m_state == RefreshState::Pulling) p.rotate(180);
    QPen pen(Color::rgb(150, 150, 150), 2);
    p.setPen(pen);
    p.drawLine(QPointF(0, -10), QPointF(0, 10));
    QPainterPath head;
    head.moveTo(-5, 5);
    head.lineTo(0, 10);
    head.lineTo(5, 5);
    p.drawPath(head);
}

// ---- Footer ----------------------------------------------------------------------------------

RefreshFooter::RefreshFooter(ScrollView* scrollView, std::function<void()> refreshingBlock)
    : QWidget(scrollView), m_scrollView(scrollView), m_block(std::move(refreshingBlock)) {
    setObjectName(QStringLiteral("refreshFooter"));
    m_label = makeStateLabel(this);
    m_label->setText(stateText());
    EdgeInsets in = scrollView->contentInset();
    // Makes room below the content so that the footer can be scrolled into view.
    in.bottom += kHeight;
    scrollView->setContentInset(in);
    m_lastOffsetY = scrollView->contentOffset().y();
    scrollView->installEventFilter(this);
    scrollView->contentView()->installEventFilter(this);
    connect(scrollView, &ScrollView::didScroll, this, [this](QPointF offset) {
        // The old offset is saved before it is overwritten, because maybeStart needs both to tell
        // the direction.
        const double previous = m_lastOffsetY;
        m_lastOffsetY = offset.y();
        place();
        maybeStart(previous);
    });
    if (auto* table = qobject_cast<TableView*>(scrollView)) {
        // The callback stays in the table's list after the footer is deleted, so it holds a
        // guarded pointer. A reload can change the content height, which moves the footer.
        QPointer<RefreshFooter> self(this);
        table->onAfterReload().push_back([self](TableView&) {
            if (self) self->place();
        });
    }
    place();
}

RefreshFooter::~RefreshFooter() = default;

void RefreshFooter::detachFromScrollView() { detach(this, m_scrollView); }

QString RefreshFooter::stateText() const {
    switch (m_state) {
    case RefreshState::Refreshing: return refreshingText();
    case RefreshState::NoMoreData: return noMoreDataText();
    default: return idleText();
    }
}

void RefreshFooter::setState(RefreshState s) {
    if (m_state == s) return;
    m_state = s;
    m_label->setText(stateText());
}

// The early return for an unchanged value keeps the footer's height from being added or removed
// twice.
void RefreshFooter::setFooterHidden(bool hidden) {
    if (!m_scrollView || hidden == m_hidden) return;
    m_hidden = hidden;
    EdgeInsets in = m_scrollView->contentInset();
    in.bottom = std::max(0.0, in.bottom + (hidden ? -kHeight : kHeight));
    m_scrollView->setContentInset(in);
    place();
}

void RefreshFooter::place() {
    if (!m_scrollView) return;
    const double y = m_scrollView->contentView()->y() + m_scrollView->contentSize().height();
    View::setFrame(this, QRectF(0, y, m_scrollView->width(), kHeight));
    m_label->setGeometry(0, 0, width(), height());
    setVisible(!m_hidden);
    if (!m_hidden) raise();
}

bool RefreshFooter::endIsVisible() const {
    if (!m_scrollView) return false;
    // True once the view reaches past the end of the content. With content 1000 high in a view of
    // 600, an offset of 420 leaves 580 and passes, while 400 leaves exactly 600 and does not.
    // Content shorter than the view passes at offset 0.
    return m_scrollView->contentSize().height() - m_scrollView->contentOffset().y() < m_scrollView->height();
}

// Starts only when the offset has grown, so scrolling back up with the end in view loads nothing.
void RefreshFooter::maybeStart(double previousOffsetY) {
    if (m_hidden || m_state != RefreshState::Idle || !m_scrollView) return;
    if (m_scrollView->contentOffset().y() > previousOffsetY && endIsVisible()) beginRefreshing();
}

// Only Idle may start, so NoMoreData blocks loading until it is reset. The state is set before the
// block runs, which may therefore end the refresh directly.
void RefreshFooter::beginRefreshing() {
    if (m_hidden || m_state != RefreshState::Idle) return;
    setState(RefreshState::Refreshing);
    if (m_block) m_block();
}

// A call that comes after endRefreshingWithNoMoreData changes nothing, so the end mark stays.
void RefreshFooter::endRefreshing() {
    if (m_state == RefreshState::Refreshing) setState(RefreshState::Idle);
}

void RefreshFooter::endRefreshingWithNoMoreData() { setState(RefreshState::NoMoreData); }

void RefreshFooter::resetNoMoreData() { setState(RefreshState::Idle); }

bool RefreshFooter::eventFilter(QObject* watched, QEvent* event) {
    if (!m_scrollView) return false;
    if (watched == m_scrollView->contentView()) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) place();
        return false;
    }
    if (watched != m_scrollView) return false;
    if (event->type() == QEvent::Resize) {
        place();
    } else if (event->type() == QEvent::Wheel) {
        // Scrolling on at the end of the list asks for more.
        auto* e = static_cast<QWheelEvent*>(event);
        const double dy = e->pixelDelta().isNull() ? e->angleDelta().y() : e->pixelDelta().y();
        // At the end the offset may not grow any further, so didScroll alone would not start a
        // load. The wheel's direction is used instead, with half a unit of tolerance for
        // fractional offsets.
        const bool atEnd = m_scrollView->contentOffset().y() >= m_scrollView->maximumContentOffset().y() - 0.5;
        if (dy < 0 && atEnd && endIsVisible()) beginRefreshing();
    }
    return false;
}

// Accepting the press makes this widget receive the release and keeps the press from passing on to
// the scroll view.
void RefreshFooter::mousePressEvent(QMouseEvent* e) { e->accept(); }

void RefreshFooter::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    // A release outside the footer cancels the tap.
    if (rect().contains(e->position().toPoint())) beginRefreshing();
}

} // namespace platform
