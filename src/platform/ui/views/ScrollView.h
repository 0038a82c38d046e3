#pragma once
// A scroll view as on the phone: a content view moved by the content offset, content size and
// insets, paging, drag and wheel scrolling, deceleration, and a delegate told about each step.
#include "platform/ui/views/View.h"
#include <QElapsedTimer>
#include <QPointer>
#include <QVariantAnimation>

namespace platform {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { Q_UNUSED(willDecelerate); }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public QWidget {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    ~ScrollView() override;

    // Subviews go here, placed in content coordinates.
    QWidget* contentView() const { return m_content; }
    void addSubview(QWidget* w) { View::addSubview(m_content, w); }

    void setContentSize(const QSizeF& s);
    QSizeF contentSize() const { return m_contentSize; }
    void setContentOffset(const QPointF& p, bool animated = false);
    QPointF contentOffset() const { return m_offset; }
    void setContentInset(const EdgeInsets& e);
    EdgeInsets contentInset() const { return m_inset; }
    // Where the offset comes to rest: the end of a running animated scroll or deceleration, else
    // the offset itself.
    QPointF targetContentOffset() const { return m_anim ? m_animTarget : m_offset; }
    bool isScrollAnimating() const { return m_anim != nullptr; }
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    void scrollRectToVisible(const QRectF& rect, bool animated);

    void setPagingEnabled(bool on) { m_paging = on; }
    bool isPagingEnabled() const { return m_paging; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    // Without bounce the offset stays within its limits (the default here).
    void setBounces(bool on) { m_bounces = on; }
    bool bounces() const { return m_bounces; }
    void setAlwaysBounceVertical(bool on) { m_alwaysVertical = on; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysHorizontal = on; }
    void setShowsVerticalScrollIndicator(bool on);
    void setShowsHorizontalScrollIndicator(bool on);
    bool showsVerticalScrollIndicator() const { return m_showV; }
    bool showsHorizontalScrollIndicator() const { return m_showH; }

    void setDelegate(ScrollViewDelegate* d) { m_delegate = d; }
    ScrollViewDelegate* delegate() const { return m_delegate; }

    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }
    bool isTracking() const { return m_tracking; }
    // The duration of animated scrolls and page snaps (milliseconds).
    void setAnimationDuration(int ms) { m_animationMs = std::max(0, ms); }
    void stopScrolling();

    void setBackgroundColor(const QColor& c) { View::setBackgroundColor(this, c); }
    void setFrame(const QRectF& r) { View::setFrame(this, r); }

signals:
    void didScroll(QPointF offset);

protected:
    // Subclasses lay out their visible content here; called after every change of the offset
    // or of the size.
    virtual void contentOffsetDidChange() {}
    virtual void boundsSizeDidChange() {}
    virtual void notifyDidScroll();
    virtual void notifyWillBeginDragging();
    virtual void notifyDidEndDragging(bool willDecelerate);
    virtual void notifyDidEndDecelerating();
    virtual void notifyDidEndScrollingAnimation();
    // Touches on the content that no subview took: a press, a tap (press and release without a
    // drag), or a press that became a drag.
    virtual void touchBegan(const QPointF& viewportPos) { Q_UNUSED(viewportPos); }
    virtual void touchTapped(const QPointF& viewportPos) { Q_UNUSED(viewportPos); }
    virtual void touchCancelled() {}
    // A subclass may take a drag for itself (a row swiped sideways); it then gets the moves.
    virtual bool claimDrag(const QPointF& start, const QPointF& delta) { Q_UNUSED(start); Q_UNUSED(delta); return false; }
    virtual void claimedDragMoved(const QPointF& delta) { Q_UNUSED(delta); }
    virtual void claimedDragEnded(const QPointF& delta, const QPointF& velocity) { Q_UNUSED(delta); Q_UNUSED(velocity); }

    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void resizeEvent(QResizeEvent*) override;

    QPointF clampOffset(const QPointF& p) const;
    void applyOffset(const QPointF& p);

private:
    enum class Animation { None, Scrolling, Decelerating };
    void animateTo(const QPointF& target, Animation kind);
    void placeContent();
    void updateIndicators();
    QPointF pageTarget(const QPointF& velocity) const;
    bool canScrollX() const;
    bool canScrollY() const;

    QWidget* m_content = nullptr;
    QWidget* m_indicatorV = nullptr;
    QWidget* m_indicatorH = nullptr;
    QSizeF m_contentSize;
    QPointF m_offset;
    EdgeInsets m_inset;
    bool m_paging = false, m_scrollEnabled = true, m_bounces = false;
    bool m_alwaysVertical = false, m_alwaysHorizontal = false;
    bool m_showV = true, m_showH = true;
    ScrollViewDelegate* m_delegate = nullptr;

    // Touch tracking.
    bool m_tracking = false, m_dragging = false, m_claimed = false, m_decelerating = false;
    QPointF m_pressPos, m_pressOffset, m_lastPos;
    QPointF m_velocity;
    QElapsedTimer m_moveClock;
    QVariantAnimation* m_anim = nullptr;
    Animation m_animKind = Animation::None;
    QPointF m_animTarget;
    int m_animationMs = 300;
};

} // namespace platform
