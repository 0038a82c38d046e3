/*
 * Lays out a question row once, in the constructor: a heading strip sized to its wrapped title,
 * then a grid of chips supplied by the caller. The row takes the chips into its content view and
 * sets its own height from the number of grid rows. Taps come back through each chip's select
 * block to chipTapped, which enforces single choice when that mode is on.
 */
#include "ui/lists/HealthDestinationCell.h"

#include "core/util/KQValidation.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

#include <QPointer>
#include <cmath>

HealthDestinationCell::HealthDestinationCell(const QString& desTitle, const QString& titleImageName,
                                             const QList<HealthFactorView*>& desList, int column, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier, parent), m_desList(desList) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    const double W = kqtheme::screenWidth();
    const bool icon = !titleImageName.isEmpty();
    // With an icon the title starts at 40: a margin of 15, the icon's 20 and a space of 5.
    const double titleX = icon ? 40 : 15;
    const double titleW = W - titleX - 15;
    const double titleH = std::ceil(KQUtils::sizeForText(desTitle, titleW, ThemeFont::ThemeFont14()).height());
    // The 30 is the title's margin of 15 above and 15 below.
    m_stripHeight = titleH + 30;
    auto* strip = new QWidget(contentView());
    platform::View::setBackgroundColor(strip, Qt::white);
    platform::View::setFrame(strip, QRectF(0, 0, W, m_stripHeight));
    KQUtils::addBottomLineForView(strip);
    if (icon) {
        auto* image = new platform::ImageView(strip);
        image->setImage(kqtheme::imageNamed(titleImageName));
        platform::View::setFrame(image, QRectF(15, (m_stripHeight - 20) / 2, 20, 20));
    }
    auto* title = new platform::Label(strip);
    title->setObjectName(QStringLiteral("destinationTitle"));
    title->setText(desTitle);
    title->setFont(ThemeFont::ThemeFont14());
    title->setTextColor(kqtheme::darkText());
    title->setNumberOfLines(0);
    title->setFrame(QRectF(titleX, 15, titleW, titleH));
    // A column count of zero or less becomes one, since the grid arithmetic below divides by it.
    const int cols = std::max(1, column);
    // Spreads 70-wide chips between margins of 15. At width 375 with 4 columns the gap is (375 -
    // 280 - 30) / 3, about 21.7, and the last chip ends at 360. One column has no gap, which also
    // avoids dividing by zero.
    const double gap = cols > 1 ? (W - cols * 70.0 - 30) / (cols - 1) : 0;
    QPointer<HealthDestinationCell> self(this);
    for (int i = 0; i < m_desList.size(); ++i) {
        HealthFactorView* chip = m_desList.at(i);
        chip->setParent(contentView());
        chip->setViewType(0);
        platform::View::setFrame(chip, QRectF(15 + (i % cols) * (gap + 70), m_stripHeight + (i / cols) * 94.0, 70, 94));
        chip->setSelectBlock([self](HealthFactorView* tapped) { if (self) self->chipTapped(tapped); });
        chip->show();
    }
    // Rounds up to whole rows: 5 chips in 4 columns give (5 + 3) / 4 = 2, and an empty list gives
    // 0, leaving just the strip.
    const int rows = int((m_desList.size() + cols - 1) / cols);
    platform::View::setFrame(this, QRectF(0, 0, W, m_stripHeight + rows * 94.0));
}

// Leaves the tapped chip's own state alone and clears the rest. In multiple-choice mode, the
// default, no chip is touched.
void HealthDestinationCell::chipTapped(HealthFactorView* chip) {
    if (m_mutable) return;
    for (HealthFactorView* other : m_desList)
        if (other != chip) other->setIsSelected(false);
}
