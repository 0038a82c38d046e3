/*
 * Takes a given cell in as a child, copies its size once and stretches it to the row's width at
 * each layout.
 */
#include "inquiry/ChildrenHeldCell.h"

#include "platform/ui/views/View.h"

FirstVisitHeldCell::FirstVisitHeldCell(platform::TableViewCell* held, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("FirstVisitHeldCell"), parent),
      m_held(held) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    if (held) {
        held->setParent(contentView());
        // Qt hides a widget when its parent changes, so it has to be shown again.
        held->show();
        const QRectF f = platform::View::frame(held);
        platform::View::setFrame(this, QRectF(0, 0, f.width(), f.height()));
    }
}

// Falls to 0 once the held cell is destroyed.
double FirstVisitHeldCell::heldHeight() const { return m_held ? platform::View::frame(m_held).height() : 0; }

void FirstVisitHeldCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    if (m_held) platform::View::setFrame(m_held, QRectF(0, 0, width(), heldHeight()));
}
