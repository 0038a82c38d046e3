#include "ui/theme/KQTheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QWidget>
#include <algorithm>

namespace kqtheme {

namespace {
QSizeF& overrideSize() {
    static QSizeF s;
    return s;
}
} // namespace

QWidget* keyWindow() {
    if (QWidget* w = QApplication::activeWindow())
        return w;
    // Offscreen and before activation: the first visible top-level window.
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
            return w;
    }
    return nullptr;
}

QSizeF screenSize() {
    if (!overrideSize().isEmpty())
        return overrideSize();
    if (QWidget* w = keyWindow())
        return QSizeF(w->width(), w->height());
    return QSizeF(375, 667);
}
double screenWidth() { return screenSize().width(); }
double screenHeight() { return screenSize().height(); }
void setScreenSizeOverride(const QSizeF& size) { overrideSize() = size; }

double scale320(double v) { return v * screenWidth() / 320.0; }
double scale375Min(double v) { return std::min(v, v * screenWidth() / 375.0); }

QSizeF sizeForText(const QString& text, double maxWidth, const QFont& font) {
    QFontMetricsF fm(font);
    const QRectF r = fm.boundingRect(QRectF(0, 0, maxWidth, 1e6), Qt::TextWordWrap, text);
    return QSizeF(std::min(maxWidth, std::ceil(r.width())), std::ceil(r.height()));
}

} // namespace kqtheme

#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include "platform/foundation/Paths.h"

namespace kqtheme {

QPixmap imageNamed(const QString& name) {
    if (name.isEmpty())
        return {};
    const QString base = platform::paths::resource(QStringLiteral("images/") + name);
    for (const char* ext : {".png", ".svg", ""}) {
        const QString path = base + QLatin1String(ext);
        if (!QFileInfo::exists(path) || QFileInfo(path).isDir())
            continue;
        if (path.endsWith(QLatin1String(".svg"))) {
            QSvgRenderer svg(path);
            if (!svg.isValid())
                return {};
            const QSize sz = svg.defaultSize().isEmpty() ? QSize(22, 22) : svg.defaultSize();
            // Drawn at twice the size for a sharp picture; the device pixel ratio keeps points.
            QPixmap pm(sz * 2);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            svg.render(&p);
            p.end();
            pm.setDevicePixelRatio(2.0);
            return pm;
        }
        QPixmap pm(path);
        return pm;
    }
    return {};
}

QPixmap imageWithColor(const QColor& color, const QSizeF& size) {
    QPixmap pm(QSize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height()))));
    pm.fill(color);
    return pm;
}

} // namespace kqtheme
