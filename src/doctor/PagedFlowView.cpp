/*
 * Lays out pages around a fractional position, m_pos, and moves that position by drag, timer or
 * animation. Each change goes through setPosition to layoutPages, which works out the slots in
 * sight, retires the views that left and asks the data source for the missing ones. A slot is an
 * unbounded page position when looping, and indexOfSlot wraps it to a real page. When a movement
 * ends, settle brings the position back into the first round and tells the delegate if the page
 * has changed. Call reloadData after setting the data source, since the page count and size are
 * read only there.
 */
#include "doctor/PagedFlowView.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kFlowTapSlop = 6;          // points a finger may move and still tap
constexpr double kFlowTurnFraction = 0.15;  // of a page width: a drag this long turns the page
// In C++ the remainder of a negative number is negative, hence the second step: for page -1 of 5,
// -1 % 5 is -1, plus 5 is 4, so the last page.
int wrapPage(int i, int n) { return n <= 0 ? 0 : ((i % n) + n) % n; }
}

PagedFlowView::PagedFlowView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pagedFlowView"));
    m_timer = new QTimer(this);
    m_timer->setInterval(m_autoTimeMs);
    // The timer keeps running during a press, but its ticks are dropped so the page does not move
    // under the finger.
    connect(m_timer, &QTimer::timeout, this, [this] { if (!m_pressed) scrollToNextPage(); });
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setPosition(v.toDouble()); });
    // Qt emits finished when the animation reaches its end, not when stop() cuts it short, so code
    // that stops it must see to settle itself.
    connect(m_animation, &QVariantAnimation::finished, this, [this] { settle(); });
}

PagedFlowView::~PagedFlowView() {
    m_animation->stop();
}

void PagedFlowView::setOpenAutoScroll(bool on) {
    m_autoScroll = on;
    restartTimer();
}

void PagedFlowView::setAutoTime(int ms) {
    // Intervals under a tenth of a second are raised to 100 ms.
    m_autoTimeMs = std::max(100, ms);
    m_timer->setInterval(m_autoTimeMs);
    restartTimer();
}

void PagedFlowView::restartTimer() {
    m_timer->stop();
    // Starting again gives the page a full interval. Without looping there is no automatic
    // turning, even when it is switched on.
    if (m_autoScroll && loops() && isVisible()) m_timer->start();
}

// Falls back to the view's own width, and to 1 when that is zero, since positions are divided by
// this value.
double PagedFlowView::pageWidth() const { return m_pageSize.width() > 0 ? m_pageSize.width() : std::max(1, width()); }

void PagedFlowView::reloadData() {
    m_animation->stop();
    // deleteLater keeps the old views until control returns to the event loop, so a reload started
    // from one of them does not destroy it in the middle of its own call.
    for (auto& v : m_slots)
        if (v) v->deleteLater();
    m_slots.clear();
    for (auto& v : m_reusable)
        if (v) v->deleteLater();
    m_reusable.clear();
    m_count = m_dataSource ? std::max(0, m_dataSource->numberOfPagesInFlowView(*this)) : 0;
    m_pageSize = m_dataSource ? m_dataSource->sizeForPageInFlowView(*this) : QSizeF();
    m_pos = 0;
    // Forgets the last reported page, so the next settle reports the current one even if its
    // number is the same as before the reload.
    m_lastReported = -1;
    layoutPages();
    restartTimer();
}

QWidget* PagedFlowView::dequeueReusableCell() {
    // Pooled views may have been destroyed elsewhere; those are skipped. A view handed out leaves
    // the pool.
    while (!m_reusable.isEmpty()) {
        QPointer<QWidget> v = m_reusable.takeLast();
        if (v) return v.data();
    }
    return nullptr;
}

int PagedFlowView::indexOfSlot(int slot) const { return wrapPage(slot, m_count); }

int PagedFlowView::currentPageIndex() const { return m_count > 0 ? indexOfSlot(int(std::lround(m_pos))) : -1; }

void PagedFlowView::scrollToPage(int index, bool animated) {
    if (m_count <= 0) return;
    index = std::clamp(index, 0, m_count - 1);
    double target = index;
    if (loops()) {
        // The nearest slot that shows the page.
        const int here = int(std::lround(m_pos));
        // Steps forward from the current slot, 0 to count - 1. With 5 pages, going from page 4 to
        // 0 gives 1 step ahead; from page 0 to 3 gives 3, more than half, so it becomes 2 steps
        // back, to slot -2.
        const int step = wrapPage(index - indexOfSlot(here), m_count);
        target = here + (step > m_count / 2 ? step - m_count : step);
    }
    if (animated) {
        animateTo(target);
    } else {
        m_animation->stop();
        setPosition(target);
        settle();
    }
}

void PagedFlowView::scrollToNextPage() {
    if (m_count <= 1) return;
    const double next = std::lround(m_pos) + 1;
    if (!loops() && next >= m_count) return;
    animateTo(next);
}

void PagedFlowView::animateTo(double pos) {
    m_animation->stop();
    if (!isVisible()) {   // nothing to watch: go there at once
        setPosition(pos);
        settle();
        return;
    }
    // Starts from the present position, so a turn that interrupts another goes on from where that
    // one was.
    m_animation->setStartValue(m_pos);
    m_animation->setEndValue(pos);
    m_animation->start();
}

void PagedFlowView::settle() {
    if (loops() && (m_pos < 0 || m_pos >= m_count)) {
        // Bring the position back into the first round; the views move with their slots.
        const int shift = int(std::floor(m_pos / m_count)) * m_count;
        QMap<int, QPointer<QWidget>> moved;
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) moved.insert(it.key() - shift, it.value());
        m_slots = moved;
        m_pos -= shift;
    }
    layoutPages();
    const int current = currentPageIndex();
    if (current >= 0 && current != m_lastReported) {
        // Stored before the call, so a delegate that scrolls or settles again from inside it does
        // not get the same page twice.
        m_lastReported = current;
        if (m_delegate) m_delegate->didScrollToPage(*this, current);
    }
}

void PagedFlowView::setPosition(double pos) {
    // Without looping the position stops at the first and last page; an empty flow stays at 0.
    if (!loops()) pos = std::clamp(pos, 0.0, std::max(0.0, double(m_count - 1)));
    m_pos = pos;
    layoutPages();
}

void PagedFlowView::layoutPages() {
    if (m_count <= 0 || !m_dataSource) {
        for (auto& v : m_slots)
            if (v) { v->hide(); m_reusable.append(v); }
        m_slots.clear();
        return;
    }
    const double pw = pageWidth();
    const double ph = m_pageSize.height() > 0 ? m_pageSize.height() : height();
    const double middle = width() / 2.0;
    // Slots to look at on each side. A view 375 wide with pages of 300 gives ceil(0.625) + 1 = 2;
    // slots that turn out to be out of sight are dropped below.
    const int reach = int(std::ceil(middle / pw)) + 1;
    const int first = int(std::floor(m_pos)) - reach;
    const int last = int(std::ceil(m_pos)) + reach;
    QMap<int, QRectF> wanted;
    QMap<int, double> scales;
    for (int slot = first; slot <= last; ++slot) {
        if (!loops() && (slot < 0 || slot >= m_count)) continue;
        const double d = slot - m_pos;
        // Shrinks in step with the distance from the middle, up to one page. At a minimum of 0.8,
        // half a page away gives 0.9, and one page or more gives 0.8.
        const double scale = 1 - (1 - m_minimumPageScale) * std::min(1.0, std::abs(d));
        const double w = pw * scale, h = ph * scale;
        const QRectF r(middle + d * pw - w / 2, (height() - h) / 2, w, h);
        if (r.right() <= 0 || r.left() >= width()) continue;
        wanted.insert(slot, r);
        scales.insert(slot, scale);
    }
    // Views that left are retired before new ones are asked for, so the data source can dequeue
    // them in this same pass.
    for (auto it = m_slots.begin(); it != m_slots.end();) {
        if (!wanted.contains(it.key()) || !it.value()) {
            if (it.value()) { it.value()->hide(); m_reusable.append(it.value()); }
            it = m_slots.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        QPointer<QWidget> view = m_slots.value(it.key());
        if (!view) {
            QWidget* made = m_dataSource->cellForPageAtIndex(*this, indexOfSlot(it.key()));
            // A slot without a view stays out of m_slots and is asked for again at the next
            // layout.
            if (!made) continue;
            made->setParent(this);
            // Covers a data source that returns a pooled view without dequeuing it; otherwise the
            // view could be given to a second slot.
            m_reusable.removeAll(QPointer<QWidget>(made));
            view = made;
            m_slots.insert(it.key(), view);
        }
        const QRectF& r = it.value();
        view->setGeometry(QRect(int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
                                int(std::lround(r.height()))));
        if (m_delegate) m_delegate->didScalePage(*this, view, scales.value(it.key()));
        view->show();
    }
}

QList<QPair<QWidget*, int>> PagedFlowView::visibleCells() const {
    QList<QPair<QWidget*, int>> out;
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it)
        if (it.value()) out.append({it.value().data(), indexOfSlot(it.key())});
    return out;
}

QWidget* PagedFlowView::cellForPage(int index) const {
    QWidget* best = nullptr;
    double distance = 0;
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (!it.value() || indexOfSlot(it.key()) != index) continue;
        const double d = std::abs(it.key() - m_pos);
        // A looping flow can show one page twice: with 2 pages at position 0, slots -1 and 1 are
        // both page 1. On a tie the left one is kept.
        if (!best || d < distance) { best = it.value().data(); distance = d; }
    }
    return best;
}

void PagedFlowView::resizeEvent(QResizeEvent*) { layoutPages(); }

void PagedFlowView::showEvent(QShowEvent*) { restartTimer(); }

void PagedFlowView::hideEvent(QHideEvent*) { m_timer->stop(); }

void PagedFlowView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Catches a running turn where it is; the drag then starts from that position.
    m_animation->stop();
    m_pressed = true;
    m_dragging = false;
    m_pressX = e->position().x();
    m_pressPos = m_pos;
    e->accept();
}

void PagedFlowView::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed) return QWidget::mouseMoveEvent(e);
    const double dx = e->position().x() - m_pressX;
    if (!m_dragging && std::abs(dx) > kFlowTapSlop) m_dragging = true;
    // Dragging left raises the position: 150 points to the left on a page of 300 adds 0.5.
    if (m_dragging) setPosition(m_pressPos - dx / pageWidth());
    e->accept();
}

void PagedFlowView::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed) return QWidget::mouseReleaseEvent(e);
    m_pressed = false;
    e->accept();
    if (!m_dragging) {
        const QPoint p = e->position().toPoint();
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
            if (!it.value() || !it.value()->geometry().contains(p)) continue;
            const int index = indexOfSlot(it.key());
            if (m_delegate) m_delegate->didSelectCell(*this, it.value(), index);
            // Leaves the loop right after the call, because a delegate that reloads empties
            // m_slots and the iterator is no longer valid.
            break;
        }
        // The delegate may have run an event loop of its own in which a new press began; that
        // press then handles the position.
        if (!m_pressed) settle();
        restartTimer();
        return;
    }
    m_dragging = false;
    const double moved = m_pos - m_pressPos;
    double target = std::lround(m_pressPos);
    // A drag of 0.2 pages still turns one page, 1.6 turns two, and 0.1 goes back to the starting
    // page.
    if (moved > kFlowTurnFraction) target += std::max(1.0, std::round(moved));
    else if (moved < -kFlowTurnFraction) target -= std::max(1.0, std::round(-moved));
    if (!loops()) target = std::clamp(target, 0.0, std::max(0.0, double(m_count - 1)));
    animateTo(target);
    restartTimer();
}
