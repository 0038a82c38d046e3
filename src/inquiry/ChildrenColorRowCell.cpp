/*
 * Stacks a question label over a strip of circles and sets its own height to fit both. A tap
 * travels from the strip to this cell and on to the delegate, together with the index path the
 * owner assigned, so both must be set before the row is used.
 */
#include "inquiry/ChildrenColorRowCell.h"

#include "inquiry/ChildrenInquiryForm.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

FirstVisitVomitTableViewCell::FirstVisitVomitTableViewCell(const QList<OptionModel>& values, const QStringList& colors,
                                                           const QString& title, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("FirstVisitVomitTableViewCell"), parent),
      m_values(values) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const double W = kqtheme::screenWidth();
    auto* label = new platform::Label(title, contentView());
    label->setObjectName(QStringLiteral("colorRowTitle"));
    label->setFrame(QRectF(15, 0, W - 30, 44));
    label->setFont(ThemeFont::ThemeFont15());
    QStringList titles;
    QList<QColor> fills;
    // Titles and fills stay equally long: with three options and two colours, the third circle
    // gets an invalid QColor.
    for (int i = 0; i < values.size(); ++i) {
        titles << values.at(i).name;
        const std::optional<QColor> c = i < colors.size() ? children_form::colorFromHexString(colors.at(i)) : std::nullopt;
        fills << c.value_or(QColor());
    }
    m_options = SelectImageLabelView::initWithOriginY(44, titles, {}, fills, contentView());
    m_options->setDelegate(this);
    // The strip must exist first, as its height decides the row's: a strip 70 high gives 114 with
    // the title's 44.
    platform::View::setFrame(this, QRectF(0, 0, W, platform::View::frame(m_options).height() + 44));
}

void FirstVisitVomitTableViewCell::selectImageLabelView(const QString& title, SelectImageLabelView*, QWidget*) {
    if (m_delegate) m_delegate->selectImageString(title, m_indexPath);
}
