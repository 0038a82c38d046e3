/*
 * Draws a pixmap into a widget under a content mode, with an optional background, rounded clip and
 * border. Both setImage and setImageWithURL move a request counter on; a load remembers the value
 * it started with, and its answer is dropped when the two no longer match. The loader and the name
 * resolver are shared by all views. Layout is worked out in points, not pixels.
 */
#include "platform/ui/views/ImageView.h"


#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace platform {

namespace {
ImageLoading* g_loader = nullptr;
std::function<QPixmap(const QString&)>& resolver() {
    static std::function<QPixmap(const QString&)> r;
    return r;
}

// Pixels over the device pixel ratio: 200x100 pixels at ratio 2 measure 100x50 points. A null
// pixmap gives an invalid size, which isEmpty() catches.
QSizeF pointSize(const QPixmap& pm) { return pm.isNull() ? QSizeF() : QSizeF(pm.size()) / pm.devicePixelRatio(); }
} // namespace

void ImageLoading::setShared(ImageLoading* loader) { g_loader = loader; }
ImageLoading* ImageLoading::shared() { return g_loader; }

QPixmap ImageView::namedImage(const QString& name) {
    if (resolver()) return resolver()(name);
    return imageNamed(name);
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
    // Must follow setImage, which clears the address and moves m_request on. Without a loader the
    // placeholder stays, yet imageURL() still reports the address.
    m_url = url;
    ImageLoading* loader = ImageLoading::shared();
    if (!loader || !url.isValid() || url.isEmpty()) return;
    const quint64 request = m_request;
    QPointer<ImageView> self(this);
    loader->load(url, [self, request](QPixmap pm) {
        // If the view is at request 5 and a second call makes it 6, the first answer still carries
        // 5 and is dropped. A null pixmap leaves the placeholder up.
        if (!self || self->m_request != request || pm.isNull()) return;
        const QUrl url = self->m_url;
        // Written directly, since setImage would clear the address and count as a new request.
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
            // A 200x100 image in a 100x100 view gives sx 0.5 and sy 1: fit takes 0.5 and draws
            // 100x50, fill takes 1 and draws 200x100, 50 points over on each side.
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
        // Fill can overflow the bounds, so it is clipped even when m_clips is off. With a radius
        // the rounded clip already does this, and setClipRect would replace it with a square one.
        if (m_mode == ContentMode::ScaleAspectFill && m_radius <= 0) p.setClipRect(bounds);
        p.drawPixmap(target, img, QRectF(img.rect()));
    }
    if (m_borderWidth > 0) {
        // The border goes on last and unclipped, over the image's edge.
        p.setClipping(false);
        paintRoundedBackground(p, bounds, Color::clear(), m_radius, m_borderWidth, m_borderColor);
    }
}

} // namespace platform
