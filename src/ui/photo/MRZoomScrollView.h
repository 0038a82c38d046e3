#pragma once
// A zoomable image view over the application frame (kept for screens that want it): the image
// view is 1.5 times the frame's width, starts scaled to fit the scroll view's width, and a double
// tap zooms in by half again around the touch point.
#include "platform/ui/views/ImageView.h"
#include "ui/photo/ZoomingScrollView.h"

class MRZoomScrollView : public ZoomingScrollView {
    Q_OBJECT
public:
    // `applicationFrame`: the size of the application's frame (the window).
    explicit MRZoomScrollView(const QSizeF& applicationFrame, QWidget* parent = nullptr);
    platform::ImageView* imageView() const { return m_imageView; }
    // The rectangle of the scroll view's size divided by `scale`, centred on `center`.
    QRectF zoomRectForScale(double scale, const QPointF& center) const;
    void handleDoubleTap(const QPointF& pointInImageView);

private:
    platform::ImageView* m_imageView = nullptr;
};
