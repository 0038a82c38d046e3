#pragma once
// Image helpers of KQUtils: scaling and squaring for uploads, thumbnails and the system search,
// and the caches path of a temporary image. They may run on any thread.
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QString>

namespace KQUtils {

// ---- Images -------------------------------------------------------------------------------------
// Sizes are in points (an image's pixels divided by its device pixel ratio). A null image gives
// empty data or a null image.

// At most 640 points wide (proportional height), drawn at one pixel per point, as JPEG quality 0.8.
QByteArray scaleImage(const QImage& image);
QByteArray scaleImage(const QPixmap& image);
// The same with the limit 200 and quality 1.0.
QByteArray scaleThumbnailImage(const QImage& image);
QByteArray scaleThumbnailImage(const QPixmap& image);
// The centred square of the image (the shorter side), as JPEG quality 1.0.
QByteArray scaleSpotLightImage(const QImage& image);
QByteArray scaleSpotLightImage(const QPixmap& image);
// The centred square of the image, drawn scaled to `size` at one pixel per point.
QImage cutCenterImage(const QImage& image, const QSizeF& size);
// "<caches>/<name>_<milliseconds now>.jpg".
QString tempImagePathWithName(const QString& name);

} // namespace KQUtils
