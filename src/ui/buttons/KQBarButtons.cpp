/*
 * Builds navigation bar items around custom buttons: a back arrow, a text button and an image
 * button. Each constructor makes its button, routes touch-up-inside to an action method and
 * installs the button as the item's custom view; the action method then runs the stored block, if
 * there is one. The text item keeps its base colour and its alpha apart, so switching between the
 * enabled and the disabled look only recomputes the colour shown.
 */
#include "ui/buttons/KQBarButtons.h"

#include "platform/ui/screens/NavigationController.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

using platform::Button;
using platform::ControlEvent;

KQBackBarButton* KQBackBarButton::addBackButton(platform::ViewController* screen, bool toRoot) {
    // The guarded pointer becomes null when the screen is destroyed, and the block then returns
    // early. The navigation controller is looked up at tap time, so the button may be added before
    // the screen is pushed.
    QPointer<platform::ViewController> self(screen);
    // The screen is passed twice: as the target whose swipe back is set up, and as the QObject
    // parent of the item.
    auto* button = new KQBackBarButton([self, toRoot] {
        if (!self || !self->navigationController()) return;
        if (toRoot) self->navigationController()->popToRootViewControllerAnimated(true);
        else self->navigationController()->popViewControllerAnimated(true);
    }, screen, screen);
    screen->navigationItem()->setLeftBarButtonItem(button);
    return button;
}

KQBackBarButton::KQBackBarButton(TouchBlock touchBlock, platform::ViewController* target, QObject* parent)
    : platform::BarButtonItem(static_cast<QWidget*>(nullptr), parent), touchBlock_(std::move(touchBlock)) {
    button_ = new Button(Button::ButtonType::Custom);
    button_->setObjectName(QStringLiteral("KQBackBarButton"));
    button_->setImage(kqtheme::imageNamed(QStringLiteral("navigationBack")));
    // The button is 44 x 44 whatever the size of the arrow, which sits at the left with an inset
    // of 2.
    button_->setFrame(QRectF(0, 0, 44, 44));
    button_->setContentHorizontalAlignment(Qt::AlignLeft);
    button_->setImageEdgeInsets(platform::EdgeInsets::make(0, 2, 0, 0));
    button_->addTarget(ControlEvent::TouchUpInside, [this](Button* b) { navigationBackButtonAction(b); });
    setCustomView(button_);
    // The screen with the custom back button decides whether the stack's swipe back may begin (a
    // screen that is in no stack yet has no swipe to decide on).
    if (target)
        if (platform::NavigationController* nav = target->navigationController())
            nav->setInteractivePopDelegate(target);
}

void KQBackBarButton::navigationBackButtonAction(Button*) {
    if (touchBlock_) {
        // The block may pop the screen that owns this item, or replace touchBlock_; the local copy
        // keeps the running function alive until it returns.
        auto block = touchBlock_;
        block();
    }
}

KQTitleBarButtonItem::KQTitleBarButtonItem(TouchBlock touchBlock, const QString& title, QObject* parent)
    : KQTitleBarButtonItem(std::move(touchBlock), title, Qt::white, QColor(), parent) {}

KQTitleBarButtonItem::KQTitleBarButtonItem(TouchBlock touchBlock, const QString& title, const QColor& color,
                                           QObject* parent)
    : KQTitleBarButtonItem(std::move(touchBlock), title, color, QColor(), parent) {}

KQTitleBarButtonItem::KQTitleBarButtonItem(TouchBlock touchBlock, const QString& title, const QColor& titleColor,
                                           const QColor& backgroundColor, QObject* parent)
    : platform::BarButtonItem(static_cast<QWidget*>(nullptr), parent), touchBlock_(std::move(touchBlock)),
      buttonTitle_(title), titleColor_(titleColor) {
    button_ = new Button(Button::ButtonType::Custom);
    button_->setObjectName(QStringLiteral("KQTitleBarButtonItem"));
    button_->setTitle(title);
    button_->setTitleFont(ThemeFont::ThemeFont15());
    applyTitleColor();
    button_->addTarget(ControlEvent::TouchUpInside, [this](Button*) { buttonAction(); });
    if (backgroundColor.isValid()) {
        button_->setBackgroundColor(backgroundColor);
        kqbutton::applyCorner(button_);
    }
    // The bar places its items 4 from the window's edge; the text keeps the usual 15.
    const double inset = platform::NavigationBar::kTextInset;
    button_->setContentEdgeInsets(platform::EdgeInsets::make(0, inset, 0, inset));
    // Title, font and insets are set before the fit. Only the fitted width is kept: the frame
    // below puts the top at 5 and the height at 30.
    button_->sizeToFit();
    button_->setContentHorizontalAlignment(Qt::AlignRight);
    button_->setFrame(QRectF(0, 5, platform::View::frame(button_).width(), 30));
    setCustomView(button_);
}

void KQTitleBarButtonItem::setButtonTitle(const QString& title) {
    buttonTitle_ = title;
    button_->setTitle(title);
}

void KQTitleBarButtonItem::applyTitleColor() {
    QColor c = titleColor_;
    c.setAlphaF(static_cast<float>(c.alphaF() * titleAlpha_));
    // Both states get the same colour, so the look depends on titleAlpha_ alone and not on whether
    // setEnabled runs before or after.
    button_->setTitleColor(c, platform::ControlState::Normal);
    button_->setTitleColor(c, platform::ControlState::Disabled);
}

void KQTitleBarButtonItem::setBarButtonEnabled() {
    button_->setEnabled(true);
    titleAlpha_ = 1.0;
    applyTitleColor();
}

void KQTitleBarButtonItem::setBarButtonNotEnabled() {
    titleAlpha_ = 0.4;
    applyTitleColor();
    button_->setEnabled(false);
}

void KQTitleBarButtonItem::buttonAction() {
    if (touchBlock_) {
        auto block = touchBlock_;
        block();
    }
}

KQImageBarButtonItem::KQImageBarButtonItem(TouchBlock touchBlock, const QString& imageName, QObject* parent)
    : platform::BarButtonItem(static_cast<QWidget*>(nullptr), parent), touchBlock_(std::move(touchBlock)) {
    button_ = new Button(Button::ButtonType::Custom);
    button_->setObjectName(QStringLiteral("KQImageBarButtonItem"));
    button_->setImage(kqtheme::imageNamed(imageName));
    button_->sizeToFit();
    button_->addTarget(ControlEvent::TouchUpInside, [this](Button*) { button(); });
    setCustomView(button_);
}

void KQImageBarButtonItem::button() {
    if (touchBlock_) {
        auto block = touchBlock_;
        // The block receives the item, so one block can serve several items and tell them apart.
        block(this);
    }
}
