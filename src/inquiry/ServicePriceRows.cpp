/*
 * Draws two kinds of price-list row, each with a check box, and reports taps to the owner. Filling
 * a row stores the model and writes its labels; a later tap hands back the row itself through a
 * callback, or the stored model and index path through a delegate. The compact row places its
 * parts in the layout pass, whereas the package row measures its texts and sets frames while being
 * filled. Neither row knows about its neighbours, so keeping a single choice is up to the owner.
 */
#include "inquiry/ServicePriceRows.h"

#include "platform/foundation/CFormat.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/categories/UIViewCategories.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

#include <QPointer>
#include <QVariant>
#include <cmath>

namespace {
// Dynamic property that marks the strike line, so that it can be found again among a view's
// children.
constexpr const char* kPriceRowTagProperty = "kqTag";

// The parent owns the label. It is shown explicitly because a Qt child added to an already visible
// parent stays hidden otherwise.
platform::Label* priceRowLabel(QWidget* parent, const QColor& color, const QFont& font) {
    auto* label = new platform::Label(parent);
    label->setTextColor(color);
    label->setFont(font);
    label->show();
    return label;
}
} // namespace

// ---- the compact row ----------------------------------------------------------------------------

InquiryServiceView::InquiryServiceView(QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, QStringLiteral("InquiryServiceView"), parent) {
    // The check box shows the choice, so the cell needs no highlight of its own.
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    m_selectButton = new platform::Button(contentView());
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    // With one image per state, setSelected is all it takes to switch the box.
    m_selectButton->setBackgroundImage(platform::ImageView::namedImage(QStringLiteral("checkBox")), platform::ControlState::Normal);
    m_selectButton->setBackgroundImage(platform::ImageView::namedImage(QStringLiteral("checkBoxSel")),
                                       platform::ControlState::Selected);
    m_selectButton->show();
    QPointer<InquiryServiceView> self(this);
    m_selectButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->selectButton();
    });
    m_serviceNameLabel = priceRowLabel(contentView(), kqtheme::darkText(), ThemeFont::ThemeFont15());
    m_discountLabel = priceRowLabel(contentView(), kqtheme::rgb(250, 171, 47), ThemeFont::ThemeFont14());
    m_discountLabel->setTextAlignment(Qt::AlignRight);
    platform::View::setFrame(this, QRectF(0, 0, kqtheme::screenWidth(), cellHeight()));
}

void InquiryServiceView::setServiceModel(const InquiryServiceModel& model) {
    // Kept so that the owner can read the entry from the row that selectBlock hands over.
    m_serviceModel = model;
    m_serviceNameLabel->setText(model.serviceName);
    // The discount (in tenths) and the number of inquiries the entry includes.
    m_discountLabel->setText(platform::cformat("%.1f元%ld次", model.discount * 10, static_cast<long long>(model.inqueryNum)));
}

// A tap only ever checks the box: tapping a checked row leaves it checked and calls the block
// again. The row passes itself, so the owner can clear the others with setSelect(false).
void InquiryServiceView::selectButton() {
    m_selectButton->setSelected(true);
    if (selectBlock) selectBlock(this);
}

// Does not call selectBlock, so an owner may use it from inside that block without starting
// another round.
void InquiryServiceView::setSelect(bool selected) { m_selectButton->setSelected(selected); }

void InquiryServiceView::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    // The width is read after the base class has done its layout. At 375 points the name runs from
    // 50 to 187.5 and the discount from there to 360, leaving 15 at the right edge; the box sits
    // at (55 - 20) / 2 = 17.5.
    const double W = contentView()->width();
    const double h = cellHeight();
    m_selectButton->setFrame(QRectF(15, (h - 20) / 2, 20, 20));
    m_serviceNameLabel->setFrame(QRectF(50, 0, W / 2 - 50, h));
    m_discountLabel->setFrame(QRectF(W / 2, 0, W / 2 - 15, h));
}

// ---- the package row ----------------------------------------------------------------------------

InquiryPackageTableViewCell::InquiryPackageTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    m_checkButton = new platform::Button(contentView());
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    m_checkButton->setFrame(QRectF(15, 15, 20, 20));
    m_checkButton->setCornerRadius(5);
    m_checkButton->setBackgroundImage(platform::ImageView::namedImage(QStringLiteral("inquiry_check_no")),
                                      platform::ControlState::Normal);
    m_checkButton->setBackgroundImage(platform::ImageView::namedImage(QStringLiteral("inquiry_check_yes")),
                                      platform::ControlState::Selected);
    m_checkButton->show();
    QPointer<InquiryPackageTableViewCell> self(this);
    // The tap does not change the box by itself; it is only reported to the delegate.
    m_checkButton->addTarget(platform::ControlEvent::TouchUpInside, [self](platform::Button*) {
        if (self) self->checkButtonAction();
    });
    // Check box margin, box and gap make 50, the left edge shared by the name, description and
    // price.
    const double left = 15 + 20 + 15;
    m_nameLabel = priceRowLabel(contentView(), kqtheme::rgb(51, 51, 51), ThemeFont::ThemeFont15());
    // A starting width; filling the row replaces it with the measured one.
    m_nameLabel->setFrame(QRectF(left, 12, 50, 15));
    m_discountLabel = priceRowLabel(contentView(), kqtheme::rgb(250, 171, 47), ThemeFont::ThemeFont14());
    m_discountLabel->setFrame(QRectF(left + 50 + 10, 12, 220, 15));
    m_descrLabel = priceRowLabel(contentView(), kqtheme::rgb(102, 102, 102), ThemeFont::ThemeFont13());
    // The three lines stack with gaps of 5: name 12 to 27, description 32 to 47, price 52 to 72.
    m_descrLabel->setFrame(QRectF(left, 12 + 15 + 5, 250, 15));
    m_priceLabel = priceRowLabel(contentView(), kqtheme::rgb(150, 128, 47), ThemeFont::ThemeFont17());
    m_priceLabel->setFrame(QRectF(left, 32 + 15 + 5, 180, 20));
}

// May be called again on a reused row, since each label is rewritten and the strike line replaced.
// It does not touch indexPath or the box's checked state; the owner sets those.
void InquiryPackageTableViewCell::setInquiryPackageModel(const InquiryServiceModel& model) {
    m_model = model;
    m_nameLabel->setText(model.serviceName);
    // The labels' names mislead: m_priceLabel shows the discounted price and m_discountLabel the
    // list price. A price of 100 with a discountPrice of 80 gives a struck "100.00元" and "￥80.00元"
    // below.
    m_priceLabel->setText(platform::cformat("￥%.2f元", model.discountPrice));
    m_discountLabel->setText(platform::cformat("%.2f元", model.price));
    m_descrLabel->setText(model.serviceDescription);

    const double left = m_checkButton->x() + m_checkButton->width() + 15;
    // The list price is as wide as its text (at most 220 points) and struck through at that width.
    const QSizeF priceSize = kqtheme::sizeForText(m_discountLabel->text(), 220, m_discountLabel->font());
    m_discountLabel->setFrame(QRectF(m_nameLabel->x() + m_nameLabel->width() + 10, 12, std::ceil(priceSize.width()), 15));
    // Has to come after the label was narrowed to its text, because the line takes the label's
    // width at this moment.
    addCenterLineForView(m_discountLabel, m_discountLabel->textColor());

    const QSizeF nameSize = NSString::getHeighFont(m_nameLabel->text(), m_nameLabel->font(), float(kqtheme::screenWidth()));
    // Rounded up so that the last character is not cut. A name 61.3 points wide gets 62 and ends
    // at 112, which moves the list price to 122.
    m_nameLabel->setFrame(QRectF(left, 12, std::ceil(nameSize.width()), 15));
    // The list price follows the resized name; its strike line keeps the text's width.
    m_discountLabel->setFrame(QRectF(m_nameLabel->x() + m_nameLabel->width() + 10, 12, 220, 15));
}

void InquiryPackageTableViewCell::addCenterLineForView(QWidget* view, const QColor& color) {
    if (!view) return;
    // Direct children only, so a tagged widget deeper down is left alone. The list is a copy,
    // which makes it possible to detach children inside the loop.
    const QList<QWidget*> children = view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // A child without the property reads as 0, which differs from the tag 12, so other
        // children are kept.
        if (child->property(kPriceRowTagProperty).toInt() == kCenterLineTag) {
            // deleteLater waits for the event loop, so the old line is hidden and detached at
            // once; otherwise it would still be drawn, and found again by another call before
            // then.
            child->hide();
            child->setParent(nullptr);
            child->deleteLater();
        }
    }
    auto* line = new QWidget(view);
    line->setProperty(kPriceRowTagProperty, kCenterLineTag);
    line->setObjectName(QStringLiteral("centerLine"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    platform::View::setBackgroundColor(line, color);
    // In a view 15 points high the line covers 7 to 8. The frame is set once and does not follow a
    // later resize of the view, which setInquiryPackageModel relies on when it widens the label
    // again.
    platform::View::setFrame(line, QRectF(0, view->height() / 2.0 - 0.5, view->width(), 1));
    line->show();
}

void InquiryPackageTableViewCell::checkButtonAction() {
    // Sends the model and index path stored in the row, so the owner must refresh indexPath
    // whenever the row is reused. The delegate is not owned and has to outlive the row or be reset
    // to null first.
    if (delegate) delegate->inquiryPakageSelect(m_model, indexPath);
}
