/*
 * Lays out a title with the coloured options under it and passes the chosen option's text on to
 * the cell's delegate. The cell sizes itself in the constructor, and the page reads its row height
 * from that frame.
 */
#include "inquiry/HemoptysisColorCell.h"

#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

FirstVisitHemoptysisTableViewCell::FirstVisitHemoptysisTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    auto* title = new platform::Label(QStringLiteral("请根据以下图示，选出您咳血的颜色和性状"), contentView());
    title->setObjectName(QStringLiteral("hemoptysisColorTitle"));
    title->setFrame(QRectF(15, 0, W - 30, 44));
    title->setFont(ThemeFont::ThemeFont15());
    // Texts and colours are listed in the same order and have to stay so. The options begin at 44,
    // right below the title.
    m_options = SelectImageLabelView::initWithOriginY(
        44, {QStringLiteral("暗红色"), QStringLiteral("鲜红色"), QStringLiteral("粉红色泡沫状")}, {},
        {QColor(136, 39, 23), QColor(232, 55, 26), QColor(252, 169, 155)}, contentView());
    m_options->setDelegate(this);
    // The extra 44 is the title's height.
    platform::View::setFrame(this, QRectF(0, 0, W, platform::View::frame(m_options).height() + 44));
}

void FirstVisitHemoptysisTableViewCell::selectImageLabelView(const QString& title, SelectImageLabelView*, QWidget*) {
    // Without a delegate the choice is not reported.
    if (m_delegate) m_delegate->selectImageLabelView(title);
}
