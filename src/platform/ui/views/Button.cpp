/*
 * Keeps a button's look in one map per property, keyed by control state, and draws it with its own
 * painting code. The setters fill the maps; state() derives the present state from the enabled,
 * down and selected flags, and lookup() finds the value that applies to it. Painting and measuring
 * share imageSize() and titleSize(), so the size a button asks for matches what it draws. The
 * pressed and clicked signals of QAbstractButton are passed on to the handlers in m_targets.
 */
#include "platform/ui/views/Button.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace platform {

Button::Button(QWidget* parent) : Button(ButtonType::Custom, parent) {}

Button::Button(ButtonType type, QWidget* parent) : QAbstractButton(parent), m_type(type) {
    m_font = Font::system(15);
    setFocusPolicy(Qt::NoFocus);
    // Seeding the Normal colour means the title colour lookup has something to fall back to in
    // every state.
    if (type == ButtonType::System) m_titleColors[0] = Color::systemBlue();
    else m_titleColors[0] = Color::whiteColor();
    connect(this, &QAbstractButton::pressed, this, [this] { m_targets.send(ControlEvent::TouchDown, this); });
    connect(this, &QAbstractButton::clicked, this, [this] { m_targets.send(ControlEvent::TouchUpInside, this); });
}

template <class T>
T Button::lookup(const std::map<int, T>& m, ControlState s, T fallback) {
    // The exact state wins. For highlighted and selected, 1 | 4 = 5, the keys tried are 5, 4 and
    // 0. A stored empty value counts as found, so an empty Selected title hides the Normal one.
    auto it = m.find(int(s));
    if (it != m.end()) return it->second;
    // Highlighted while selected falls back to selected, then to normal.
    if (int(s) & int(ControlState::Selected)) {
        it = m.find(int(ControlState::Selected));
        if (it != m.end()) return it->second;
    }
    it = m.find(int(ControlState::Normal));
    return it != m.end() ? it->second : fallback;
}

ControlState Button::state() const {
    // Disabled stands alone: a disabled button that is also selected uses its Disabled values,
    // then the Normal ones.
    if (!isEnabled()) return ControlState::Disabled;
    int s = 0;
    if (isDown()) s |= int(ControlState::Highlighted);
    if (m_selected) s |= int(ControlState::Selected);
    return ControlState(s);
}

void Button::setTitle(const QString& t, ControlState s) {
    m_titles[int(s)] = t;
    // The base class holds a single text, so it follows the Normal title; titles of other states
    // live in m_titles only.
    if (s == ControlState::Normal) QAbstractButton::setText(t);
    update();
}
QString Button::title(ControlState s) const { return lookup(m_titles, s); }
QString Button::currentTitle() const { return lookup(m_titles, state()); }
void Button::setTitleColor(const QColor& c, ControlState s) { m_titleColors[int(s)] = c; update(); }
QColor Button::titleColor(ControlState s) const { return lookup(m_titleColors, s); }
QColor Button::currentTitleColor() const { return lookup(m_titleColors, state()); }
// The image counts in sizeHint(), so layouts have to be told that the wanted size may have
// changed.
void Button::setImage(const QPixmap& i, ControlState s) { m_images[int(s)] = i; updateGeometry(); update(); }
QPixmap Button::image(ControlState s) const { return lookup(m_images, s); }
QPixmap Button::currentImage() const { return lookup(m_images, state()); }
void Button::setBackgroundImage(const QPixmap& i, ControlState s) { m_backgroundImages[int(s)] = i; update(); }
QPixmap Button::backgroundImage(ControlState s) const { return lookup(m_backgroundImages, s); }
void Button::setBackgroundColor(const QColor& c, ControlState s) { m_backgroundColors[int(s)] = c; update(); }
QColor Button::backgroundColor(ControlState s) const { return lookup(m_backgroundColors, s, Color::clear()); }

void Button::addTarget(ControlEvent event, std::function<void(Button*)> handler) {
    m_targets.add(event, std::move(handler));
}

void Button::mouseReleaseEvent(QMouseEvent* e) {
    const bool wasDown = isDown();
    const bool inside = hitButton(e->position().toPoint());
    QAbstractButton::mouseReleaseEvent(e);
    if (wasDown && !inside) m_targets.send(ControlEvent::TouchUpOutside, this);
}

QSizeF Button::imageSize() const {
    QPixmap img = currentImage();
    if (img.isNull()) return {0, 0};
    // Pixels become points: a 40 x 40 pixmap with a device pixel ratio of 2 measures 20 x 20.
    return QSizeF(img.size()) / img.devicePixelRatio();
}

QSizeF Button::titleSize() const {
    QString t = currentTitle();
    if (t.isEmpty()) return {0, 0};
    QFontMetricsF fm(m_font);
    // Rounded up to whole points so that the measured box is not narrower than the text.
    return {std::ceil(fm.horizontalAdvance(t)), std::ceil(fm.height())};
}

// The proposed size is ignored. Image and title stand side by side, so widths add up and the
// larger height counts: a 20-point image, a 51-point title and insets of 10 on both sides give 91.
// A background image sets a lower limit. Image and title insets do not count, since they only
// shift the drawing.
QSizeF Button::sizeThatFits(const QSizeF&) const {
    QSizeF is = imageSize(), ts = titleSize();
    double w = is.width() + ts.width() + m_contentInsets.horizontal();
    double h = std::max(is.height(), ts.height()) + m_contentInsets.vertical();
    QPixmap bg = backgroundImage(state());
    if (!bg.isNull()) {
        QSizeF bs = QSizeF(bg.size()) / bg.devicePixelRatio();
        w = std::max(w, bs.width());
        h = std::max(h, bs.height());
    }
    return {w, h};
}

void Button::sizeToFit() {
    QSizeF s = sizeThatFits({});
    resize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QSize Button::sizeHint() const {
    QSizeF s = sizeThatFits({});
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

void Button::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const ControlState s = state();
    // A highlighted title colour, image or background image is the button's own pressed look and
    // turns dimming off; a highlighted title or background colour does not.
    const bool dim = isDown() && m_dimHighlighted && !m_titleColors.count(int(ControlState::Highlighted)) &&
                     !m_images.count(int(ControlState::Highlighted)) &&
                     !m_backgroundImages.count(int(ControlState::Highlighted));
    // Custom buttons are not dimmed when disabled; their Disabled values have to show it.
    const bool disabledDim = !isEnabled() && !m_titleColors.count(int(ControlState::Disabled)) &&
                             m_type == ButtonType::System;
    if (dim || disabledDim) p.setOpacity(m_type == ButtonType::System ? 0.3 : 0.6);

    QColor bgColor = backgroundColor(s);
    // A border is drawn even when the background colour is clear.
    if (bgColor.alpha() > 0 || m_borderWidth > 0)
        paintRoundedBackground(p, rect(), bgColor, m_radius, m_borderWidth, m_borderColor);
    QPixmap bg = backgroundImage(s);
    if (!bg.isNull()) p.drawPixmap(rect(), bg);

    const QRectF content = m_contentInsets.inset(rect());
    const QSizeF is = imageSize();
    QSizeF ts = titleSize();
    // A title wider than the button is shortened in the middle, and placed by its shortened width:
    // centred, it never starts left of the button.
    ts.setWidth(std::min(ts.width(), std::max(0.0, content.width() - is.width())));
    // With 100 points of content, a 20-point image and a 130-point title, the title is cut to 80
    // and the total is 100, so x is the left edge for each alignment.
    const double total = is.width() + ts.width();
    double x = content.left();
    if (m_hAlign & Qt::AlignHCenter) x = content.left() + (content.width() - total) / 2;
    else if (m_hAlign & Qt::AlignRight) x = content.right() - total;

    QPixmap img = currentImage();
    if (!img.isNull()) {
        QRectF ir(x, content.top() + (content.height() - is.height()) / 2, is.width(), is.height());
        // These insets move the image without resizing it: a right inset of 10 alone shifts it 10
        // points to the left.
        ir.translate(m_imageInsets.left - m_imageInsets.right, m_imageInsets.top - m_imageInsets.bottom);
        p.drawPixmap(ir, img, QRectF(img.rect()));
    }
    QString t = currentTitle();
    if (!t.isEmpty()) {
        QRectF tr(x + is.width(), content.top(), std::min(ts.width(), content.right() - x - is.width()),
                  content.height());
        tr.translate(m_titleInsets.left - m_titleInsets.right, m_titleInsets.top - m_titleInsets.bottom);
        p.setFont(m_font);
        p.setPen(currentTitleColor());
        QFontMetricsF fm(m_font);
        // The half point of slack keeps a title that just fits from being shortened through
        // rounding.
        QString shown = fm.elidedText(t, Qt::ElideMiddle, std::max(0.0, content.width() - is.width()) + 0.5);
        // Widened to the measured width of the shown text, because drawText() clips to its
        // rectangle.
        p.drawText(QRectF(tr.left(), tr.top(), std::max(tr.width(), fm.horizontalAdvance(shown)), tr.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

} // namespace platform
