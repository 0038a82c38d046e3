/*
 * Assembles a form row whose full-size button lies over the icon and labels and whose optional
 * text field lies over the button. The constructor creates the parts and runs the first layout;
 * later layout passes place them again from the content view's size. The same pass decides whether
 * the button takes taps, so layout affects behaviour as well as position.
 */
#include "ui/lists/HealthMedicineCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TextField.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

using platform::View::setFrame;

HealthMedicineCell::HealthMedicineCell(bool withTextField, const QString& reuseIdentifier, QWidget* parent)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier, parent) {
    const double W = kqtheme::screenWidth();
    setFrame(this, QRectF(0, 0, W, kHeight));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::white);
    QWidget* c = contentView();

    m_head = new platform::ImageView(c);
    m_head->setObjectName(QStringLiteral("headImageView"));
    m_head->setContentMode(platform::ContentMode::ScaleAspectFit);
    m_name = new platform::Label(c);
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_name->setFont(ThemeFont::ThemeFont14());
    m_name->setTextColor(kqtheme::darkText());
    m_value = new platform::Label(c);
    m_value->setObjectName(QStringLiteral("valueLabel"));
    m_value->setFont(ThemeFont::ThemeFont14());
    m_value->setTextColor(kqtheme::darkText());
    m_value->setTextAlignment(Qt::AlignRight);

    // Above the labels; it takes taps only once a caller gave it a block.
    m_action = new BlockButton(c);
    m_action->setObjectName(QStringLiteral("actionButton"));
    // The button covers the whole row, so until it has a block it must let mouse events through to
    // what lies beneath.
    m_action->setAttribute(Qt::WA_TransparentForMouseEvents, true);

    if (withTextField) {
        m_textField = new platform::TextField(c);
        m_textField->setObjectName(QStringLiteral("textField"));
        m_textField->setFont(ThemeFont::ThemeFont14());
        m_textField->setTextAlignment(Qt::AlignHCenter);
        m_textField->setStyleSheet(QStringLiteral("border: 0.5px solid rgb(218,218,218); border-radius: 0px;"));
    }
    m_bottomLine = new QWidget(c);
    platform::View::setBackgroundColor(m_bottomLine, kqtheme::lineGrey());
    for (QWidget* w : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
    // Recording the untouched geometry makes the first layout see the field as still at its
    // default, so it gets placed. This must stay ahead of layoutSubviews.
    if (m_textField) m_textFieldDefault = m_textField->geometry();   // not placed yet
    layoutSubviews();
}

void HealthMedicineCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const QWidget* c = contentView();
    // A content view without a size yet falls back to the screen width and the standard height, so
    // the first layout never works with zero.
    const double w = c->width() > 0 ? c->width() : kqtheme::screenWidth();
    const double h = c->height() > 0 ? c->height() : kHeight;
    setFrame(m_head, QRectF(15, (h - 15) / 2, 15, 15));
    m_name->setFrame(QRectF(40, (h - 20) / 2, 250, 20));
    // The left edge works out at 170 for any width; at 375 the label runs from 170 to 360, leaving
    // a margin of 15.
    m_value->setFrame(QRectF(w - 15 - (w - 185), (h - 20) / 2, w - 185, 20));
    setFrame(m_action, QRectF(0, 0, w, h));
    // The block is looked up on each pass, so a block set after construction takes effect with the
    // next layout.
    m_action->setAttribute(Qt::WA_TransparentForMouseEvents, !m_action->actionBlock());
    if (m_textField) {
        // Keeps a place a caller chose; follows the row's size while it has the default one.
        const QRect place = QRectF(w - 17 - 100, (h - 30) / 2, 100, 30).toRect();
        // At 375 by 48 the default is x 258, y 9. If the row grows to 60 high, a field still there
        // moves to y 15, while one a caller moved elsewhere no longer matches and stays put.
        if (m_textField->geometry() == m_textFieldDefault) {
            m_textField->setGeometry(place);
            m_textFieldDefault = place;
        }
        // Kept above the button, which would otherwise cover the field and take its taps once it
        // has a block.
        m_textField->raise();
    }
    setFrame(m_bottomLine, QRectF(0, h - 0.5, w, 0.5));
}
