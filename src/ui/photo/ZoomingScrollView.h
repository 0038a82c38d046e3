#pragma once
// A scroll view that zooms one of its subviews between a minimum and a maximum scale, as the
// phone's scroll views do: the zoomed view keeps its frame at scale 1 as its base, is shown at
// base size x scale, and the content grows with it.
#include "platform/ui/views/ScrollView.h"
#include <QPointer>
#include <functional>

class ZoomingScrollView : public platform::ScrollView {
    Q_OBJECT
public:
    explicit ZoomingScrollView(QWidget* parent = nullptr);

    // The view that zooms (a subview of the content).
    void setZoomView(QWidget* view);
    QWidget* zoomView() const { return m_zoomView; }
    // The zoomed view's frame at scale 1 (taken from the view's frame when not set).
    void setZoomBaseFrame(const QRectF& frame);
    QRectF zoomBaseFrame() const { return m_base; }

    void setMinimumZoomScale(double s) { m_min = s; }
    double minimumZoomScale() const { return m_min; }
    void setMaximumZoomScale(double s) { m_max = s; }
    double maximumZoomScale() const { return m_max; }
    double zoomScale() const { return m_scale; }
    // Clamped to the limits.
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that `rect` (in the zoomed view's scale-1 coordinates) fills the bounds.
    void zoomToRect(const QRectF& rect, bool animated);
    // Called after every change of the scale (the browser re-centres its picture here).
    void setDidZoom(std::function<void()> f) { m_didZoom = std::move(f); }

protected:
    // At scale 1 (or below) drags and taps go on to the scroll view around this one (the pager).
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool passesTouches() const { return m_scale <= 1.0 + 1e-9; }
    void applyScale(double scale, const QPointF& focus);
    QPointer<QWidget> m_zoomView;
    QRectF m_base;
    bool m_hasBase = false;
    double m_min = 1, m_max = 1, m_scale = 1;
    std::function<void()> m_didZoom;
};
