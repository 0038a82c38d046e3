#include "platform/ui/views/ImageView.h"

#include "platform/foundation/Paths.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSvgRenderer>
#include <cmath>

namespace platform {

namespace {
ImageLoading* g_loader = nullptr;
std::function<QPixmap(const QString&)>& resolver() {
    static std::function<QPixmap(const QString&)> r;
    return r;
}

QPixmap loadSvg(const QString& file) {
    QSvgRenderer svg(file);
    if (!svg.isValid()) return {};
    QSize size = svg.defaultSize();
    if (size.isEmpty()) return {};
    const double dpr = 3.0;
    QImage img(size * dpr, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    p.end();
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// Resource images: the sharpest of name@3x.png, name@2x.png, name.png, then name.svg; names
// may carry their own extension. Names never leave the images folder.
QPixmap defaultResolve(const QString& rawName) {
    QString name = rawName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1String("..")) || name.startsWith(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return {};
    static QHash<QString, QPixmap> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;
    QPixmap pm;
    const QString base = paths::resource(QStringLiteral("images/") + name);
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        pm.load(base);
    } else if (suffix == QLatin1String("svg")) {
        pm = loadSvg(base);
    } else {
        const std::pair<const char*, double> variants[] = {{"@3x.png", 3}, {"@2x.png", 2}, {".png", 1}, {".jpg", 1}};
        for (auto& [ext, dpr] : variants) {
            if (QFileInfo::exists(base + QLatin1String(ext)) && pm.load(base + QLatin1String(ext))) {
                pm.setDevicePixelRatio(dpr);
                break;
            }
        }
        if (pm.isNull() && QFileInfo::exists(base + QStringLiteral(".svg"))) pm = loadSvg(base + QStringLiteral(".svg"));
    }
    if (cache.size() > 512) cache.clear();
    cache.insert(name, pm);
    return pm;
}

QSizeF pointSize(const QPixmap& pm) { return pm.isNull() ? QSizeF() : QSizeF(pm.size()) / pm.devicePixelRatio(); }
} // namespace

void ImageLoading::setShared(ImageLoading* loader) { g_loader = loader; }
ImageLoading* ImageLoading::shared() { return g_loader; }

QPixmap imageNamed(const QString& name) {
    if (resolver()) return resolver()(name);
    return defaultResolve(name);
}

void ImageView::setNamedImageResolver(std::function<QPixmap(const QString&)> r) { resolver() = std::move(r); }

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

ImageView::ImageView(const QPixmap& image, QWidget* parent) : QWidget(parent) {
    setImage(image);
    QSizeF s = pointSize(image);
    if (!s.isEmpty()) resize(s.toSize());
}

void ImageView::setImage(const QPixmap& image) {
    m_image = image;
    m_url.clear();
    ++m_request;   // an image set by hand wins over a load still under way
    update();
    emit imageChanged();
}

void ImageView::setImageWithURL(const QUrl& url, const QPixmap& placeholder) {
    setImage(placeholder);
    m_url = url;
    ImageLoading* loader = ImageLoading::shared();
    if (!loader || !url.isValid() || url.isEmpty()) return;
    const quint64 request = m_request;
    QPointer<ImageView> self(this);
    loader->load(url, [self, request](QPixmap pm) {
        if (!self || self->m_request != request || pm.isNull()) return;
        const QUrl url = self->m_url;
        self->m_image = pm;
        self->m_url = url;
        self->update();
        emit self->imageChanged();
    });
}

void ImageView::sizeToFit() {
    QSizeF s = pointSize(m_image);
    resize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QSize ImageView::sizeHint() const {
    QSizeF s = pointSize(m_image);
    return s.isEmpty() ? QSize(0, 0) : s.toSize();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, m_radius, m_radius);
        p.setClipPath(clip);
    } else if (m_clips) {
        p.setClipRect(bounds);
    }
    if (m_background.alpha() > 0) p.fillRect(bounds, m_background);
    const QPixmap& img = (m_highlighted && !m_highlightedImage.isNull()) ? m_highlightedImage : m_image;
    if (!img.isNull() && !bounds.isEmpty()) {
        const QSizeF is = pointSize(img);
        QRectF target;
        switch (m_mode) {
        case ContentMode::ScaleToFill: target = bounds; break;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            const double sx = bounds.width() / is.width(), sy = bounds.height() / is.height();
            const double s = m_mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            QSizeF ts = is * s;
            target = QRectF(bounds.center() - QPointF(ts.width() / 2, ts.height() / 2), ts);
            break;
        }
        case ContentMode::Center:
            target = QRectF(bounds.center() - QPointF(is.width() / 2, is.height() / 2), is);
            break;
        case ContentMode::Top: target = QRectF((bounds.width() - is.width()) / 2, 0, is.width(), is.height()); break;
        case ContentMode::Bottom:
            target = QRectF((bounds.width() - is.width()) / 2, bounds.height() - is.height(), is.width(), is.height());
            break;
        case ContentMode::Left: target = QRectF(0, (bounds.height() - is.height()) / 2, is.width(), is.height()); break;
        case ContentMode::Right:
            target = QRectF(bounds.width() - is.width(), (bounds.height() - is.height()) / 2, is.width(), is.height());
            break;
        }
        if (m_mode == ContentMode::ScaleAspectFill && m_radius <= 0) p.setClipRect(bounds);
        p.drawPixmap(target, img, QRectF(img.rect()));
    }
    if (m_borderWidth > 0) {
        p.setClipping(false);
        paintRoundedBackground(p, bounds, Color::clear(), m_radius, m_borderWidth, m_borderColor);
    }
}

} // namespace platform
