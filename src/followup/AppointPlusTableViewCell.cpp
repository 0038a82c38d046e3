/*
 * Draws one add-on slot as a white card with a coloured badge, and passes taps on the badge to a
 * delegate. The constructor builds the views once, layoutSubviews places them, and
 * setAppointmentOutpatient refills them each time the table reuses the cell. That last method
 * reduces a slot to one of three states, expired, open or sold out, and wording, colours and the
 * button's enabled state all follow from it. The VIP flag has to be set before the slot, because
 * it is read while the slot is being shown.
 */
#include "followup/AppointPlusTableViewCell.h"

#include "platform/foundation/CFormat.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>

namespace {
QColor plusOrange() { return kqtheme::rgb(255, 82, 2); }
QColor plusGrey() { return kqtheme::rgb(153, 153, 153); }
// Shows the label explicitly, since a Qt child widget added to an already visible parent stays
// hidden until then.
platform::Label* plusLabel(QWidget* parent, const QFont& font, const QColor& colour, const char* name) {
    auto* l = new platform::Label(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setTextColor(colour);
    l->show();
    return l;
}
} // namespace

AppointPlusTableViewCell::AppointPlusTableViewCell(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QString::fromLatin1(kIdentifier), parent) {
    // Transparent, so that the strips above and below the card let the table's background through
    // as a gap between rows.
    setBackgroundColor(Qt::transparent);
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_backImageView = new QWidget(contentView());
    m_backImageView->setObjectName(QStringLiteral("appointCard"));
    platform::View::setBackgroundColor(m_backImageView, Qt::white);
    m_backImageView->show();
    m_dateLabel = plusLabel(m_backImageView, ThemeFont::fontWithSize(13), plusGrey(), "appointDate");
    m_timeLabel = plusLabel(m_backImageView, ThemeFont::fontWithSize(13), plusGrey(), "appointHalfDay");
    m_valueLabel = plusLabel(m_backImageView, ThemeFont::fontWithSize(15), plusOrange(), "appointFee");
    m_appointImageView = new QWidget(m_backImageView);
    m_appointImageView->setObjectName(QStringLiteral("appointBadge"));
    m_appointImageView->show();
    QFont small(QStringLiteral("Lantinghei SC"));
    small.setPointSizeF(9);
    m_surplusLabel = plusLabel(m_appointImageView, small, plusOrange(), "appointSurplus");
    m_surplusLabel->setTextAlignment(Qt::AlignHCenter);
    m_purchaseLabel = plusLabel(m_appointImageView, ThemeFont::fontWithSize(13), Qt::white, "appointPurchase");
    m_purchaseLabel->setTextAlignment(Qt::AlignHCenter);
    // A sibling created after the badge, so it is stacked above it and takes taps over the badge's
    // whole area.
    m_appointButton = new platform::Button(m_backImageView);
    m_appointButton->setObjectName(QStringLiteral("appointButton"));
    // Guarded pointer, so that a tap handled after the cell is destroyed does nothing.
    QPointer<AppointPlusTableViewCell> self(this);
    m_appointButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->appointButtonAction();
    });
    m_appointButton->show();
    // 78 is the card's height of 74 plus a gap of 2 above and 2 below; the screen's row height has
    // to match.
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), 78));
}

void AppointPlusTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const double W = width();
    platform::View::setFrame(m_backImageView, QRectF(0, 2, W, 74));
    platform::View::setFrame(m_dateLabel, QRectF(15, 10, 80, 20));
    platform::View::setFrame(m_timeLabel, QRectF(15 + 80, 12, 120, 18));
    platform::View::setFrame(m_valueLabel, QRectF(15, 10 + 20 + 10, 130, 20));
    // In card coordinates, 15 from the right edge. The two labels below use the badge's own
    // coordinates and fill its height: 20 + 30 = 50.
    const QRectF badge(W - 15 - 90, 10, 90, 50);
    platform::View::setFrame(m_appointImageView, badge);
    platform::View::setFrame(m_surplusLabel, QRectF(0, 0, 90, 20));
    platform::View::setFrame(m_purchaseLabel, QRectF(0, 20, 90, 30));
    m_appointButton->setFrame(badge);
}

void AppointPlusTableViewCell::setAppointmentOutpatient(const AppointmentOutpatientModel& slot, const QDateTime& now) {
    // The copy is what the delegate reads back when the button is tapped.
    m_slot = slot;
    const std::optional<QDateTime> time = slot.schedulingDate();
    // When the time cannot be parsed, the first ten characters of the raw text are shown instead.
    m_dateLabel->setText(time ? time->toString(QStringLiteral("yyyy-MM-dd")) : slot.schedulingDateString.left(10));
    m_timeLabel->setText(slot.appointTime);
    m_valueLabel->setText(platform::cformat("加号费: %.f元", slot.price));
    // An unreadable time counts as expired, so such a slot cannot be booked.
    const bool expired = !time || *time <= now;
    // With 5 places and 3 taken, a future slot is open and shows "仅剩2个名额"; with 5 taken it is sold
    // out and turns grey.
    const bool open = !expired && slot.purchasedQuantity < slot.num;
    const QColor badge = open ? plusOrange() : plusGrey();
    QString purchase;
    if (expired) purchase = QStringLiteral("已过期");
    else if (open) purchase = m_hasVipRight ? QStringLiteral("马上预约") : QStringLiteral("马上抢号");
    else purchase = QStringLiteral("已抢光");
    m_purchaseLabel->setText(purchase);
    platform::View::setBackgroundColor(m_purchaseLabel, badge);
    KQUtils::applyCornerAndBorderToView(m_appointImageView, badge, 4, 0.5);
    m_surplusLabel->setText(expired ? QString() : platform::cformat("仅剩%d个名额", static_cast<long long>(slot.placesLeft())));
    m_surplusLabel->setTextColor(open ? plusOrange() : plusGrey());
    // Set on each call in both directions, because a reused cell may still carry the previous
    // slot's state.
    m_appointButton->setEnabled(open);
    platform::View::setBackgroundColor(m_backImageView, open ? QColor(Qt::white) : kqtheme::rgb(239, 239, 244));
    m_valueLabel->setVisible(!expired);
}

void AppointPlusTableViewCell::appointButtonAction() {
    // Reports the index path last given to setIndexPath; without a delegate the tap is ignored.
    if (m_delegate) m_delegate->appointButtonClicked(m_indexPath, this, m_appointButton);
}
