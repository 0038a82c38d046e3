/*
 * Supplies the screen metrics, overlay handling, text measuring and picture drawing that the
 * interface shares. Sizes are looked up on every call, first from the override, then the key
 * window, then the defaults, so a length computed earlier does not follow a later change.
 */
#include "ui/theme/KQTheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>

#include "core/util/KQValidation.h"
#include "platform/ui/screens/ImageNamed.h"
#include "platform/ui/screens/ViewController.h"
#include "platform/ui/screens/Window.h"

namespace kqtheme {

namespace {
// Starts as an invalid size, which counts as empty and therefore as no override.
QSizeF& overrideSize() {
    static QSizeF s;
    return s;
}
} // namespace

QWidget* keyWindow() {
    platform::Window* w = platform::Window::keyWindow();
    return w ? w->widget() : nullptr;
}

void addOverlay(QWidget* widget, int level) {
    if (!widget)
        return;
    if (platform::Window* w = platform::Window::keyWindow()) {
        w->addOverlay(widget, level, true);
        return;
    }
    // Without a key window the widget becomes a hidden top-level one; the caller still has to show
    // it.
    widget->setParent(nullptr);
}

void removeOverlay(QWidget* widget) {
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    // Deletion waits for the event loop, so an overlay can be closed from its own button's
    // handler.
    widget->deleteLater();
}

QSizeF screenSize() {
    if (!overrideSize().isEmpty())
        return overrideSize();
    if (platform::Window* w = platform::Window::keyWindow())
        return QSizeF(w->size());
    return QSizeF(platform::Window::kDefaultWidth, platform::Window::kDefaultHeight);
}
double screenWidth() { return screenSize().width(); }
double screenHeight() { return screenSize().height(); }
void setScreenSizeOverride(const QSizeF& size) { overrideSize() = size; }

double scale320(double v) { return v * screenWidth() / 320.0; }
double scale375Min(double v) { return std::min(v, v * screenWidth() / 375.0); }

QSizeF sizeForText(const QString& text, double maxWidth, const QFont& font) {
    QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, maxWidth, 1e6), Qt::TextWordWrap, text);
    // A word longer than the width is broken inside as the labels draw it.
    if (r.width() > maxWidth + 0.5) return KQUtils::sizeForText(text, maxWidth, font);
    // Rounded up so that a fraction is not cut off: 99.2 becomes 100.
    return QSizeF(std::min(maxWidth, std::ceil(r.width())), std::ceil(r.height()));
}

} // namespace kqtheme

#include <QPainter>
#include <QPixmap>

namespace kqtheme {

QPixmap imageNamed(const QString& name) { return name.isEmpty() ? QPixmap() : platform::imageNamed(name); }

} // namespace kqtheme

namespace kqtheme {
void PictureView::paintEvent(QPaintEvent*) {
    if (pm_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QSizeF target = size();
    // In logical units, so a high-density picture is fitted by its displayed size. Fitting 200 x
    // 100 into a 100 x 100 view gives 100 x 50, drawn from y = 25.
    const QSizeF source = QSizeF(pm_.size()) / pm_.devicePixelRatio();
    if (fit_ && !source.isEmpty())
        target = source.scaled(size(), Qt::KeepAspectRatio);
    const QRectF r((width() - target.width()) / 2, (height() - target.height()) / 2, target.width(), target.height());
    p.drawPixmap(r, pm_, QRectF(pm_.rect()));
}
} // namespace kqtheme
