/*
 * Builds an empty-state row whose children are created once in the constructor and placed only in
 * layoutSubviews, which runs again on each layout pass. Vertical positions are fixed, and only the
 * widths follow the content view.
 */
#include "ui/lists/NoDataTableViewCell.h"

#include "ui/theme/ThemeFont.h"

NoDataTableViewCell::NoDataTableViewCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                         QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(platform::Color::clear());
    m_noDataImage = new platform::ImageView(contentView());
    m_noDataImage->setObjectName(QStringLiteral("noDataImage"));
    m_noDataImage->setImageNamed(QStringLiteral("tableViewEmpty"));
    m_noDataImage->setContentMode(platform::ContentMode::Center);
    m_noDataLabel = new platform::Label(contentView());
    m_noDataLabel->setObjectName(QStringLiteral("noDataLabel"));
    m_noDataLabel->setFont(ThemeFont::ThemeFont15());
    m_noDataLabel->setTextColor(platform::Color::rgb(178, 178, 178));
    m_noDataLabel->setTextAlignment(Qt::AlignCenter);
    m_noDataLabel->setText(QStringLiteral("无数据"));
    // Swallows taps on the placeholder.
    m_cover = new QPushButton(contentView());
    m_cover->setObjectName(QStringLiteral("noDataCover"));
    m_cover->setFlat(true);
    m_cover->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    // Without focus the invisible button stays out of keyboard navigation.
    m_cover->setFocusPolicy(Qt::NoFocus);
}

void NoDataTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const QRectF b(0, 0, contentView()->width(), contentView()->height());
    // The picture covers y 40 to 200 and the text 215 to 235, which leaves 45 free at the bottom
    // of the 280 that cellHeight gives.
    if (m_noDataImage) platform::View::setFrame(m_noDataImage, QRectF(0, 40, b.width(), 160));
    if (m_noDataLabel) platform::View::setFrame(m_noDataLabel, QRectF(0, 215, b.width(), 20));
    m_cover->setGeometry(0, 0, contentView()->width(), contentView()->height());
    // Stacking order decides who gets the press, so the button must end up above its siblings.
    m_cover->raise();
}
