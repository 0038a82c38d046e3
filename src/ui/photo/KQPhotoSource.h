#pragma once
// Taking a photo for a record: the "选择照片源" sheet ("相机", "相册") that opens the picker, and
// keeping a picked picture in the image cache, under a key of its own, until it is uploaded.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

class QWidget;

namespace KQPhotoSource {

// Shows the sheet; the picker opens over `host` and a picture chosen goes to `picked`. Nothing
// when the sheet is cancelled, the picker brings no picture or `host` went away meanwhile.
void choose(QWidget* host, std::function<void(const QImage&)> picked);
// Full-quality JPEG bytes of a picture.
QByteArray jpegData(const QImage& image);
// A new unique text (an upper-case UUID without braces).
QString newKey();
// Keeps the picture in the image cache (memory and disk) under a new key "<UUID>.jpg" and gives
// the key.
QString storeInCache(const QImage& image);

} // namespace KQPhotoSource
