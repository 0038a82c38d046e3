/*
 * Shows a part of a larger content widget by moving that widget against the content offset, driven
 * by drags, wheel steps and animated scrolls. Each change of the offset goes through
 * applyOffset(), which moves the content, lets a subclass lay out, and then tells the signal and
 * the delegate. A press ends as a tap or, past a small distance, becomes a drag that a subclass
 * may claim; otherwise the view scrolls with it, and the release may go on into animateTo(). At
 * most one animation is current, held in m_anim, and stopScrolling() clears it before the next
 * starts. Drags and wheel steps keep the offset within its limits, while setContentOffset() takes
 * the value as given.
 */
#include "platform/ui/views/ScrollView.h"

#include "platform/ui/views/RefreshControls.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>

namespace platform {

namespace {
constexpr double kDragThreshold = 8;        // points a press moves before it becomes a drag
constexpr double kFlickVelocity = 250;      // points per second
// Sets only the distance of a throw; how long the animation runs comes from m_animationMs.
constexpr double kDecelerationTime = 0.35;  // seconds of travel at the release velocity
// Qt's own upper limit for a widget's width or height; placeContent() caps the content there.
constexpr int kMaxWidgetExtent = QWIDGETSIZE_MAX;

// The thin bar that marks the scroll position. It lets mouse events through, so a press on it
// still reaches what lies below, and it stays hidden until updateIndicators() shows it.
class Indicator : public RoundedView {
public:
    explicit Indicator(QWidget* parent) : RoundedView(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setBackgroundColor(Color::rgb(0, 0, 0, 0.35));
        setCornerRadius(1.5);
        hide();
    }
};
} // namespace

ScrollView::ScrollView(QWidget* parent) : QWidget(parent) {
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentView"));
    m_indicatorV = new Indicator(this);
    m_indicatorH = new Indicator(this);
    setAttribute(Qt::WA_NoMousePropagation);
    placeContent();
}

ScrollView::~ScrollView() {
    // The animation is a child too and would outlive this body; stopped here, it can't call
    // applyOffset() on a half-destroyed view.
    if (m_anim) m_anim->stop();
    // The refresh controls are children, deleted only in QWidget's destructor: let go of them
    // now, while this is still a scroll view they may call into.
    for (auto* header : findChildren<RefreshHeader*>(Qt::FindDirectChildrenOnly)) header->detachFromScrollView();
    for (auto* footer : findChildren<RefreshFooter*>(Qt::FindDirectChildrenOnly)) footer->detachFromScrollView();
}

bool ScrollView::canScrollX() const {
    return m_alwaysHorizontal || m_contentSize.width() + m_inset.horizontal() > width() + 0.5;
}

bool ScrollView::canScrollY() const {
    return m_alwaysVertical || m_contentSize.height() + m_inset.vertical() > height() + 0.5;
}

QPointF ScrollView::minimumContentOffset() const { return {-m_inset.left, -m_inset.top}; }

// Never less than the minimum, so short content rests at its top and qBound() gets an ordered
// range. With height 600, content 400 and a top inset of 20, 400 - 600 gives -200, and the maximum
// becomes -20, equal to the minimum.
QPointF ScrollView::maximumContentOffset() const {
    QPointF min = minimumContentOffset();
    return {std::max(min.x(), m_contentSize.width() + m_inset.right - width()),
            std::max(min.y(), m_contentSize.height() + m_inset.bottom - height())};
}

QPointF ScrollView::clampOffset(const QPointF& p) const {
    QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return {qBound(lo.x(), p.x(), hi.x()), qBound(lo.y(), p.y(), hi.y())};
}

void ScrollView::setContentSize(const QSizeF& s) {
    if (s == m_contentSize) return;
    m_contentSize = s;
    placeContent();
    updateIndicators();
}

// Insets change only the limits of the offset; the offset itself stays where it is.
void ScrollView::setContentInset(const EdgeInsets& e) {
    m_inset = e;
    placeContent();
}

void ScrollView::setShowsVerticalScrollIndicator(bool on) {
    m_showV = on;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool on) {
    m_showH = on;
    updateIndicators();
}

// The content is at least as large as the viewport, so it also covers the area beyond short
// content. Sizes round up so that a fractional last point isn't cut off: 320.2 becomes 321.
void ScrollView::placeContent() {
    const double w = std::min<double>(kMaxWidgetExtent, std::max<double>(m_contentSize.width(), width()));
    const double h = std::min<double>(kMaxWidgetExtent, std::max<double>(m_contentSize.height(), height()));
    m_content->setGeometry(int(std::lround(-m_offset.x())), int(std::lround(-m_offset.y())), int(std::ceil(w)),
                           int(std::ceil(h)));
}

// The one place that writes m_offset; it doesn't clamp. An unchanged offset notifies nobody.
// Listeners come last, so they find the content moved and the subclass's layout done.
void ScrollView::applyOffset(const QPointF& p) {
    if (p == m_offset) return;
    m_offset = p;
    placeContent();
    contentOffsetDidChange();
    updateIndicators();
    notifyDidScroll();
}

// With an animation duration of 0, or when already at the target, the offset is applied at once
// and no end of animation is reported.
void ScrollView::setContentOffset(const QPointF& p, bool animated) {
    stopScrolling();
    if (animated && m_animationMs > 0 && p != m_offset) animateTo(p, Animation::Scrolling);
    else applyOffset(p);
}

// The top and left edges are checked last, so they win when the rectangle is larger than the
// viewport. With height 100 and offset 0, a rectangle from 150 to 300 first gives 200, then 150.
void ScrollView::scrollRectToVisible(const QRectF& r, bool animated) {
    QPointF o = m_offset;
    if (r.bottom() > o.y() + height()) o.setY(r.bottom() - height());
    if (r.top() < o.y()) o.setY(r.top());
    if (r.right() > o.x() + width()) o.setX(r.right() - width());
    if (r.left() < o.x()) o.setX(r.left());
    setContentOffset(clampOffset(o), animated);
}

// Tells the delegate nothing; a caller that cuts off a deceleration must report its end itself.
// deleteLater() is used because this can run inside the animation's own valueChanged signal.
void ScrollView::stopScrolling() {
    if (m_anim) {
        m_anim->stop();
        m_anim->deleteLater();
        m_anim = nullptr;
    }
    m_animKind = Animation::None;
    m_decelerating = false;
}

// stopScrolling() resets the kind and the decelerating flag, so it has to run before they are set.
void ScrollView::animateTo(const QPointF& target, Animation kind) {
    stopScrolling();
    m_animKind = kind;
    m_animTarget = target;
    m_decelerating = kind == Animation::Decelerating;
    auto* anim = new QVariantAnimation(this);
    m_anim = anim;
    anim->setStartValue(m_offset);
    anim->setEndValue(target);
    anim->setDuration(m_animationMs);
    anim->setEasingCurve(kind == Animation::Decelerating ? QEasingCurve::OutCubic : QEasingCurve::InOutQuad);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { applyOffset(v.toPointF()); });
    connect(anim, &QVariantAnimation::finished, this, [this, anim, target] {
        // An animation that has been replaced must not end the one that took its place.
        if (m_anim != anim) return;
        applyOffset(target);
        m_anim = nullptr;
        anim->deleteLater();
        // The state is cleared before the delegate is told, so that a scroll started from the
        // callback isn't wiped out afterwards.
        const Animation k = m_animKind;
        m_animKind = Animation::None;
        m_decelerating = false;
        updateIndicators();
        if (k == Animation::Decelerating) notifyDidEndDecelerating();
        else notifyDidEndScrollingAnimation();
    });
    anim->start();
}

void ScrollView::notifyDidScroll() {
    emit didScroll(m_offset);
    if (m_delegate) m_delegate->scrollViewDidScroll(*this);
}
void ScrollView::notifyWillBeginDragging() { if (m_delegate) m_delegate->scrollViewWillBeginDragging(*this); }
void ScrollView::notifyDidEndDragging(bool d) { if (m_delegate) m_delegate->scrollViewDidEndDragging(*this, d); }
void ScrollView::notifyDidEndDecelerating() { if (m_delegate) m_delegate->scrollViewDidEndDecelerating(*this); }
void ScrollView::notifyDidEndScrollingAnimation() {
    if (m_delegate) m_delegate->scrollViewDidEndScrollingAnimation(*this);
}

QPointF ScrollView::pageTarget(const QPointF& velocity) const {
    // A page is one viewport long. With page 320 and offset 400 the index is 1.25: a velocity of
    // 300 rounds up to 640, while 100 goes to the nearest page, 320, and -300 rounds down to 320.
    auto axis = [](double offset, double page, double v, double lo, double hi) {
        if (page <= 0) return offset;
        double idx = offset / page;
        double target;
        if (v > kFlickVelocity) target = std::ceil(idx - 1e-6);
        else if (v < -kFlickVelocity) target = std::floor(idx + 1e-6);
        else target = std::round(idx);
        return qBound(lo, target * page, hi);
    };
    QPointF lo = minimumContentOffset(), hi = maximumContentOffset();
    return {canScrollX() ? axis(m_offset.x(), width(), velocity.x(), lo.x(), hi.x()) : m_offset.x(),
            canScrollY() ? axis(m_offset.y(), height(), velocity.y(), lo.y(), hi.y()) : m_offset.y()};
}

void ScrollView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) { e->ignore(); return; }
    const bool wasMoving = m_anim != nullptr && m_animKind == Animation::Decelerating;
    if (m_anim) stopScrolling();
    // stopScrolling() is silent, so the delegate hears of the end of the deceleration here.
    if (wasMoving) notifyDidEndDecelerating();
    m_tracking = !wasMoving;   // a touch that stops a moving list selects nothing
    m_dragging = m_claimed = false;
    m_pressPos = m_lastPos = e->position();
    m_pressOffset = m_offset;
    m_velocity = {};
    m_moveClock.start();
    if (m_tracking) touchBegan(e->position());
    e->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) { e->ignore(); return; }
    const QPointF pos = e->position();
    const QPointF delta = pos - m_pressPos;
    if (!m_dragging && !m_claimed) {
        if (std::hypot(delta.x(), delta.y()) < kDragThreshold) return;
        if (m_tracking) touchCancelled();
        m_tracking = false;
        // The subclass is asked before scrolling starts. If it declines and the view can't scroll
        // either, it is asked again on the next move past the threshold.
        if (claimDrag(m_pressPos, delta)) {
            m_claimed = true;
        } else if (m_scrollEnabled && (canScrollX() || canScrollY())) {
            m_dragging = true;
            notifyWillBeginDragging();
            updateIndicators();
        }
    }
    // At least 1 ms, since two moves within the same millisecond would divide by zero below.
    const qint64 ms = std::max<qint64>(1, m_moveClock.restart());
    const QPointF step = pos - m_lastPos;
    m_lastPos = pos;
    // Offset velocity (the content moves against the finger), lightly smoothed.
    const QPointF v(-step.x() * 1000.0 / double(ms), -step.y() * 1000.0 / double(ms));
    // A step of -8 points in 16 ms is 500 points per second; starting from rest, the smoothed
    // value is 350.
    m_velocity = m_velocity * 0.3 + v * 0.7;
    if (m_claimed) {
        claimedDragMoved(delta);
    } else if (m_dragging) {
        // Measured from the press rather than the last move, so clamped steps don't add up to an
        // error. Pressed at y 300 with offset 100, a move to 260 gives offset 140.
        QPointF o(canScrollX() ? m_pressOffset.x() - delta.x() : m_offset.x(),
                  canScrollY() ? m_pressOffset.y() - delta.y() : m_offset.y());
        applyOffset(clampOffset(o));
    }
    e->accept();
}

void ScrollView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) { e->ignore(); return; }
    const QPointF delta = e->position() - m_pressPos;
    // A finger that rested before lifting throws nothing.
    if (m_moveClock.isValid() && m_moveClock.elapsed() > 120) m_velocity = {};
    if (m_claimed) {
        m_claimed = false;
        claimedDragEnded(delta, m_velocity);
    } else if (m_dragging) {
        m_dragging = false;
        // Without paging, offset 100 and a velocity of 800 aim at 100 + 800 * 0.35 = 380, cut to
        // the limits. A throw against a limit leaves the target equal to the offset, and no
        // deceleration is reported.
        QPointF target = m_offset;
        if (m_paging) {
            target = pageTarget(m_velocity);
        } else if (std::hypot(m_velocity.x(), m_velocity.y()) > kFlickVelocity) {
            target = clampOffset(m_offset + m_velocity * kDecelerationTime);
        }
        const bool decelerate = target != m_offset;
        notifyDidEndDragging(decelerate);
        if (decelerate) {
            if (m_delegate) m_delegate->scrollViewWillBeginDecelerating(*this);
            animateTo(target, Animation::Decelerating);
        }
        updateIndicators();
    } else if (m_tracking) {
        m_tracking = false;
        // Reached only when the press never passed the drag threshold and didn't stop a
        // deceleration.
        touchTapped(e->position());
    }
    m_tracking = false;
    e->accept();
}

void ScrollView::wheelEvent(QWheelEvent* e) {
    if (!m_scrollEnabled) { e->ignore(); return; }
    // Pixel deltas are used as they are; otherwise an angle delta of 120, one notch of a common
    // wheel, moves 60 points.
    QPointF d = e->pixelDelta().isNull() ? QPointF(e->angleDelta()) / 120.0 * 60.0 : QPointF(e->pixelDelta());
    // A view that scrolls only sideways also follows a plain vertical wheel.
    if (!canScrollY() && canScrollX() && d.x() == 0) d = QPointF(d.y(), 0);
    if (!canScrollX()) d.setX(0);
    if (!canScrollY()) d.setY(0);
    if (d.isNull()) { e->ignore(); return; }
    if (m_paging) {
        // Wheel events that arrive during a page snap are swallowed, so they can't restart it.
        if (m_anim) { e->accept(); return; }
        QPointF v(d.x() > 0 ? -1e4 : d.x() < 0 ? 1e4 : 0, d.y() > 0 ? -1e4 : d.y() < 0 ? 1e4 : 0);
        QPointF target = pageTarget(v);
        if (target == m_offset) { e->ignore(); return; }
        animateTo(target, Animation::Decelerating);
        e->accept();
        return;
    }
    QPointF target = clampOffset(m_offset - d);
    if (target == m_offset) { e->ignore(); return; }
    stopScrolling();
    applyOffset(target);
    e->accept();
}

// The offset may be unchanged, but another part of the content is now visible, so the subclass's
// layout hook runs all the same.
void ScrollView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeContent();
    boundsSizeDidChange();
    contentOffsetDidChange();
    updateIndicators();
}

// Bars show only during a drag or an animation. With height 400, content 1600 and offset 600, the
// bar is 396 * 0.25 = 99 long and starts at 2 + 297 * 0.5 = 150.5. The minimum of 20 keeps it
// visible for very long content.
void ScrollView::updateIndicators() {
    const bool moving = m_dragging || m_anim;
    const double thick = 3, margin = 2;
    if (m_showV && moving && m_contentSize.height() > height() && height() > 0) {
        const double visible = height() / m_contentSize.height();
        const double len = std::max(20.0, (height() - 2 * margin) * visible);
        const double range = std::max(1.0, m_contentSize.height() - height());
        const double pos = margin + (height() - 2 * margin - len) * qBound(0.0, m_offset.y() / range, 1.0);
        View::setFrame(m_indicatorV, QRectF(width() - thick - margin, pos, thick, len));
        // Raised each time, since other children such as the refresh controls may have been added
        // above it.
        m_indicatorV->raise();
        m_indicatorV->show();
    } else {
        m_indicatorV->hide();
    }
    if (m_showH && moving && m_contentSize.width() > width() && width() > 0) {
        const double visible = width() / m_contentSize.width();
        const double len = std::max(20.0, (width() - 2 * margin) * visible);
        const double range = std::max(1.0, m_contentSize.width() - width());
        const double pos = margin + (width() - 2 * margin - len) * qBound(0.0, m_offset.x() / range, 1.0);
        View::setFrame(m_indicatorH, QRectF(pos, height() - thick - margin, len, thick));
        m_indicatorH->raise();
        m_indicatorH->show();
    } else {
        m_indicatorH->hide();
    }
}

} // namespace platform
