/*
 * Builds a black advice page from strings set beforehand and places its views by hand. Loading
 * creates the views and measures the text once; each layout pass then reuses that height to choose
 * between a centred arrangement and one stacked on top of the buttons. A tap travels through
 * buttonAction() to the caller's block.
 */
#include "ui/alerts/HealthAlertViewController.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "ui/util/KQViewHelpers.h"

using platform::Button;
namespace View = platform::View;

namespace {
// Lengths of this page never grow beyond their design value: min(v, v * W / 375).
double s(double v) { return kqtheme::scale375Min(v); }
} // namespace

HealthAlertViewController::HealthAlertViewController(QObject* parent) : platform::ViewController(parent) {
    setPrefersNavigationBarHidden(true);
}

void HealthAlertViewController::viewDidLoad() {
    QWidget* page = view();
    View::setBackgroundColor(page, Qt::black);

    auto* picture = new kqtheme::PictureView(page);
    picture->setObjectName(QStringLiteral("imageView"));
    picture->setPicture(kqtheme::imageNamed(QStringLiteral("health_alert")), true);
    imageView_ = picture;

    titleLabel_ = new platform::Label(page);
    titleLabel_->setObjectName(QStringLiteral("titleLabel"));
    titleLabel_->setText(titleString_);
    titleLabel_->setFont(ThemeFont::fontWithSize(s(26)));
    titleLabel_->setTextColor(Qt::white);
    titleLabel_->setTextAlignment(Qt::AlignHCenter);
    titleLabel_->setNumberOfLines(1);

    detailLabel_ = new platform::Label(page);
    detailLabel_->setObjectName(QStringLiteral("detailLabel"));
    detailLabel_->setText(detailString_);
    detailLabel_->setFont(ThemeFont::fontWithSize(s(18)));
    detailLabel_->setTextColor(Qt::white);
    detailLabel_->setTextAlignment(Qt::AlignLeft);
    detailLabel_->setNumberOfLines(0);
    const double W = kqtheme::screenWidth();
    // Measured with the same font and width that layout gives the label; a different width there
    // would wrap the text to another height.
    textHeight_ = detailString_.isEmpty() ? 0 : kqtheme::sizeForText(detailString_, W - s(60), detailLabel_->font()).height();

    for (int i = 0; i < buttonTitleList_.size(); ++i) {
        auto* b = new Button(Button::ButtonType::Custom, page);
        b->setObjectName(QStringLiteral("healthAlertButton%1").arg(i));
        b->setTag(i);
        b->setTitle(buttonTitleList_.at(i));
        b->setTitleColor(Qt::white);
        b->setTitleFont(ThemeFont::fontWithSize(s(16)));
        b->setBackgroundImage(KQUtils::imageWithColor(kqtheme::appGreen(), QSizeF(1, 1)));
        kqbutton::applyCorner(b);
        b->addTarget(platform::ControlEvent::TouchUpInside, [this](Button* sender) { buttonAction(sender); });
        buttons_.append(b);
    }
}

void HealthAlertViewController::viewDidLayoutSubviews() {
    // Layout may come before loading, when the labels and the picture are still null, so it must
    // not go on without a view.
    QWidget* page = viewIfLoaded();
    if (!page)
        return;
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight();
    const double bottom = page->height();
    // The text is placed by the title count and the buttons by buttons_, so the two must stay
    // equal after loading.
    const int n = buttonTitleList_.size();

    // On a 375 x 812 screen the picture spans y 216 to 316, the title 336 to 366, and the text
    // starts at 386.
    QRectF picture(W / 2 - s(100) / 2, H / 2 - s(100) / 2 - s(140), s(100), s(100));
    QRectF title(W / 2 - 100, picture.bottom() + s(20), 200, s(30));
    QRectF text(s(30), title.bottom() + s(20), W - s(60), textHeight_ + 5);
    anchored_ = text.bottom() + s(10) > H - s(50 * n + 20);
    // Placed from the bottom up, since each view needs the final top of the one below it. With two
    // buttons at width 375 the text ends 130 above the page's bottom, 20 above the upper button.
    if (anchored_) {
        // The text would reach the buttons: stand the three views on top of the buttons.
        text.moveBottom(bottom - s(50 * n + 30));
        text.moveLeft((W - text.width()) / 2);
        title.moveBottom(text.top() + s(-20));
        picture.moveBottom(title.top() + s(-20));
    }
    View::setFrame(imageView_, picture);
    titleLabel_->setFrame(title);
    detailLabel_->setFrame(text);

    // At width 375 button 0 spans 60 to 20 above the bottom and button 1 spans 110 to 70, which
    // leaves gaps of 10.
    for (int i = 0; i < buttons_.size(); ++i) {
        const double left = s(25), right = W + s(-25);
        const double b = bottom + s(-20) - s(50 * i);
        buttons_.at(i)->setFrame(QRectF(left, b - s(40), right - left, s(40)));
    }
}

void HealthAlertViewController::buttonAction(Button* button) {
    if (buttonActionBlock_) {
        // The local copy keeps the callable alive if the block replaces the stored one or deletes
        // the page while it runs.
        auto block = buttonActionBlock_;
        block(button, button->tag(), this);
    }
}
