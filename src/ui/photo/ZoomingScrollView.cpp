/*
 * Keeps one scale factor and lays out the zoomed view from it. setZoomScale and zoomToRect limit
 * the wanted scale, and applyScale does the layout from the stored base frame. The same factor
 * decides whether mouse events are handled here or left to the parent.
 */
#include "ui/photo/ZoomingScrollView.h"

#include "platform/ui/screens/Animation.h"

#include <QMouseEvent>

ZoomingScrollView::ZoomingScrollView(QWidget* parent) : platform::ScrollView(parent) {
    // Ignored mouse events travel up to the parent widget only while this attribute is off; the
    // three handlers below depend on that.
    setAttribute(Qt::WA_NoMousePropagation, false);
}

void ZoomingScrollView::mousePressEvent(QMouseEvent* e) {
    if (passesTouches()) e->ignore();
    else platform::ScrollView::mousePressEvent(e);
}

void ZoomingScrollView::mouseMoveEvent(QMouseEvent* e) {
    if (passesTouches()) e->ignore();
    else platform::ScrollView::mouseMoveEvent(e);
}

void ZoomingScrollView::mouseReleaseEvent(QMouseEvent* e) {
    if (passesTouches()) e->ignore();
    else platform::ScrollView::mouseReleaseEvent(e);
}

void ZoomingScrollView::setZoomView(QWidget* view) {
    m_zoomView = view;
    // Drops any earlier base frame, so setZoomBaseFrame has to be called after this method, not
    // before.
    m_hasBase = false;
    m_scale = 1;
}

void ZoomingScrollView::setZoomBaseFrame(const QRectF& frame) {
    m_base = frame;
    m_hasBase = true;
}

void ZoomingScrollView::setZoomScale(double scale, bool animated) {
    // Sorting the limits keeps the range valid even when they are set in reverse: with 3 and 1, a
    // request for 5 gives 3.
    const double target = qBound(std::min(m_min, m_max), scale, std::max(m_min, m_max));
    const QPointF focus(width() / 2.0, height() / 2.0);
    if (!animated || platform::Animation::isInstant()) {
        applyScale(target, focus);
        return;
    }
    const double from = m_scale;
    // Each step is a full applyScale, so m_scale passes through the values between: from 1 to 3, p
    // = 0.5 lays out scale 2.
    platform::Animation::run(0.25, [this, from, target, focus](double p) { applyScale(from + (target - from) * p, focus); },
                             {}, this);
}

void ZoomingScrollView::zoomToRect(const QRectF& rect, bool animated) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    // The smaller ratio keeps the whole rectangle in view: bounds of 300 x 600 and a 100 x 100
    // rectangle give min(3, 6) = 3.
    const double s = qBound(std::min(m_min, m_max), std::min(width() / rect.width(), height() / rect.height()),
                            std::max(m_min, m_max));
    setZoomScale(s, animated);
    if (!m_zoomView) return;
    // Bring the rectangle's centre to the middle of the bounds.
    const QRectF f = platform::View::frame(m_zoomView);
    const QPointF c(f.x() + rect.center().x() * m_scale, f.y() + rect.center().y() * m_scale);
    setContentOffset(clampOffset(QPointF(c.x() - width() / 2.0, c.y() - height() / 2.0)));
}

void ZoomingScrollView::applyScale(double scale, const QPointF& focus) {
    Q_UNUSED(focus);
    if (!m_zoomView) {
        m_scale = scale;
        return;
    }
    // Must come before the frame is changed: a 100-wide view shown at scale 2 is 200 wide, and
    // with that as its base the next scale 2 would make it 400.
    if (!m_hasBase) setZoomBaseFrame(platform::View::frame(m_zoomView));
    m_scale = scale;
    const QSizeF size = m_base.size() * scale;
    // Scale 1 brings back the base position as well as the size; other scales put the view at the
    // content's origin.
    if (qFuzzyCompare(scale, 1.0)) {
        platform::View::setFrame(m_zoomView, m_base);
        setContentSize(QSizeF(0, 0));
        setContentOffset(QPointF(0, 0));
    } else {
        setContentSize(size);
        platform::View::setFrame(m_zoomView, QRectF(QPointF(0, 0), size));
        setContentOffset(clampOffset(contentOffset()));
    }
    if (m_didZoom) m_didZoom();
}
