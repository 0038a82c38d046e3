/*
 * Adds behaviour to existing views, pixmaps, labels and timers through free functions, without
 * subclassing them. State is kept on the widget itself: the shadow style as a dynamic property,
 * the activity indicator as a tagged child. The frame setters read the whole frame, change one
 * value and write it back. Queue and timer functions pass their work on to helpers or to the
 * timer.
 */
#include "ui/categories/UIViewCategories.h"

#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/util/KQViewHelpers.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

namespace UIView {

double x(const QWidget* v) { return platform::View::frame(v).x(); }
double y(const QWidget* v) { return platform::View::frame(v).y(); }
double width(const QWidget* v) { return platform::View::frame(v).width(); }
double height(const QWidget* v) { return platform::View::frame(v).height(); }

void setX(QWidget* v, double x) {
    QRectF f = platform::View::frame(v);
    // moveLeft keeps the size; setLeft would hold the right edge and change the width.
    f.moveLeft(x);
    platform::View::setFrame(v, f);
}
void setY(QWidget* v, double y) {
    QRectF f = platform::View::frame(v);
    f.moveTop(y);
    platform::View::setFrame(v, f);
}
void setWidth(QWidget* v, double w) {
    QRectF f = platform::View::frame(v);
    // The left edge stays: x 10 with width 50 set to 80 moves the right edge from 60 to 90.
    f.setWidth(w);
    platform::View::setFrame(v, f);
}
void setHeight(QWidget* v, double h) {
    QRectF f = platform::View::frame(v);
    f.setHeight(h);
    platform::View::setFrame(v, f);
}

// Name of the dynamic property that holds the style as a map. The map's keys must be spelled the
// same where it is read and where it is written.
static const char* kShadowKey = "kq_shadowStyle";

// Returns the style saved by makeShadowAndCorderWithCornerRadius. A null view gives a default
// ShadowStyle; for a view without a saved style the map is empty, so numbers read as 0 and colours
// as invalid.
ShadowStyle shadowStyle(const QWidget* v) {
    ShadowStyle s;
    if (!v) return s;
    const QVariantMap m = v->property(kShadowKey).toMap();
    s.shadowPath = m.value("shadowPath").toRectF();
    s.shadowColor = m.value("shadowColor").value<QColor>();
    s.shadowRadius = m.value("shadowRadius").toDouble();
    s.cornerRadius = m.value("cornerRadius").toDouble();
    s.borderColor = m.value("borderColor").value<QColor>();
    s.borderWidth = m.value("borderWidth").toDouble();
    s.shadowOpacity = m.value("shadowOpacity").toDouble();
    s.shadowOffset = m.value("shadowOffset").toSizeF();
    return s;
}

void makeShadowAndCorderWithCornerRadius(QWidget* v, double cornerRadius, const QColor& borderColor, double borderWidth,
                                         const QColor& shadowColor, double radius, double opacity, int direction) {
    if (!v) return;
    // The old style matters for the offset: the other fields are overwritten below, but a
    // direction outside 0 to 3 leaves the stored offset in place.
    ShadowStyle s = shadowStyle(v);
    // Records the size at the time of the call; it does not follow later resizing.
    s.shadowPath = QRectF(0, 0, v->width(), v->height());
    s.shadowColor = shadowColor;
    s.shadowRadius = radius;
    s.cornerRadius = cornerRadius;
    s.borderColor = borderColor;
    s.borderWidth = borderWidth;
    s.shadowOpacity = opacity;
    // The shadow moves by radius to the left, right, top or bottom for 0, 1, 2 and 3; radius 4
    // with direction 2 gives the offset (0, -4).
    switch (direction) {
    case 0: s.shadowOffset = QSizeF(-radius, 0); break;
    case 1: s.shadowOffset = QSizeF(radius, 0); break;
    case 2: s.shadowOffset = QSizeF(0, -radius); break;
    case 3: s.shadowOffset = QSizeF(0, radius); break;
    default: break;
    }
    // Saved for a view of any type, so shadowStyle can report it even where none of the casts
    // below matches.
    v->setProperty(kShadowKey, QVariantMap{{"shadowPath", s.shadowPath},
                                           {"shadowColor", s.shadowColor},
                                           {"shadowRadius", s.shadowRadius},
                                           {"cornerRadius", s.cornerRadius},
                                           {"borderColor", s.borderColor},
                                           {"borderWidth", s.borderWidth},
                                           {"shadowOpacity", s.shadowOpacity},
                                           {"shadowOffset", s.shadowOffset}});
    // Corners and border where the view draws them itself.
    if (auto* r = qobject_cast<platform::RoundedView*>(v)) {
        r->setCornerRadius(cornerRadius);
        r->setBorderColor(borderColor);
        r->setBorderWidth(borderWidth);
    } else if (auto* iv = qobject_cast<platform::ImageView*>(v)) {
        iv->setCornerRadius(cornerRadius);
        iv->setBorderColor(borderColor);
        iv->setBorderWidth(borderWidth);
    } else if (auto* b = qobject_cast<platform::Button*>(v)) {
        b->setCornerRadius(cornerRadius);
        b->setBorderColor(borderColor);
        b->setBorderWidth(borderWidth);
    }
    // A drop shadow from an earlier call is updated in place. Any other effect is replaced, since
    // a widget holds one graphics effect and Qt deletes the old one.
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(v->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsDropShadowEffect(v);
        v->setGraphicsEffect(effect);
    }
    QColor c = shadowColor;
    // Opacity scales the colour's own alpha: 0.5 with opacity 0.4 gives 0.2. Values beyond 0 to 1
    // are clamped first, as setAlphaF needs that range.
    c.setAlphaF(c.alphaF() * qBound(0.0, opacity, 1.0));
    effect->setColor(c);
    effect->setBlurRadius(radius * 2);
    effect->setOffset(s.shadowOffset.width(), s.shadowOffset.height());
}

// Finds the view's indicator or creates it, so repeated calls share one. It is hidden on every
// return, even if it was visible before the call; a caller who wants it seen must show it
// afterwards.
platform::ActivityIndicator* getIndicatorView(QWidget* v) {
    if (!v) return nullptr;
    platform::ActivityIndicator* ind = nullptr;
    // Only direct children are searched, so an indicator belonging to a nested view is not picked
    // up. The tag tells this one from other indicators in the view.
    for (auto* c : v->findChildren<platform::ActivityIndicator*>(QString(), Qt::FindDirectChildrenOnly))
        if (c->property("tag").toInt() == 8970) { ind = c; break; }
    if (!ind) {
        ind = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Gray, v);
        ind->setProperty("tag", 8970);
        ind->setObjectName(QStringLiteral("kq_indicatorView"));
        platform::View::setFrame(ind, QRectF(v->width() / 2.0 - 25, v->height() / 2.0 - 25, 50, 50));
    }
    ind->hide();
    return ind;
}

void showIndicatorView(QWidget* v, bool show) {
    auto* ind = getIndicatorView(v);
    if (!ind) return;
    if (show) {
        // Centred again because the view may have been resized since the indicator was created; in
        // a view 200 wide its x is 100 - 25 = 75.
        platform::View::setFrame(ind, QRectF(v->width() / 2.0 - 25, v->height() / 2.0 - 25, 50, 50));
        ind->show();
        // Siblings added after the indicator would otherwise cover it.
        ind->raise();
        ind->startAnimating();
    } else {
        ind->hide();
        ind->stopAnimating();
    }
}

} // namespace UIView

namespace NSObject {
void executeMainQueue(std::function<void()> block) { KQUtils::executeMainQueue(std::move(block)); }
void executeMainQueue(std::function<void()> block, double s) { KQUtils::executeMainQueue(std::move(block), s); }
void executeGlobalQueue(std::function<void()> block) { KQUtils::executeGlobalQueue(std::move(block)); }
void executeGlobalQueue(std::function<void()> block, double s) { KQUtils::executeGlobalQueue(std::move(block), s); }
} // namespace NSObject

namespace NSString {
// Measures the text wrapped at width and returns the size of the box it takes up, so the returned
// width can be smaller than the one given. The height 29999 just leaves ample room for lines.
QSizeF getHeighFont(const QString& text, const QFont& font, float width) {
    const QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, width, 29999), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return r.size();
}
} // namespace NSString

namespace UIImage {
QPixmap imageWithColor(const QColor& color) { return imageWithColor(color, QSizeF(1, 1)); }

QPixmap imageWithColor(const QColor& color, const QSizeF& size) { return KQUtils::imageWithColor(color, size); }

QPixmap kq_setTintColor(const QColor& color, const QPixmap& image) {
    // A painter cannot draw on a null pixmap, so a null image is returned as it is.
    if (image.isNull()) return image;
    QPixmap out(image.size());
    // Set before painting, so both drawing calls use logical units: 40 pixels at ratio 2 are
    // covered by a 20 x 20 rectangle.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, image);
    // SourceIn takes the colour from the fill and scales its alpha by what is already drawn: an
    // opaque red over a pixel at alpha 0.5 leaves red at 0.5, and transparent areas stay
    // transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), color);
    return out;
}
} // namespace UIImage

namespace UIImageView {
void kq_setTintColor(platform::ImageView* view, const QColor& color) {
    // The tinted picture replaces the one in the view, whose colours are not kept. A later tint
    // works from that result, of which only the alpha counts.
    if (view) view->setImage(UIImage::kq_setTintColor(color, view->image()));
}
} // namespace UIImageView

namespace UILabel {
// Counts the whole lines left free when the text takes fewer than numberOfLines. With a line
// height of 20, 3 lines and text 20 high, it is (60 - 20) / 20 = 2. An unlimited label (0 lines)
// has no fixed height to fill and gives 0.
int verticalAlignPadding(const platform::Label* label) {
    if (!label || label->numberOfLines() <= 0) return 0;
    const QFontMetricsF fm(label->font());
    const double h = fm.height();   // one line, unconstrained
    if (h <= 0) return 0;
    const double H = h * label->numberOfLines();
    // Wrapping must match the label's own mode, or the measured height would belong to a different
    // line count.
    const int flags = Qt::AlignLeft | Qt::AlignTop |
                      (label->lineBreakMode() == platform::LineBreakMode::CharWrap ? Qt::TextWrapAnywhere : Qt::TextWordWrap);
    // Capped at H, so text that overflows the allowed lines counts as filling them and gives 0.
    const double u = std::min(H, fm.boundingRect(QRectF(0, 0, label->width(), H), flags, label->text()).height());
    const int n = int((H - u) / h);
    return n > 0 ? n : 0;
}

void alignTop(platform::Label* label) {
    const int n = verticalAlignPadding(label);
    if (n <= 0) return;
    QString text = label->text();
    // Each pass adds a line holding one space: with n = 2, "Hi" becomes "Hi" followed by two such
    // lines. The padding becomes part of the label's text, so reading text() back includes it.
    for (int i = 0; i < n; ++i) text += QStringLiteral("\n ");
    label->setText(text);
}

void alignBottom(platform::Label* label) {
    const int n = verticalAlignPadding(label);
    if (n <= 0) return;
    QString text = label->text();
    // The lines go in front here, which pushes the text down to the last allowed lines.
    for (int i = 0; i < n; ++i) text = QStringLiteral(" \n%1").arg(text);
    label->setText(text);
}
} // namespace UILabel

namespace NSTimer {
void pause(platform::Timer* timer) {
    if (timer) timer->pause();
}
void resume(platform::Timer* timer) {
    if (timer) timer->resume();
}
QVariantMap pauseDictionary(const platform::Timer* timer) {
    // A null timer is reported as not paused.
    return QVariantMap{{QStringLiteral("IsPaused Key"), timer && timer->isPaused()}};
}
} // namespace NSTimer
