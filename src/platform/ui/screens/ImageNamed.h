#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace platform {

// An image of the app's resources by name, as screens name them ("navigationBack"):
// resources/images/<name>@2x.png, <name>.png, <name>@3x.png, <name>.svg, <name>.jpg (or the name
// itself when it has an extension). Cached. A missing or unreadable image gives a null pixmap.
QPixmap imageNamed(const QString& name);
QIcon iconNamed(const QString& name);
// The file an image name stands for, looked for as imageNamed() looks; empty when there is none.
QString imageFileNamed(const QString& name);
// The same image drawn for a place of `size` points that it covers (aspect ratio kept, the larger
// side overflowing) on a screen of `deviceRatio` pixels per point: an SVG is rendered at that size
// and a larger raster image is read scaled down, so a full-screen picture costs what the screen
// shows. Not cached. The pixmap's size in points covers `size`.
QPixmap imageNamedCovering(const QString& name, const QSize& size, qreal deviceRatio);
// A full-screen picture drawn covering a place (aspect ratio kept, centred, the overflow cut): a
// drawing (SVG) is rendered straight onto the painter each time and keeps no pixels; a raster
// picture is read once at the size shown (imageNamedCovering) and kept for that size.
class CoveringImage {
public:
    explicit CoveringImage(const QString& name);
    ~CoveringImage();
    CoveringImage(const CoveringImage&) = delete;
    CoveringImage& operator=(const CoveringImage&) = delete;
    // False (nothing drawn) when there is no such image or it cannot be read.
    bool draw(QPainter& painter, const QRect& target);

private:
    QString m_name;
    bool m_looked = false;
    std::unique_ptr<QSvgRenderer> m_drawing;
    QPixmap m_pixels;
    QSize m_pixelsFor;
    qreal m_pixelsRatio = 0;
};

// Tests: forget cached images (after the resource folder changed).
void clearImageCache();

} // namespace platform
