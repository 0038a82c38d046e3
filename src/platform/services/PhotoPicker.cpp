#include "platform/services/PhotoPicker.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Camera.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

namespace platform {

namespace {
PhotoPicker* g_picker = nullptr;
} // namespace

bool PhotoPicker::isSourceTypeAvailable(SourceType type) const {
    return type == SourceType::PhotoLibrary || Camera::isAvailable();
}

PhotoPicker& PhotoPicker::shared() {
    static DesktopPhotoPicker desktop;
    return g_picker ? *g_picker : desktop;
}

void PhotoPicker::setShared(PhotoPicker* picker) { g_picker = picker; }

QString DesktopPhotoPicker::imageFileFilter() {
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

void DesktopPhotoPicker::pick(SourceType type, QWidget* parent, Completion done) {
    if (type == SourceType::Camera) {
        Camera::captureImage(parent, std::move(done));
        return;
    }
    auto* dialog = new QFileDialog(parent, QString(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   imageFileFilter());
    dialog->setObjectName(QStringLiteral("photoLibraryDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto finished = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, finished](const QString& file) {
        *finished = true;
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        // An unreadable file is a cancelled pick, not a crash.
        if (done) done(image.isNull() ? std::nullopt : std::optional<QImage>(image));
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done, finished] {
        if (*finished) return;
        *finished = true;
        if (done) done(std::nullopt);
    });
    dialog->open();
}

namespace PhotoAlbum {

QString directory() { return QDir(paths::home()).filePath(QStringLiteral("Pictures")); }

void saveImage(const QImage& image, std::function<void(bool, const QString&)> done) {
    const QString dir = directory();
    dispatch::async_background([image, dir, done] {
        bool ok = false;
        QString path;
        if (!image.isNull() && QDir().mkpath(dir)) {
            const bool alpha = image.hasAlphaChannel();
            const QString base = QStringLiteral("IMG_") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"));
            const QString ext = alpha ? QStringLiteral(".png") : QStringLiteral(".jpg");
            path = QDir(dir).filePath(base + ext);
            for (int i = 1; QFileInfo::exists(path); ++i) path = QDir(dir).filePath(QStringLiteral("%1_%2%3").arg(base).arg(i).arg(ext));
            ok = image.save(path, alpha ? "PNG" : "JPG", 92);
        }
        dispatch::async_main([done, ok, path] {
            if (done) done(ok, ok ? path : QString());
        });
    });
}

} // namespace PhotoAlbum

} // namespace platform
