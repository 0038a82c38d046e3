/*
 * Paints one pixmap, loaded at construction, over the whole widget on each paint, and paints
 * nothing when it failed to load.
 */
#include "ui/lists/RecordBubbleView.h"

#include "ui/theme/KQTheme.h"

#include <QPainter>
#include <algorithm>
#include <qdrawutil.h>

RecordBubbleView::RecordBubbleView(QWidget* parent)
    : QWidget(parent), m_pm(kqtheme::imageNamed(QStringLiteral("bloodPressBackground"))) {
    setObjectName(QStringLiteral("backgroundImageView"));
}

void RecordBubbleView::paintEvent(QPaintEvent*) {
    if (m_pm.isNull()) return;
    QPainter p(this);
    const double dpr = m_pm.devicePixelRatio();
    const int w = int(m_pm.width() / dpr), h = int(m_pm.height() / dpr);
    // A 40 by 30 picture at ratio 1 gets caps of 19 and 14, leaving a 2 by 2 centre to stretch.
    const QMargins caps(std::max(0, w / 2 - 1), std::max(0, h / 2 - 1), std::max(0, w / 2 - 1), std::max(0, h / 2 - 1));
    qDrawBorderPixmap(&p, rect(), caps, m_pm);
}
