/*
 * Builds the alert card once, in the constructor, and afterwards only fades it in and out. Frames
 * are worked out from top to bottom, because the measured height of the message decides where the
 * buttons go and how tall the card is. A button tap runs through buttonAction(), which starts the
 * fade-out and then hands the button's tag to the stored callback; a backdrop tap can close the
 * card too, but reports nothing. The first close sets dismissing_, which is not cleared again, so
 * an instance closes once.
 */
#include "ui/alerts/KQCustomAlertView.h"

#include <QGraphicsOpacityEffect>

#include "platform/ui/screens/Animation.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

using platform::Button;
namespace View = platform::View;

KQCustomAlertView::KQCustomAlertView(const QString& title, const QString& message, const QStringList& buttonArray,
                                     QWidget* parent)
    : QWidget(parent), buttonArray_(buttonArray) {
    setObjectName(QStringLiteral("KQCustomAlertView"));
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    auto s = [](double v) { return kqtheme::scale320(v); };
    QWidget* window = kqtheme::keyWindow();
    const QSizeF bounds = window ? QSizeF(window->size()) : kqtheme::screenSize();
    resize(qRound(bounds.width()), qRound(bounds.height()));

    auto* bg = new BlockButton(this);
    bg->setObjectName(QStringLiteral("backgroundButton"));
    bg->setBackgroundColor(kqtheme::sheetDim());
    bg->setAdjustsImageWhenHighlighted(false);
    bg->setGeometry(rect());
    QPointer<KQCustomAlertView> weak = this;
    bg->setActionBlock([weak](Button*) {
        // Read at tap time, so a dismiss type set after construction still counts. Any value but 0
        // leaves the backdrop tap without effect.
        if (weak && weak->dismissType_ == 0)
            weak->dismiss();
    });
    background_ = bg;

    card_ = new platform::RoundedView(this);
    card_->setObjectName(QStringLiteral("contentView"));
    card_->setBackgroundColor(Qt::white);
    KQUtils::applyCornerAndBorderToView(card_, QColor(0, 0, 0, 0), 6);
    const double cardW = s(237);

    auto* logo = new kqtheme::PictureView(card_);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPicture(kqtheme::imageNamed(QStringLiteral("alertView_logo")));
    const QSizeF logoSize(s(70), s(48.5));
    View::setFrame(logo, QRectF(s(180) - logoSize.width() / 2, s(52) - logoSize.height() / 2, logoSize.width(),
                                logoSize.height()));

    titleLabel_ = new platform::Label(card_);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setText(title);
    titleLabel_->setFont(ThemeFont::fontWithSize(22));
    titleLabel_->setTextColor(kqtheme::appGreen());
    titleLabel_->setTextAlignment(Qt::AlignHCenter);
    titleLabel_->setFrame(QRectF(0, s(37), cardW, 22));

    messageLabel_ = new platform::Label(card_);
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    messageLabel_->setText(message);
    messageLabel_->setFont(ThemeFont::systemFontOfSize(15));
    messageLabel_->setTextColor(kqtheme::messageGrey());
    messageLabel_->setTextAlignment(Qt::AlignLeft);
    messageLabel_->setNumberOfLines(0);
    const double msgW = s(204);
    // Text, font and line count must be set before this call, since the height follows from them.
    // The height of 1e6 is large enough to measure the whole wrapped message.
    const double msgH = messageLabel_->sizeThatFits(QSizeF(msgW, 1e6)).height();
    const QRectF titleFrame = View::frame(titleLabel_);
    messageLabel_->setFrame(QRectF(s(20.5), titleFrame.bottom() + s(37), msgW, msgH));
    const double messageBottom = View::frame(messageLabel_).bottom();

    // The tag doubles as the index the callback receives, so tags must follow the order of
    // buttonArray.
    auto makeButton = [&](int tag, const QString& text, const QRectF& frame) {
        auto* b = new Button(Button::ButtonType::Custom, card_);
        b->setObjectName(QStringLiteral("alertButton%1").arg(tag));
        b->setTag(tag);
        b->setTitle(text);
        b->setTitleColor(Qt::white);
        b->setTitleFont(ThemeFont::fontWithSize(14));
        b->setBackgroundColor(kqtheme::appGreen());
        kqbutton::addHighlightViewToButton(b);
        b->setFrame(frame);
        b->addTarget(platform::ControlEvent::TouchUpInside, [this](Button* sender) { buttonAction(sender); });
        buttons_ << b;
        return b;
    };
    // With s() at a factor of 1 and a message 36 high, the title ends at 59, the message runs from
    // 96 to 132 and a card without buttons is 172 high. With buttons the row starts at 169 and the
    // card ends with it at 205.
    double cardH = messageBottom + 40;
    const double y = messageBottom + s(37);
    if (buttonArray.size() == 1) {
        makeButton(0, buttonArray[0], QRectF(0, y, cardW, s(36)));
        cardH = y + s(36);
    } else if (buttonArray.size() >= 2) {
        makeButton(0, buttonArray[0], QRectF(0, y, cardW / 2, s(36)));
        // Starts half a point past the middle, which leaves a thin gap between the two. Titles
        // after the second get no button, though buttonArray() still returns them.
        makeButton(1, buttonArray[1], QRectF(cardW / 2 + 0.5, y, cardW / 2, s(36)));
        cardH = y + s(36);
    }
    View::setFrame(card_, QRectF((W - cardW) / 2, (H - cardH) / 2, cardW, cardH));
}

QWidget* KQCustomAlertView::contentView() const { return card_; }

void KQCustomAlertView::setAlpha(double a) {
    alpha_ = a;
    View::setAlpha(this, a);
}

void KQCustomAlertView::showWithButtonActionBlock(ButtonActionBlock block) {
    block_ = std::move(block);
    // Made transparent before it is added and shown, so the card does not flash at full opacity
    // ahead of the fade.
    setAlpha(0);
    kqtheme::addOverlay(this, kqtheme::AlertLevel);
    move(0, 0);
    show();
    animation_ = platform::Animation::run(0.1, [this](double p) { setAlpha(p); }, {}, this, QEasingCurve::Linear);
}

void KQCustomAlertView::showWithDismissType(qint64 dismissType, ButtonActionBlock block) {
    dismissType_ = dismissType;
    showWithButtonActionBlock(std::move(block));
}

void KQCustomAlertView::dismiss() {
    if (dismissing_)
        return;
    dismissing_ = true;
    // Ends a fade-in still running, so that two animations do not both write the opacity. alpha_
    // is read only after this, so the fade-out starts from the value that was left.
    if (animation_)
        platform::Animation::finishNow(animation_);
    QPointer<KQCustomAlertView> self = this;
    const double from = alpha_;
    animation_ = platform::Animation::run(
        0.1, [this, from](double p) { setAlpha(from * (1 - p)); },
        [self] { kqtheme::removeOverlay(self); }, this, QEasingCurve::Linear);
}

void KQCustomAlertView::buttonAction(Button* button) {
    if (dismissing_)
        return;   // one answer per alert
    const qint64 index = button ? button->tag() : 0;
    // Copied to a local before closing starts, so the call below does not depend on the member.
    auto block = block_;
    dismiss();
    if (block)
        block(index);
}
