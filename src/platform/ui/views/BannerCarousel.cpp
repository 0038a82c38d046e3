/*
 * Shows one banner picture at a time and turns to the next on a timer. setItems() resets the page
 * and asks the loader for each picture; the pictures arrive through callbacks that fill m_images,
 * which runs parallel to m_items. showNext() and tapCurrent() work on m_index, an index into the
 * full list including any wrap copies, and paintEvent() translates it to the real items for the
 * dots.
 */
#include "platform/ui/views/BannerCarousel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace platform {

BannerCarousel::BannerCarousel(QWidget* parent) : QWidget(parent) {
    m_timer = new QTimer(this);
    m_timer->setInterval(4000);
    connect(m_timer, &QTimer::timeout, this, &BannerCarousel::showNext);
}

void BannerCarousel::setItems(const QList<QVariantMap>& items) {
    m_items = items;
    // Sized before any load starts, so a loader that answers at once already finds its slot.
    m_images = QList<QPixmap>(items.size());
    m_index = wraps() ? 1 : 0;
    for (int i = 0; i < m_items.size(); ++i) loadImage(i);
    setAutoScroll(m_auto);
    update();
}

void BannerCarousel::loadImage(int index) {
    const QString url = m_items[index].value(QStringLiteral("image")).toString();
    if (url.isEmpty() || !m_loader) return;
    QPointer<BannerCarousel> self(this);
    const QList<QVariantMap> items = m_items;
    m_loader(url, this, [self, index, items](const QPixmap& pm) {
        // A late picture is dropped when the carousel is gone or now holds a different list;
        // otherwise it would land on another item's page.
        if (!self || self->m_items != items || index >= self->m_images.size()) return;
        self->m_images[index] = pm;
        self->update();
    });
}

void BannerCarousel::setAutoScroll(bool on) {
    m_auto = on;
    if (on && m_items.size() > 1) m_timer->start();
    else m_timer->stop();
}

void BannerCarousel::setInterval(int ms) { m_timer->setInterval(ms); }

void BannerCarousel::showNext() {
    if (m_items.size() < 2) return;
    ++m_index;
    if (wraps()) {
        // the copy of the first item stands for the first item itself
        if (m_index >= m_items.size() - 1) m_index = 1;
    } else if (m_index >= m_items.size()) {
        // With copies, five entries hold three real items at 1 to 3: going from 3 to 4 reaches the
        // last copy and jumps to 1.
        m_index = 0;
    }
    update();
}

void BannerCarousel::tapCurrent() {
    if (m_index < 0 || m_index >= m_items.size()) return;
    if (m_tap) m_tap(m_items[m_index]);
}

void BannerCarousel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 6, 6);
    p.setClipPath(clip);
    p.fillRect(rect(), QColor(0xE8, 0xEC, 0xEC));
    if (m_index < 0 || m_index >= m_images.size()) return;
    const QPixmap& pm = m_images[m_index];
    if (!pm.isNull()) p.drawPixmap(rect(), pm);
    // page dots over the real items
    const int real = wraps() ? int(m_items.size()) - 2 : int(m_items.size());
    if (real < 2) return;
    const int shown = wraps() ? m_index - 1 : m_index;
    // Three dots take 3 * 6 + 2 * 6 = 30 points, centred across the width.
    const int d = 6, gap = 6, total = real * d + (real - 1) * gap;
    int x = (width() - total) / 2;
    for (int i = 0; i < real; ++i, x += d + gap) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == shown ? QColor(Qt::white) : QColor(255, 255, 255, 120));
        p.drawEllipse(QRect(x, height() - 12, d, d));
    }
}

void BannerCarousel::mouseReleaseEvent(QMouseEvent* e) {
    if (rect().contains(e->position().toPoint())) tapCurrent();
}

} // namespace platform
