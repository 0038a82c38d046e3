/*
 * Shows a picture under a square and hands back the part inside it. The state is a scale and an
 * origin relative to the square: fit sets them, dragging and zooming change them and then clamp,
 * and painting and cropping read the same pair, so the cut matches what is seen. Both buttons end
 * in finish, which gives the result out once and schedules the view's deletion.
 */
#include "account/AvatarCropView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr double kBarHeight = 64;
} // namespace

AvatarCropView* AvatarCropView::present(const QImage& picture, QWidget* host, Completion done) {
    auto* view = new AvatarCropView(picture, host, std::move(done));
    view->setGeometry(host ? host->rect() : QRect(0, 0, 375, 667));
    // A hidden widget gets its resize event only when shown, so the scale is worked out here to be
    // right before that.
    view->fit();
    view->QWidget::show();
    view->raise();
    return view;
}

AvatarCropView::AvatarCropView(const QImage& picture, QWidget* host, Completion done)
    : QWidget(host), m_picture(picture), m_done(std::move(done)) {
    setObjectName(QStringLiteral("avatarCropView"));
    // paintEvent fills the whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto button = [this](const QString& title, const char* name) {
        auto* b = new QPushButton(title, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 17px; border: none; background: transparent; }"));
        return b;
    };
    m_cancel = button(QStringLiteral("取消"), "avatarCropCancel");
    m_choose = button(QStringLiteral("选取"), "avatarCropChoose");
    connect(m_cancel, &QPushButton::clicked, this, &AvatarCropView::cancel);
    connect(m_choose, &QPushButton::clicked, this, &AvatarCropView::choose);
}

QRectF AvatarCropView::cropSquare() const {
    // At least 1, so that the scale derived from it stays above zero; zoomBy divides by that
    // scale.
    const double side = std::max(1, width());
    return QRectF(0, std::max(0.0, (height() - side) / 2.0), side, side);
}

void AvatarCropView::fit() {
    if (m_picture.isNull()) return;
    const double side = cropSquare().width();
    // The shorter edge just fills the square. A 3000 by 2000 picture with side 375 gets scale
    // 0.1875, is drawn 562.5 by 375 and starts at (-93.75, 0).
    m_minScale = side / std::min(m_picture.width(), m_picture.height());
    m_scale = m_minScale;
    m_origin = QPointF((side - m_picture.width() * m_scale) / 2.0, (side - m_picture.height() * m_scale) / 2.0);
    update();
}

void AvatarCropView::clamp() {
    const double side = cropSquare().width();
    const double w = m_picture.width() * m_scale, h = m_picture.height() * m_scale;
    // Neither edge may come inside the square: drawn 562.5 wide over a side of 375, x stays
    // between -187.5 and 0.
    m_origin.setX(std::clamp(m_origin.x(), side - w, 0.0));
    m_origin.setY(std::clamp(m_origin.y(), side - h, 0.0));
}

void AvatarCropView::dragBy(QPointF by) {
    m_origin += by;
    clamp();
    update();
}

void AvatarCropView::zoomBy(double factor) {
    // Written as a negation so that NaN is turned away as well as zero and negative factors.
    if (!(factor > 0) || m_picture.isNull()) return;
    const double side = cropSquare().width();
    const QPointF centre(side / 2.0, side / 2.0);
    // From the fitted size up to four times it. With x at -93.75 and a side of 375, doubling gives
    // 187.5 - 281.25 * 2 = -375.
    const double next = std::clamp(m_scale * factor, m_minScale, m_minScale * 4);
    // Zoomed about the square's centre.
    m_origin = centre - (centre - m_origin) * (next / m_scale);
    m_scale = next;
    clamp();
    update();
}

QImage AvatarCropView::cropped(const QImage& picture, double scale, QPointF origin, double side) {
    if (picture.isNull() || !(scale > 0) || !(side > 0)) return QImage();
    // Undoes the drawing: origin x -93.75 at scale 0.1875 is picture column 500, and side 375
    // covers 2000 pixels. The cut therefore keeps the picture's own resolution.
    const QRectF source(-origin.x() / scale, -origin.y() / scale, side / scale, side / scale);
    // Rounding outwards can reach a pixel past the picture, hence the intersection; the shorter
    // edge then keeps the result square.
    QRect r = source.toAlignedRect().intersected(picture.rect());
    const int edge = std::min(r.width(), r.height());
    if (edge <= 0) return QImage();
    r.setSize(QSize(edge, edge));
    return picture.copy(r);
}

void AvatarCropView::choose() {
    const QImage square = cropped(m_picture, m_scale, m_origin, cropSquare().width());
    finish(square.isNull() ? std::nullopt : std::optional<QImage>(square));
}

void AvatarCropView::cancel() { finish(std::nullopt); }

void AvatarCropView::finish(std::optional<QImage> result) {
    // Emptied before the call, so a second finish has no completion left to run.
    Completion done = std::exchange(m_done, nullptr);
    hide();
    // A button's click can lead here, so deletion waits for the event loop instead of destroying
    // the sender during its own signal.
    deleteLater();
    if (done) done(std::move(result));
}

void AvatarCropView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRectF square = cropSquare();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(square.topLeft() + m_origin, QSizeF(m_picture.width() * m_scale, m_picture.height() * m_scale)), m_picture);
    // Outside the square the picture is dimmed.
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath inside;
    inside.addRect(square);
    p.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 150));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    // Half a point inwards, so the one point wide line lies wholly inside the square.
    p.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
}

void AvatarCropView::resizeEvent(QResizeEvent*) {
    m_cancel->setGeometry(0, height() - int(kBarHeight), 100, int(kBarHeight));
    m_choose->setGeometry(width() - 100, height() - int(kBarHeight), 100, int(kBarHeight));
    // The smallest scale depends on the width, so a resize starts again from the fitted position
    // and drops earlier drags and zooms.
    fit();
}

void AvatarCropView::mousePressEvent(QMouseEvent* e) { m_lastPress = e->position(); }

void AvatarCropView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton)) return;
    dragBy(e->position() - m_lastPress);
    m_lastPress = e->position();
}

void AvatarCropView::wheelEvent(QWheelEvent* e) {
    // Qt reports 120 for one wheel notch: one notch up zooms by 1.1, two by 1.21, one down by 1 /
    // 1.1.
    const double steps = e->angleDelta().y() / 120.0;
    if (steps != 0) zoomBy(std::pow(1.1, steps));
}
