/*
 * Gives plain QWidgets colours, fonts, frames, backgrounds, opacity and stacking through free
 * functions, and adds one widget that paints itself. The helpers keep no state of their own: what
 * they set lives in the widget as geometry, palette, a dynamic property or a graphics effect, and
 * the getters read it back from there. Background calls branch on RoundedView, which holds its own
 * colour and draws it through paintRoundedBackground.
 */
#include "platform/ui/views/View.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <cmath>

namespace platform {

QColor Color::rgb(int r, int g, int b, double a) {
    // Out-of-range channels are clamped, not wrapped; an alpha of 0.5 gives 127.5, which rounds to
    // 128.
    return QColor(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255), qBound(0, int(std::lround(a * 255)), 255));
}

QColor Color::hex(unsigned v, double a) {
    return rgb(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), a);
}

QColor Color::white(double w, double a) {
    int g = int(std::lround(qBound(0.0, w, 1.0) * 255));
    return rgb(g, g, g, a);
}

QFont Font::system(double size) { return withWeight(size, QFont::Normal); }
QFont Font::boldSystem(double size) { return withWeight(size, QFont::Bold); }
QFont Font::withWeight(double size, QFont::Weight weight) {
    QFont f = QApplication::font();
    // QFont needs a pixel size above zero, so a size of 0.3 becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(weight);
    return f;
}

namespace View {

void setFrame(QWidget* w, const QRectF& r) {
    if (!w) return;
    // The two edges are rounded, not the width: x 10.4 with width 20.4 ends at 30.8, giving 10 to
    // 31, and a neighbour starting at 30.8 also lands on 31.
    const int x0 = int(std::lround(r.x())), y0 = int(std::lround(r.y()));
    const int x1 = int(std::lround(r.x() + r.width())), y1 = int(std::lround(r.y() + r.height()));
    w->setGeometry(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

QRectF frame(const QWidget* w) { return w ? QRectF(w->geometry()) : QRectF(); }
QRectF bounds(const QWidget* w) { return w ? QRectF(QPointF(0, 0), QSizeF(w->size())) : QRectF(); }

void setBackgroundColor(QWidget* w, const QColor& c) {
    if (!w) return;
    if (auto* rv = qobject_cast<RoundedView*>(w)) { rv->setBackgroundColor(c); return; }
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(c.isValid() && c.alpha() > 0);
    // Kept so that backgroundColor() returns exactly what was set; a widget without it reads as
    // clear.
    w->setProperty("_kst_bg", c);
    w->update();
}

QColor backgroundColor(const QWidget* w) {
    if (!w) return {};
    if (auto* rv = qobject_cast<const RoundedView*>(w)) return rv->backgroundColor();
    QVariant v = w->property("_kst_bg");
    return v.isValid() ? v.value<QColor>() : Color::clear();
}

void setAlpha(QWidget* w, double a) {
    if (!w) return;
    a = qBound(0.0, a, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (a >= 1.0) {
        // Passing null makes Qt delete the installed effect, and alpha() then reports 1.0.
        if (effect) w->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(effect);
    }
    effect->setOpacity(a);
}

double alpha(const QWidget* w) {
    if (!w) return 0;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void setHidden(QWidget* w, bool hidden) { if (w) w->setVisible(!hidden); }

void addSubview(QWidget* parent, QWidget* child) {
    if (!parent || !child) return;
    // Changing the parent hides a widget, so show() has to come after it.
    if (child->parentWidget() != parent) child->setParent(parent);
    child->raise();
    child->show();
}

void removeFromSuperview(QWidget* w) {
    if (!w) return;
    // Disappears at once, while the object lives on until the event loop deletes it.
    w->hide();
    w->deleteLater();
}

void bringSubviewToFront(QWidget* child) { if (child) child->raise(); }
void sendSubviewToBack(QWidget* child) { if (child) child->lower(); }

} // namespace View

void paintRoundedBackground(QPainter& p, const QRectF& rect, const QColor& fill, double radius,
                            double borderWidth, const QColor& borderColor) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, radius > 0 || borderWidth > 0);
    // The pen is centred on the outline, so the shape shrinks by half the border to keep the
    // stroke inside. With border 2 and radius 8 the path has radius 7 and the outer edge 8.
    const double half = borderWidth > 0 ? borderWidth / 2 : 0;
    QRectF r = rect.adjusted(half, half, -half, -half);
    p.setPen(borderWidth > 0 && borderColor.alpha() > 0 ? QPen(borderColor, borderWidth) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() && fill.alpha() > 0 ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (radius > 0) p.drawRoundedRect(r, std::max(0.0, radius - half), std::max(0.0, radius - half));
    else p.drawRect(r);
    p.restore();
}

RoundedView::RoundedView(QWidget* parent) : QWidget(parent) {}

void RoundedView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintRoundedBackground(p, rect(), m_background, m_radius, m_borderWidth, m_borderColor);
}

void RoundedView::setMasksToBounds(bool on) {
    m_masks = on;
    updateMask();
}

void RoundedView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The mask is a fixed region in widget coordinates, so a new size needs a new one.
    if (m_masks) updateMask();
}

void RoundedView::updateMask() {
    if (!m_masks || m_radius <= 0) { clearMask(); return; }
    QPainterPath path;
    path.addRoundedRect(rect(), m_radius, m_radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

} // namespace platform
