/*
 * Lays an image view one and a half times as wide as the scroll view, and zooms in around each
 * double tap.
 */
#include "ui/photo/MRZoomScrollView.h"

#include "platform/ui/views/Gestures.h"

MRZoomScrollView::MRZoomScrollView(const QSizeF& app, QWidget* parent) : ZoomingScrollView(parent) {
    platform::View::setFrame(this, QRectF(0, 0, app.width(), app.height() - 64));
    m_imageView = new platform::ImageView;
    m_imageView->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(m_imageView);
    const QRectF base(0, 0, 1.5 * app.width(), app.height() - 96);
    platform::View::setFrame(m_imageView, base);
    setZoomView(m_imageView);
    setZoomBaseFrame(base);
    // For a width of 300 the base is 450 wide, so s is about 0.667 and the maximum is 0.667 *
    // 3.375 = 2.25.
    const double s = width() / base.width();
    setMinimumZoomScale(s);
    setMaximumZoomScale(std::max(1.0, s * 1.5 * 1.5 * 1.5));
    setZoomScale(s);
    auto* tap = new platform::TapGesture(this, [this](platform::TapGesture& g) {
        handleDoubleTap(g.locationInView() / std::max(zoomScale(), 1e-6));
    }, 2);
    tap->setCancelsTouchesInView(false);
}

QRectF MRZoomScrollView::zoomRectForScale(double scale, const QPointF& center) const {
    const QSizeF s(width() / scale, height() / scale);
    return QRectF(center.x() - s.width() / 2, center.y() - s.height() / 2, s.width(), s.height());
}

void MRZoomScrollView::handleDoubleTap(const QPointF& point) {
    const double target = zoomScale() * 1.5;
    // The ceiling rises to the target before the zoom, so taps can go past the constructor's
    // limit: from 2.25 the next asks for 3.375.
    setMaximumZoomScale(std::max(maximumZoomScale(), target));
    zoomToRect(zoomRectForScale(target, point), true);
}
