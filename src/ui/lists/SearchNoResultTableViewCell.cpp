/*
 * Lays out a picture and a line made of three labels by measuring the texts. The constructor
 * creates the children and fixes the outer texts; setSearchText then computes each frame from the
 * keyword, the picture size and the screen width. No layout override exists here, so a changed
 * width takes effect at the next setSearchText.
 */
#include "ui/lists/SearchNoResultTableViewCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <cmath>

namespace {
double measured(const QString& text, const QFont& font) {
    // The 10000 limit keeps ordinary text on one line, and rounding up avoids cutting off a
    // fraction of the last character.
    return text.isEmpty() ? 0 : std::ceil(kqtheme::sizeForText(text, 10000, font).width());
}
} // namespace

SearchNoResultTableViewCell::SearchNoResultTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    setObjectName(QStringLiteral("searchNoResultCell"));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    platform::View::setBackgroundColor(this, Qt::transparent);
    platform::View::setBackgroundColor(contentView(), Qt::transparent);
    m_image = new platform::ImageView(contentView());
    m_image->setObjectName(QStringLiteral("searchNoResultImage"));
    m_image->setImage(platform::ImageView::namedImage(QStringLiteral("search_noresult")));
    auto label = [this](const QString& name, const QString& text, const QFont& font, const QColor& color) {
        auto* l = new platform::Label(contentView());
        l->setObjectName(name);
        l->setText(text);
        l->setFont(font);
        l->setTextColor(color);
        l->show();
        return l;
    };
    m_lead = label(QStringLiteral("searchNoResultLead"), QStringLiteral("未找到与"), ThemeFont::ThemeFont16(), kqtheme::darkText());
    m_keyword = label(QStringLiteral("searchNoResultKeyword"), QString(), ThemeFont::ThemeFont16(), kqtheme::appGreen());
    m_tail = label(QStringLiteral("searchNoResultTail"), QStringLiteral("相关结果"), ThemeFont::ThemeFont16(), kqtheme::darkText());
    m_detail = label(QStringLiteral("searchNoResultDetail"), QStringLiteral("建议您搜索相似关键词"), ThemeFont::ThemeFont14(),
                     kqtheme::rgb(102, 102, 102));
    m_image->show();
    // Gives the children their frames before any keyword arrives; it reads all of them, so it must
    // come last.
    setSearchText(QString());
}

void SearchNoResultTableViewCell::setSearchText(const QString& text) {
    const double W = kqtheme::screenWidth();
    platform::View::setFrame(this, QRectF(0, 0, W, kHeight));
    m_keyword->setText(text);
    const QPixmap pic = m_image->image();
    const double iw = pic.isNull() ? 0 : pic.deviceIndependentSize().width();
    const double ih = pic.isNull() ? 0 : pic.deviceIndependentSize().height();
    const double w1 = measured(m_lead->text(), m_lead->font());
    // Both fixed texts have four full-width characters in the same font, so one measurement serves
    // both. Changing either text breaks this.
    const double w3 = w1;
    // The keyword takes what is left of the line once the picture and both fixed texts have theirs.
    const double leadRightAtLeft = iw + 15 + w1;
    // With W 375, a picture 60 wide and w1 64, the lead ends at 139 and the keyword gets at most
    // 375 - 30 - 139 - 64 = 142.
    const double w2 = std::max(0.0, std::min(measured(text, m_keyword->font()), W - 30 - leadRightAtLeft - w3));
    // With those numbers and a keyword of 48, this is 199 / 2 - 10 - 30 = 59.5, and the line runs
    // from 134.5 to 310.5.
    const double imageX = std::max(0.0, (W - w1 - w2 - w3) / 2 - 10 - iw / 2);
    m_image->setFrame(QRectF(imageX, 45, iw, ih));
    const double x1 = imageX + iw + 15;
    m_lead->setFrame(QRectF(x1, 75, w1, 16));
    m_keyword->setFrame(QRectF(x1 + w1, 75, w2, 16));
    m_tail->setFrame(QRectF(x1 + w1 + w2, 75, w3, 16));
    m_detail->setFrame(QRectF(x1, 75 + 16 + 8, std::max(0.0, W - 115), 14));
}
