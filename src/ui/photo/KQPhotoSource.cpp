/*
 * Lets the user pick a picture from the camera or the album, and stores a picture in the image
 * cache under a fresh key. The two steps are not linked here: the caller receives the picture
 * through a callback and passes it on itself when it wants a key.
 */
#include "ui/photo/KQPhotoSource.h"

#include "core/storage/KQImageCache.h"
#include "platform/services/PhotoPicker.h"
#include "platform/ui/screens/AlertController.h"

#include <QBuffer>
#include <QPointer>
#include <QUuid>
#include <QWidget>

namespace KQPhotoSource {

void choose(QWidget* host, std::function<void(const QImage&)> picked) {
    // The sheet is answered after this call has returned, so the host is held weakly and checked
    // again then.
    QPointer<QWidget> view(host);
    platform::AlertController::showActionSheet(QStringLiteral("选择照片源"), QStringLiteral("取消"), QString(),
        {QStringLiteral("相机"), QStringLiteral("相册")}, [view, picked](int index) {
            if (!view || (index != 0 && index != 1)) return;
            const auto source = index == 0 ? platform::PhotoPicker::SourceType::Camera : platform::PhotoPicker::SourceType::PhotoLibrary;
            platform::PhotoPicker::shared().pick(source, view, [picked](std::optional<QImage> image) {
                if (image && !image->isNull() && picked) picked(*image);
            });
        });
}

QByteArray jpegData(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

QString newKey() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

QString storeInCache(const QImage& image) {
    const QString key = newKey() + QStringLiteral(".jpg");
    KQImageCache::sharedImageCache().storeImage(image, jpegData(image), key);
    return key;
}

} // namespace KQPhotoSource
