#include "ui/controls/ProgressViews.h"

#include "platform/foundation/CFormat.h"

#include <QConicalGradient>
#include <QDataStream>
#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

// ---- CircularProgressView ---------------------------------------------------------------------

CircularProgressView::Appearance::Appearance() {
    font = QFont();
    font.setPointSizeF(10);
    shadowTopStartGradientColor = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.5f);
    shadowTopEndGradientColor = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.0f);
    shadowBottomStartGradientColor = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.5f);
    shadowBottomEndGradientColor = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.0f);
}

CircularProgressView::Appearance& CircularProgressView::appearance() {
    static Appearance a;
    return a;
}

CircularProgressView::CircularProgressView(QWidget* parent) : CircularProgressView(QRectF(0, 0, 44, 44), parent) {}

CircularProgressView::CircularProgressView(const QRectF& frame, QWidget* parent) : QWidget(parent), m_a(appearance()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(frame.toRect());
}

void CircularProgressView::setProgress(double p) {
    m_a.progress = qBound(0.0, p, 1.0);
    update();
}

void CircularProgressView::setThicknessRatio(double r) {
    m_a.thicknessRatio = qBound(0.0, r, 1.0);
    update();
}

QString CircularProgressView::progressText() const {
    if (!m_a.showText || !m_a.textColor.isValid()) return {};
    return platform::cformat("%.0f", m_a.progress * 100);
}

QPainterPath CircularProgressView::progressPath(const QSizeF& size) const {
    const double W = size.width(), H = size.height();
    const double r = std::min(W, H) / 2;
    const QPointF c(W / 2, H / 2);
    const double t = r * m_a.thicknessRatio;
    const double a = m_a.progress * 360 - 90;   // degrees, clockwise from the x axis on screen
    // Screen angles run clockwise (y down); QPainterPath::arcTo counts counter-clockwise.
    auto pointAt = [&](double radius, double deg) {
        const double rad = qDegreesToRadians(deg);
        return QPointF(c.x() + radius * std::cos(rad), c.y() + radius * std::sin(rad));
    };
    QPainterPath path;
    path.moveTo(pointAt(r, -90));
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 90, -(a + 90));
    if (m_a.roundedHead) {
        const QPointF hc = pointAt(r - t / 2, a);
        path.arcTo(QRectF(hc.x() - t / 2, hc.y() - t / 2, t, t), -a, -180);
    } else {
        path.lineTo(pointAt(r - t, a));
    }
    path.arcTo(QRectF(c.x() - (r - t), c.y() - (r - t), 2 * (r - t), 2 * (r - t)), -a, a + 90);
    if (m_a.roundedHead) {
        const QPointF tc(W / 2, H / 2 - (r - t / 2));
        path.arcTo(QRectF(tc.x() - t / 2, tc.y() - t / 2, t, t), -90, -180);
    }
    path.closeSubpath();
    return path;
}

namespace {

// The ring is drawn in layers, each a single fill, in this order (the text between the shadow and
// the progress).
enum RingLayer { InnerBackground, OuterBackground, Shadow, Progress, kRingLayers };

// Pictures of rings drawn lately, by everything their drawing reads: a screen that shows the same
// ring again (the week report's full ring, a gauge at the same reading) blits them instead of
// filling its gradients again. Each layer is a picture of its own, blitted in the drawing's order:
// a single fill drawn onto a clear picture and that picture blended onto the view give the view the
// same pixels as the fill drawn onto the view. A few rings are kept; the oldest go first.
struct RingPicture {
    QByteArray key;
    QRect box;                    // where the pictures stand in the view
    QImage layers[kRingLayers];   // null: the layer draws nothing
};

// The columns the ring covers, in whole points: a view wider than its ring (the week report's ring
// spans the screen's width) keeps pictures of the ring's columns alone. Whole points, and only
// across: each layer then falls on the same pixels as when drawn onto the view (a vertical gradient
// moved up or down rounds its colours a step differently).
QRect ringBox(const QSize& size) {
    const double r = std::min(size.width(), size.height()) / 2.0;
    const double cx = size.width() / 2.0;
    const int left = std::max(0, int(std::floor(cx - r)));
    const int right = std::min(size.width(), int(std::ceil(cx + r)));
    return QRect(left, 0, right - left, size.height());
}

QByteArray ringKey(const CircularProgressView::Appearance& a, const QSize& size, qreal dpr) {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    out << size << dpr << a.progress << a.roundedHead << a.showShadow << a.thicknessRatio << a.innerBackgroundColor
        << a.outerBackgroundColor << a.progressFillColor << a.progressTopGradientColor << a.progressBottomGradientColor
        << a.shadowTopStartGradientColor << a.shadowTopEndGradientColor << a.shadowBottomStartGradientColor
        << a.shadowBottomEndGradientColor;
    return key;
}

QList<RingPicture>& ringPictures() {
    static QList<RingPicture> pictures;
    return pictures;
}

} // namespace

void CircularProgressView::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    const qreal dpr = devicePixelRatioF();
    const QByteArray key = ringKey(m_a, size(), dpr);
    QList<RingPicture>& pictures = ringPictures();
    auto found = std::find_if(pictures.begin(), pictures.end(), [&](const RingPicture& r) { return r.key == key; });
    if (found == pictures.end()) {
        RingPicture picture{key, ringBox(size()), {}};
        for (int layer = 0; layer < kRingLayers; ++layer) {
            QImage image(picture.box.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter ip(&image);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.translate(-picture.box.topLeft());
            if (drawLayer(ip, QSizeF(size()), layer)) {
                ip.end();
                picture.layers[layer] = std::move(image);
            }
        }
        constexpr qsizetype kKept = 8;
        if (pictures.size() >= kKept) pictures.removeFirst();
        pictures.append(std::move(picture));
        found = pictures.end() - 1;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int layer = 0; layer < kRingLayers; ++layer) {
        if (layer == Progress) drawText(p, QSizeF(size()));
        if (!found->layers[layer].isNull()) p.drawImage(found->box.topLeft(), found->layers[layer]);
    }
}

void CircularProgressView::drawRing(QPainter& p, const QSizeF& area) const {
    p.setRenderHint(QPainter::Antialiasing);
    for (int layer = 0; layer < kRingLayers; ++layer) {
        if (layer == Progress) drawText(p, area);
        drawLayer(p, area, layer);
    }
}

bool CircularProgressView::drawLayer(QPainter& p, const QSizeF& area, int layer) const {
    const double W = area.width(), H = area.height();
    const double r = std::min(W, H) / 2;
    const QPointF c(W / 2, H / 2);
    const double t = r * m_a.thicknessRatio;
    switch (layer) {
    case InnerBackground:
        if (!m_a.innerBackgroundColor.isValid()) return false;
        p.setPen(Qt::NoPen);
        p.setBrush(m_a.innerBackgroundColor);
        p.drawEllipse(c, r - t, r - t);
        return true;
    case OuterBackground: {
        if (!m_a.outerBackgroundColor.isValid()) return false;
        QPainterPath ring;
        ring.addEllipse(c, r, r);
        ring.addEllipse(c, r - t, r - t);
        p.fillPath(ring, m_a.outerBackgroundColor);
        return true;
    }
    case Shadow: {
        if (!m_a.showShadow || r <= 0) return false;
        QRadialGradient g(c, r);
        const double inner = (r - t) / r;
        g.setColorAt(inner, m_a.shadowTopStartGradientColor);
        g.setColorAt(inner + (1 - inner) * 0.33, m_a.shadowTopEndGradientColor);
        g.setColorAt(inner + (1 - inner) * 0.66, m_a.shadowBottomEndGradientColor);
        g.setColorAt(1, m_a.shadowBottomStartGradientColor);
        QPainterPath ring;
        ring.addEllipse(c, r, r);
        ring.addEllipse(c, r - t, r - t);
        p.fillPath(ring, g);
        return true;
    }
    case Progress: {
        const QPainterPath shape = progressPath(area);
        if (m_a.progressFillColor.isValid()) {
            p.fillPath(shape, m_a.progressFillColor);
        } else if (m_a.progressTopGradientColor.isValid() && m_a.progressBottomGradientColor.isValid()) {
            const double y0 = H >= W ? (H - W) / 2 : 0;
            QLinearGradient g(0, y0, 0, std::min(W, H));
            g.setColorAt(0, m_a.progressTopGradientColor);
            g.setColorAt(1, m_a.progressBottomGradientColor);
            p.fillPath(shape, g);
        } else {
            return false;
        }
        return true;
    }
    default: return false;
    }
}

// The text in the middle, as large as fits inside the ring (drawn on the view itself).
void CircularProgressView::drawText(QPainter& p, const QSizeF& area) const {
    const QString text = progressText();
    const double W = area.width(), H = area.height();
    const double r = std::min(W, H) / 2;
    const double t = r * m_a.thicknessRatio;
    if (text.isEmpty() || r <= t) return;
    QFont f = m_a.font;
    double size = r;
    f.setPointSizeF(size);
    const double maxW = 2 * (r - t) / std::sqrt(2.0);
    while (size > 5 && QFontMetricsF(f).horizontalAdvance(text) > maxW) {
        size -= 0.5;
        f.setPointSizeF(size);
    }
    p.setFont(f);
    p.setPen(m_a.textColor);
    p.drawText(QRectF(0, 0, W, H), Qt::AlignCenter, text);
}

// ---- LineProgressView -------------------------------------------------------------------------

LineProgressView::LineProgressView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

LineProgressView::~LineProgressView() {
    // A running animation dies with the view; nobody is told about a view that is going away.
    if (m_animation) disconnect(m_animation, nullptr, this, nullptr);
}

void LineProgressView::setCompleted(qint32 n, bool animated) {
    if (n == m_completed) return;
    if (animated && m_animationDuration > 0) {
        if (m_animation) m_animation->stop();   // the replaced animation reports its stop
        auto* anim = new QVariantAnimation(this);
        anim->setStartValue(double(m_completed));
        anim->setEndValue(double(n));
        anim->setDuration(int(m_animationDuration * 1000));
        connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_drawnCompleted = qint32(v.toDouble());
            update();
        });
        connect(anim, &QAbstractAnimation::stateChanged, this,
                [this, anim](QAbstractAnimation::State now, QAbstractAnimation::State before) {
                    // Keep the delegate alive through the call, whatever it does to the view.
                    const std::shared_ptr<LineProgressViewDelegate> d = m_delegate;
                    if (now == QAbstractAnimation::Running && before == QAbstractAnimation::Stopped) {
                        if (d) d->LineProgressViewAnimationDidStart(this);
                    } else if (now == QAbstractAnimation::Stopped) {
                        if (m_animation == anim) {
                            m_animation = nullptr;
                            m_drawnCompleted = m_completed;
                            update();
                        }
                        if (d) d->LineProgressViewAnimationDidStop(this);
                    }
                });
        m_animation = anim;
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_drawnCompleted = n;
    }
    m_completed = n;
    update();
}

void LineProgressView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0 + 25);
    auto tick = [&](int i, const QColor& col) {
        const float th = float(m_startAngle + (m_endAngle - m_startAngle) * i / std::max(1, m_total));
        QPen pen(col, 2);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawLine(c, QPointF(c.x() + m_radius * std::cos(th), c.y() + m_radius * std::sin(th)));
    };
    for (int i = 0; i < m_total; ++i) tick(i, m_color);
    const qint32 done = m_animation ? m_drawnCompleted : m_completed;
    for (int i = 0; i < done; ++i) tick(i, m_completedColor);
    // Hide the inner part of the ticks.
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    p.drawEllipse(c, m_innerRadius, m_innerRadius);
}

// ---- KQCircleProgressView ---------------------------------------------------------------------

KQCircleProgressView::KQCircleProgressView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void KQCircleProgressView::setKd(float kd) {
    m_kd = std::min(kd, 20.0f);
    update();
}

void KQCircleProgressView::setZ(float z) {
    m_z = z;
    double s = double(z) + 0.001;
    if (double(z) > m_strokeEnd) {
        if (s > 0.999) s = 1;
    } else if (s < 0) {
        s = 0.001;
    }
    m_strokeEnd = s;
    update();
}

void KQCircleProgressView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double R = 83;
    const QRectF box(c.x() - R, c.y() - R, 2 * R, 2 * R);
    // A 270-degree ring open at the bottom: from 225 degrees (lower left) clockwise to -45.
    QPen bg(QColor(42, 155, 135), m_kd, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(bg);
    p.drawArc(box, 225 * 16, -270 * 16);
    QConicalGradient g(c, 225);
    g.setColorAt(0, QColor(0, 255, 0));
    g.setColorAt(0.5, QColor(255, 255, 0));
    g.setColorAt(1, QColor(255, 0, 0));
    QPen top(QBrush(g), 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(top);
    p.drawArc(box, 225 * 16, int(-270 * 16 * qBound(0.0, m_strokeEnd, 1.0)));
}
