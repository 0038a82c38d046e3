/*
 * Turns image names into files under the images folder and those into pixmaps, icons or direct
 * drawing. imageNamed loads at natural size and caches by name, while imageNamedCovering decodes
 * for a given area and caches nothing. CoveringImage keeps its own parsed SVG, or the pixels for
 * the last size it drew, so repeated paints need no new decoding. The lookups first pass the name
 * through safeName, and a name that fails gives an empty result.
 */
#include "platform/ui/screens/ImageNamed.h"

#include "platform/foundation/Paths.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace platform {

namespace {
// Entries stay until clearImageCache; nothing else removes them.
QHash<QString, QPixmap>& cache() {
    static QHash<QString, QPixmap> c;
    return c;
}

// Subfolders such as "icons/back" pass. Two dots in a row are refused anywhere in the name, so
// "a..b" fails as well.
bool safeName(const QString& name) {
    // Names come from code and from server-driven descriptions: keep them inside the images folder.
    return !name.isEmpty() && !name.contains(QLatin1String("..")) && !name.startsWith(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\'));
}

// SVG images are drawn by the SVG renderer itself: reading them through QImageReader would load
// the image-format plugins, which the first screens do not otherwise need.
QImage renderSvg(const QString& path) {
    QSvgRenderer renderer;
    if (!renderer.load(path) || !renderer.isValid())
        return {};
    const QSize size = renderer.defaultSize();
    if (size.isEmpty())
        return {};
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter painter(&img);
    renderer.render(&painter);
    return img;
}

QPixmap load(const QString& path, qreal ratio) {
    QImage img;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        img = renderSvg(path);
    } else {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        img = reader.read();
    }
    if (img.isNull())
        return {};
    // Handed over, not copied: a full-screen picture would otherwise exist twice for a moment.
    QPixmap pm = QPixmap::fromImage(std::move(img));
    // A file of 200 by 100 pixels loaded with ratio 2 is shown at 100 by 50.
    pm.setDevicePixelRatio(ratio);
    return pm;
}

// The files a name without an extension may stand for, in the order they are looked for.
struct ImageCandidate {
    const char* suffix;
    qreal ratio;
};
constexpr ImageCandidate kImageCandidates[] = {
    {"@2x.png", 2.0}, {".png", 1.0}, {"@3x.png", 3.0}, {".svg", 1.0}, {".jpg", 1.0}, {"@2x.jpg", 2.0},
};

// The first existing file an image name stands for; empty when there is none.
QString resolveImageFile(const QString& name) {
    const QString base = paths::resource(QStringLiteral("images/") + name);
    if (!QFileInfo(name).suffix().isEmpty() && QFileInfo::exists(base))
        return base;
    for (const auto& c : kImageCandidates) {
        const QString path = base + QLatin1String(c.suffix);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}
} // namespace

// Unlike resolveImageFile, this goes on to the next candidate when a file exists but cannot be
// decoded.
QPixmap imageNamed(const QString& name) {
    if (!safeName(name))
        return {};
    auto it = cache().constFind(name);
    if (it != cache().constEnd())
        return *it;
    const QString base = paths::resource(QStringLiteral("images/") + name);
    QPixmap result;
    if (!QFileInfo(name).suffix().isEmpty() && QFileInfo::exists(base)) {
        result = load(base, name.contains(QLatin1String("@3x")) ? 3.0 : name.contains(QLatin1String("@2x")) ? 2.0 : 1.0);
    }
    if (result.isNull()) {
        for (const auto& c : kImageCandidates) {
            const QString path = base + QLatin1String(c.suffix);
            if (QFileInfo::exists(path)) {
                result = load(path, c.ratio);
                if (!result.isNull())
                    break;
            }
        }
    }
    // Failures are stored too, so a missing image is not looked for on disk again until the cache
    // is cleared.
    cache().insert(name, result);
    return result;
}

// The result keeps the picture's proportions and is not cropped, so it may be larger than the size
// asked for in one direction. For 100 by 50 at ratio 2, pixels is 200 by 100, and an 800 by 600
// picture is read at 200 by 150.
QPixmap imageNamedCovering(const QString& name, const QSize& size, qreal deviceRatio) {
    if (!safeName(name) || size.isEmpty() || deviceRatio <= 0)
        return {};
    const QString path = resolveImageFile(name);
    if (path.isEmpty())
        return {};
    const QSize pixels = (QSizeF(size) * deviceRatio).toSize();
    QImage img;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer;
        if (!renderer.load(path) || !renderer.isValid() || renderer.defaultSize().isEmpty())
            return {};
        img = QImage(renderer.defaultSize().scaled(pixels, Qt::KeepAspectRatioByExpanding),
                     QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        renderer.render(&painter);
    } else {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize natural = reader.size();
        // A picture that fits within the pixel size both ways is read as it is. For a larger one
        // the reader is given the target size, so no full-size copy is kept.
        if (natural.isValid() && (natural.width() > pixels.width() || natural.height() > pixels.height()))
            reader.setScaledSize(natural.scaled(pixels, Qt::KeepAspectRatioByExpanding));
        img = reader.read();
    }
    if (img.isNull())
        return {};
    QPixmap pm = QPixmap::fromImage(std::move(img));
    pm.setDevicePixelRatio(deviceRatio);
    return pm;
}

CoveringImage::CoveringImage(const QString& name) : m_name(name) {}

CoveringImage::~CoveringImage() = default;

bool CoveringImage::draw(QPainter& painter, const QRect& target) {
    if (target.isEmpty() || !safeName(m_name))
        return false;
    if (!m_looked) {
        // Set whatever the outcome, so the search for a drawing happens once per object. Raster
        // images then take the branch with m_pixels on each call.
        m_looked = true;
        const QString path = resolveImageFile(m_name);
        if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            auto renderer = std::make_unique<QSvgRenderer>();
            if (renderer->load(path) && renderer->isValid() && !renderer->defaultSize().isEmpty())
                m_drawing = std::move(renderer);
        }
    }
    QSizeF natural;
    if (m_drawing) {
        natural = m_drawing->defaultSize();
    } else {
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // Decoded again only when the target's size or the device's ratio changes. A failed decode
        // is remembered in the same way and returns false without a new try.
        if (m_pixelsFor != target.size() || m_pixelsRatio != ratio) {
            m_pixels = imageNamedCovering(m_name, target.size(), ratio);
            m_pixelsFor = target.size();
            m_pixelsRatio = ratio;
        }
        if (m_pixels.isNull())
            return false;
        natural = m_pixels.deviceIndependentSize();
    }
    // Scaled to cover the target and centred. A natural size of 200 by 100 in a target of 100 by
    // 100 stays 200 by 100 and starts 50 to the left, so the clip cuts 50 from each side.
    const QSizeF covered = natural.scaled(QSizeF(target.size()), Qt::KeepAspectRatioByExpanding);
    const QRectF place(QPointF(target.x() + (target.width() - covered.width()) / 2,
                               target.y() + (target.height() - covered.height()) / 2),
                       covered);
    painter.save();
    // Intersecting keeps the clip the caller had already set.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_drawing)
        m_drawing->render(&painter, place);
    else
        painter.drawPixmap(place, m_pixels, QRectF(QPointF(0, 0), QSizeF(m_pixels.size())));
    painter.restore();
    return true;
}

QString imageFileNamed(const QString& name) { return safeName(name) ? resolveImageFile(name) : QString(); }

QIcon iconNamed(const QString& name) {
    const QPixmap pm = imageNamed(name);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

// Pixmaps already handed out stay valid, since QPixmap shares its data. Names that failed before
// are looked for again.
void clearImageCache() { cache().clear(); }

} // namespace platform
