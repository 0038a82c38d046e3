/*
 * Draws a ring gauge for a fraction of the circle: setProgress stores the fraction and asks for a
 * repaint, and paintEvent draws the shadow ring first so that the progress arc lies over it.
 */
#include "pef/PEFRingGaugeView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

PEFRingGaugeView::PEFRingGaugeView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void PEFRingGaugeView::setProgress(double progress) {
    // Needed before the clamp, which would let NaN through.
    if (std::isnan(progress)) progress = 0;
    m_progress = std::clamp(progress, 0.0, 1.0);
    update();
}

void PEFRingGaugeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double thickness = std::max(1.0, side * m_thickness);
    // A pen is centred on its path, so the ring is inset by half the thickness to stay inside the
    // widget: a 98 square with ratio 0.1 gives a 9.8 pen and an 88.2 ring starting at 4.9.
    const QRectF ring(thickness / 2 + (width() - side) / 2, thickness / 2 + (height() - side) / 2,
                      side - thickness, side - thickness);
    if (m_showShadow) {
        QLinearGradient g(ring.topLeft(), ring.bottomLeft());
        g.setColorAt(0, m_shadowTopStart);
        g.setColorAt(0.5, m_shadowTopEnd);
        // Two stops this close make a hard colour edge at mid-height.
        g.setColorAt(0.5001, m_shadowBottomStart);
        g.setColorAt(1, m_shadowBottomEnd);
        p.setPen(QPen(QBrush(g), thickness, Qt::SolidLine, Qt::FlatCap));
        p.drawEllipse(ring);
    }
    if (m_progress <= 0) return;
    QLinearGradient g(ring.topLeft(), ring.bottomLeft());
    g.setColorAt(0, m_progressTop);
    g.setColorAt(1, m_progressBottom);
    p.setPen(QPen(QBrush(g), thickness, Qt::SolidLine, m_roundedHead ? Qt::RoundCap : Qt::FlatCap));
    // Qt angles: 1/16 degree, counter-clockwise from 3 o'clock; start at 12, run clockwise.
    const int span = -int(std::lround(m_progress * 360.0 * 16.0));
    if (m_progress >= 1.0) p.drawEllipse(ring);
    else p.drawArc(ring, 90 * 16, span);
}
