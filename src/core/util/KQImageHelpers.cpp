#include "core/util/KQImageHelpers.h"

#include "core/util/KQDateHelper.h"
#include "platform/foundation/Paths.h"

#include <QBuffer>
#include <QPainter>

#include <cmath>

namespace KQUtils {

// ---- Images -----------------------------------------------------------------------------------------

namespace {

QByteArray jpegData(const QImage& image, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        return {};
    return data;
}

// Drawn at `limit` points wide at most, one pixel per point.
QByteArray scaled(const QImage& image, double limit, int quality) {
    if (image.isNull())
        return {};
    const QSizeF points = image.deviceIndependentSize();
    QSizeF target = points;
    if (points.width() > limit)
        target = QSizeF(limit, points.height() * limit / points.width());
    const QSize pixels(std::max(1, int(std::ceil(target.width() - 1e-6))),
                       std::max(1, int(std::ceil(target.height() - 1e-6))));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(QPointF(0, 0), target), image, QRectF(image.rect()));
    }
    return jpegData(canvas, quality);
}

// The centred square of the bitmap (the shorter side).
QRect centredSquare(const QImage& image) {
    const int w = image.width(), h = image.height();
    if (w > h)
        return QRect((w - h) / 2, 0, h, h);
    return QRect(0, (h - w) / 2, w, w);
}

} // namespace

QByteArray scaleImage(const QImage& image) { return scaled(image, 640, 80); }
QByteArray scaleImage(const QPixmap& image) { return scaleImage(image.toImage()); }
QByteArray scaleThumbnailImage(const QImage& image) { return scaled(image, 200, 100); }
QByteArray scaleThumbnailImage(const QPixmap& image) { return scaleThumbnailImage(image.toImage()); }

QByteArray scaleSpotLightImage(const QImage& image) {
    if (image.isNull())
        return {};
    QImage square = image.copy(centredSquare(image));
    square.setDevicePixelRatio(1);
    return jpegData(square, 100);
}
QByteArray scaleSpotLightImage(const QPixmap& image) { return scaleSpotLightImage(image.toImage()); }

QImage cutCenterImage(const QImage& image, const QSizeF& size) {
    if (image.isNull() || size.width() <= 0 || size.height() <= 0)
        return {};
    const QRect square = centredSquare(image);
    const QSize pixels(std::max(1, int(std::ceil(size.width() - 1e-6))), std::max(1, int(std::ceil(size.height() - 1e-6))));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), size), image, QRectF(square));
    return canvas;
}

QString tempImagePathWithName(const QString& name) {
    return QStringLiteral("%1/%2_%3.jpg").arg(platform::paths::caches(), name, KQDateHelper::getMillTimeNow());
}

} // namespace KQUtils
