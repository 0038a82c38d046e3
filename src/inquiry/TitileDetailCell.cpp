/*
 * Lays out a question and answer row whose height follows the answer. setDetailText measures the
 * wrapped answer, resizes the cell and has layoutSubviews centre the answer in it. The static
 * heightForDetailText applies the same rule without a cell, so a table can learn the height
 * beforehand. Both rest on answerHeight and the two constants, and must stay in step or the
 * reported height and the frame differ.
 */
#include "inquiry/TitileDetailCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/categories/UIViewCategories.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPainter>
#include <algorithm>

namespace titiledetail {
constexpr double kMinRowHeight = 44;
// 15 points above and 15 below the answer.
constexpr double kRowPadding = 30;
} // namespace titiledetail

using titiledetail::kMinRowHeight;
using titiledetail::kRowPadding;

TitileDetailCell::TitileDetailCell(platform::TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(style, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    // Height of one title line, measured on a short sample since the real title isn't known yet.
    const double h = NSString::getHeighFont(QStringLiteral("部位"), ThemeFont::ThemeFont15(), float(W / 2 - 30)).height();
    setBackgroundColor(Qt::transparent);
    platform::View::setFrame(this, QRectF(0, 0, W, std::max(kMinRowHeight, h + kRowPadding)));

    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // 22 is half the least row height, so the title is centred in a 44-point row: a line of 18
    // starts at 13. In taller rows it stays there.
    m_titleLabel->setFrame(QRectF(15, 22 - h / 2, W / 2 - 20, h));
    m_titleLabel->setTextAlignment(Qt::AlignLeft);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextColor(kqtheme::rgb(51, 51, 51));
    m_titleLabel->setFont(ThemeFont::ThemeFont15());
    m_titleLabel->show();

    m_detailLabel = new platform::Label(contentView());
    m_detailLabel->setObjectName(QStringLiteral("detailLabel"));
    m_detailLabel->setFrame(QRectF(W / 2 + 15, 15, W / 2 - 30, m_detailHeight));
    m_detailLabel->setTextAlignment(Qt::AlignRight);
    m_detailLabel->setFont(ThemeFont::ThemeFont15());
    m_detailLabel->setTextColor(kqtheme::appGreen());
    m_detailLabel->setNumberOfLines(0);
    m_detailLabel->show();

    m_indicateImageView = new platform::ImageView(kqtheme::imageNamed(QStringLiteral("moreInfoArrow")), contentView());
    m_indicateImageView->setObjectName(QStringLiteral("indicateImageView"));
    platform::View::setFrame(m_indicateImageView, QRectF(W - 29, 17.5, 9, 14));
    m_indicateImageView->show();
}

namespace titiledetail {
// An empty answer takes no room: the row falls back to its least height.
double answerHeight(const QString& text) {
    // The wrapping width must equal the width layoutSubviews gives the detail label, and the font
    // must match too; otherwise long answers are cut off or leave a gap.
    return text.isEmpty() ? 0 : kqtheme::sizeForText(text, kqtheme::screenWidth() / 2 - 30, ThemeFont::ThemeFont15()).height();
}
} // namespace titiledetail

double TitileDetailCell::heightForDetailText(const QString& text) {
    // An answer 54 high gives 84; one 10 high would give 40 and is raised to 44.
    return std::max(kMinRowHeight, titiledetail::answerHeight(text) + kRowPadding);
}

void TitileDetailCell::setDetailText(const QString& text) {
    m_detailText = text;
    m_detailLabel->setText(text);
    const double W = kqtheme::screenWidth();
    // Stored before the layout call below, which reads it to place the label.
    m_detailHeight = titiledetail::answerHeight(text);
    const double H = std::max(kMinRowHeight, m_detailHeight + kRowPadding);
    platform::View::setFrame(this, QRectF(0, 0, W, H));
    layoutSubviews();
}

void TitileDetailCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // The height is the cell's current one: with 84 and an answer of 54, the label starts at 42 -
    // 27 = 15.
    const double W = kqtheme::screenWidth(), H = height();
    // The answer stays centred in the row; the question keeps its place on the first line.
    m_detailLabel->setFrame(QRectF(W / 2 + 15, H / 2 - m_detailHeight / 2, W / 2 - 30, m_detailHeight));
}

void TitileDetailCell::paintEvent(QPaintEvent* event) {
    platform::TableViewCell::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(Qt::white, 1));
    // The half-point offset puts the centre of the 1-wide pen in the middle of the first pixel
    // row; the grey line does the same in the last.
    p.drawLine(QPointF(5, 0.5), QPointF(width() - 5, 0.5));
    p.setPen(QPen(kqtheme::rgb(200, 199, 204), 1));
    p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}
