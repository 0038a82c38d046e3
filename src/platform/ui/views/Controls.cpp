/*
 * Paints four small widgets and turns clicks on the switch and the page control into ValueChanged.
 * Setters store a value, clamped where it has a range, and ask for a repaint; the paint code then
 * works from the members and the widget size alone. Changes made by code send no ValueChanged,
 * while user changes send it after the new state is stored. The activity indicator advances by its
 * own timer, which moves a step counter that painting turns into fading spokes.
 */
#include "platform/ui/views/Controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace platform {

// ---- Switch ---------------------------------------------------------------------------------

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    // Checkable makes the base class flip the state on a click, through nextCheckState().
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    resize(51, 31);
}

// The blocker mutes toggled() for the length of this call. The second argument is unnamed and has
// no effect.
void Switch::setOn(bool on, bool) {
    const QSignalBlocker block(this);
    setChecked(on);
    update();
}

// The base class flips the state first, so a handler that reads isOn() gets the new value.
// setChecked() does not come through here, which keeps setOn() silent.
void Switch::nextCheckState() {
    QAbstractButton::nextCheckState();
    m_targets.send(ControlEvent::ValueChanged, this);
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.5);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    p.setPen(isChecked() ? Qt::NoPen : QPen(m_tint, 1.5));
    p.setBrush(isChecked() ? m_onTint : Color::whiteColor());
    p.drawRoundedRect(r, radius, radius);
    // At 51 by 31 the track is 50 by 30 and the thumb 27 wide. Its left edge is at 2 when off and
    // at 50.5 - 1.5 - 27 = 22 when on, a gap of 1.5 on either side.
    const double d = r.height() - 3;
    const double x = isChecked() ? r.right() - 1.5 - d : r.left() + 1.5;
    p.setPen(QPen(Color::rgb(0, 0, 0, 0.12), 0.5));
    p.setBrush(m_thumb);
    p.drawEllipse(QRectF(x, r.top() + 1.5, d, d));
}

// ---- PageControl ----------------------------------------------------------------------------

PageControl::PageControl(QWidget* parent) : QWidget(parent) {}

void PageControl::setNumberOfPages(int n) {
    m_pages = std::max(0, n);
    // Pulls the current page back into range: on page 4 of 5, a change to 3 pages gives page 2.
    // The inner max keeps the upper bound at 0 when there are no pages.
    m_current = qBound(0, m_current, std::max(0, m_pages - 1));
    updateVisibility();
    update();
}

void PageControl::setCurrentPage(int p) {
    m_current = qBound(0, p, std::max(0, m_pages - 1));
    update();
}

void PageControl::updateVisibility() {
    if (m_hidesForSingle) setVisible(m_pages > 1);
}

void PageControl::paintEvent(QPaintEvent*) {
    if (m_pages <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Dots are 7 wide and start 16 apart, which must agree with sizeForNumberOfPages(). Three
    // pages take 39, so in a width of 100 they start at 30.5, 46.5 and 62.5.
    const QSizeF total = sizeForNumberOfPages(m_pages);
    double x = (width() - total.width()) / 2;
    const double y = (height() - 7) / 2.0;
    for (int i = 0; i < m_pages; ++i) {
        p.setBrush(i == m_current ? m_currentTint : m_tint);
        p.drawEllipse(QRectF(x, y, 7, 7));
        x += 16;
    }
}

// Accepting the press makes this widget the mouse grabber, so the release arrives here and not at
// the parent.
void PageControl::mousePressEvent(QMouseEvent* e) { e->accept(); }

void PageControl::mouseReleaseEvent(QMouseEvent* e) {
    if (!rect().contains(e->position().toPoint()) || m_pages <= 1) return;
    // A tap on either side of the centre moves one page that way.
    const int next = e->position().x() < width() / 2.0 ? m_current - 1 : m_current + 1;
    // No wrap at the ends: a tap outward from the first or last page changes nothing and sends
    // nothing.
    if (next < 0 || next >= m_pages) return;
    m_current = next;
    update();
    m_targets.send(ControlEvent::ValueChanged, this);
}

// ---- ActivityIndicator ----------------------------------------------------------------------

ActivityIndicator::ActivityIndicator(Style style, QWidget* parent) : QWidget(parent), m_style(style) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The style is already stored; this call is what derives the colour from it.
    setStyle(style);
    // Twelve steps of 80 ms make one turn in 960 ms.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_step = (m_step + 1) % 12; update(); });
    resize(sizeHint());
    hide();
}

void ActivityIndicator::setStyle(Style s) {
    m_style = s;
    // Replaces a colour given to setColor(), so set a custom colour after the style.
    m_color = s == Style::Gray ? Color::grayColor() : Color::whiteColor();
    update();
}

QSize ActivityIndicator::sizeHint() const { return m_style == Style::WhiteLarge ? QSize(37, 37) : QSize(20, 20); }

void ActivityIndicator::startAnimating() {
    // Starting a running QTimer would restart its interval, and repeated calls could hold the
    // animation back.
    if (!m_timer.isActive()) m_timer.start();
    show();
}

void ActivityIndicator::stopAnimating() {
    m_timer.stop();
    if (m_hidesWhenStopped) hide();
    update();
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
    m_hidesWhenStopped = on;
    if (on && !isAnimating()) hide();
    else if (!on) show();
}

void ActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    const double outer = side / 2, inner = side / 4.2, thick = std::max(2.0, side / 11);
    for (int i = 0; i < 12; ++i) {
        QColor c = m_color;
        // Counts how many steps spoke i lies behind the leading one; adding 12 keeps it from going
        // negative. At step 2, spoke 11 has age (2 - 11 + 12) % 12 = 3 and opacity 0.75, while
        // spoke 3 has age 11 and is held at the 0.2 floor.
        const int age = (m_step - i + 12) % 12;
        c.setAlphaF(std::max(0.2, 1.0 - age / 12.0));
        p.setPen(QPen(c, thick, Qt::SolidLine, Qt::RoundCap));
        // Minus 90 degrees puts spoke 0 at the top; as y grows downward, later spokes follow
        // clockwise.
        const double a = qDegreesToRadians(i * 30.0 - 90);
        p.drawLine(QPointF(std::cos(a) * inner, std::sin(a) * inner),
                   QPointF(std::cos(a) * (outer - thick / 2), std::sin(a) * (outer - thick / 2)));
    }
}

// ---- ProgressView ---------------------------------------------------------------------------

ProgressView::ProgressView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressView::setProgress(double p, bool) {
    // NaN has no place in a range and would spoil the width in painting, so it becomes 0. Infinity
    // also gives 0, not a full bar.
    m_progress = std::isfinite(p) ? qBound(0.0, p, 1.0) : 0.0;
    update();
}

void ProgressView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_track);
    p.fillRect(QRectF(0, 0, width() * m_progress, height()), m_tint);
}

} // namespace platform
