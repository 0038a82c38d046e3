#include "ui/alerts/TableViewCell.h"

#include <QPainter>

#include "ui/theme/KQTheme.h"

TableViewCell::TableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {}

void TableViewCell::setSelected(bool selected, bool animated) { platform::TableViewCell::setSelected(selected, animated); }

QRectF TableViewCell::topLineRect(const QSizeF& size) { return QRectF(5, 0, size.width() - 10, 0.5); }

QRectF TableViewCell::bottomLineRect(const QSizeF& size) {
    return QRectF(0, size.height() - 0.5, size.width(), 0.5);
}

void TableViewCell::paintEvent(QPaintEvent* e) {
    platform::TableViewCell::paintEvent(e);
    // The outlines of a one-point rectangle just above the top edge and one on the bottom edge:
    // half of each stroke falls inside the cell.
    // On a screen of one pixel per point a line takes one whole pixel.
    QPainter p(this);
    const QSizeF s = size();
    const double px = std::max(0.5, 1.0 / std::max(1.0, devicePixelRatioF()));
    QRectF top = topLineRect(s), bottom = bottomLineRect(s);
    top.setHeight(px);
    bottom.setTop(s.height() - px);
    p.fillRect(top, Qt::white);
    p.fillRect(bottom, kqtheme::lineGrey());
}
