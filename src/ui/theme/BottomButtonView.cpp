/*
 * Builds two kinds of bar for the foot of a screen: one that positions itself and carries one or
 * two buttons, and one that its screen places and whose single button fills it. In the first, a
 * tap passes through customButtonAction or rightButtonAction, which look up the block held at that
 * moment, so blocks can be set or replaced after construction. In the second, the action is fixed
 * when the bar is made. Both derive their height from the screen width.
 */
#include "ui/theme/BottomButtonView.h"

#include "platform/ui/views/View.h"
#include "ui/buttons/BlockButton.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"

using platform::Button;
using platform::ControlEvent;
namespace View = platform::View;

// About 50.4 on a screen 375 wide.
double BottomButtonView::barHeight() { return kqtheme::screenWidth() * 43.0 / 320.0; }

void BottomButtonView::makeBar() {
    const double W = kqtheme::screenWidth(), H = kqtheme::screenHeight(), h = barHeight();
    View::setFrame(this, QRectF(0, H - h, W, h));
    View::setBackgroundColor(this, Qt::white);
}

// The bar is the button's parent and so deletes it. The action is called without a null test, so
// it must hold a function.
Button* BottomButtonView::makeButton(std::function<void()> action) {
    auto* b = new Button(Button::ButtonType::Custom, this);
    b->setTitleColor(Qt::white);
    b->addTarget(ControlEvent::TouchUpInside, [action](Button*) { action(); });
    kqbutton::addHighlightViewToButton(b);
    // A child added to a bar already on screen stays hidden until shown, as when setLeftTitle adds
    // the right button later.
    b->show();
    return b;
}

BottomButtonView::BottomButtonView(const QString& title, QWidget* parent) : QWidget(parent) {
    makeBar();
    titleString_ = title;
    customButton_ = makeButton([this] { customButtonAction(); });
    customButton_->setObjectName(QStringLiteral("customButton"));
    customButton_->setFrame(QRectF(0, 0, kqtheme::screenWidth(), barHeight()));
    customButton_->setTitle(title);
    customButton_->setBackgroundColor(kqtheme::appGreen());
}

BottomButtonView::BottomButtonView(const QString& leftTitle, const QString& rightTitle, const QColor& leftColor,
                                   const QColor& rightColor, QWidget* parent)
    : QWidget(parent) {
    makeBar();
    setLeftTitle(leftTitle, rightTitle, leftColor, rightColor);
}

// Creates only the buttons that are missing and reframes the rest, so it also turns a one-button
// bar into a two-button one; repeated calls keep the blocks. At a width of 375 each half is 187.5.
void BottomButtonView::setLeftTitle(const QString& leftTitle, const QString& rightTitle, const QColor& leftColor,
                                    const QColor& rightColor) {
    titleString_ = leftTitle;
    rightTitleString_ = rightTitle;
    const double W = kqtheme::screenWidth(), h = barHeight();
    if (!customButton_) {
        customButton_ = makeButton([this] { customButtonAction(); });
        customButton_->setObjectName(QStringLiteral("customButton"));
    }
    customButton_->setFrame(QRectF(0, 0, W * 0.5, h));
    customButton_->setTitle(leftTitle);
    customButton_->setBackgroundColor(leftColor);
    if (!rightButton_) {
        rightButton_ = makeButton([this] { rightButtonAction(); });
        rightButton_->setObjectName(QStringLiteral("rightButton"));
    }
    rightButton_->setFrame(QRectF(W * 0.5, 0, W * 0.5, h));
    rightButton_->setTitle(rightTitle);
    rightButton_->setBackgroundColor(rightColor);
}

void BottomButtonView::setTitleString(const QString& title) {
    titleString_ = title;
    if (customButton_)
        customButton_->setTitle(title);
}

// Acts on the left or only button; the right one keeps its state. The opacity is also kept in
// alpha_ for buttonAlpha().
void BottomButtonView::enabledButton() {
    customButton_->setEnabled(true);
    alpha_ = 1.0;
    View::setAlpha(customButton_, 1.0);
}

void BottomButtonView::disEnabledButton() {
    customButton_->setEnabled(false);
    alpha_ = 0.3;
    View::setAlpha(customButton_, 0.3);
}

void BottomButtonView::customButtonAction() {
    if (block_) {
        // The call runs on a copy, so a block that calls setBlock does not destroy the function
        // being executed.
        auto b = block_;
        b(customButton_);
    }
}

void BottomButtonView::rightButtonAction() {
    if (rightBlock_) {
        auto b = rightBlock_;
        b(rightButton_);
    }
}

double HealthBottomButtonView::viewHeight() { return kqtheme::screenWidth() * 43.0 / 320.0; }

HealthBottomButtonView::HealthBottomButtonView(const QString& title, std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    View::setBackgroundColor(this, Qt::white);
    doneButton_ = new Button(Button::ButtonType::Custom, this);
    doneButton_->setObjectName(QStringLiteral("doneButton"));
    doneButton_->setBackgroundColor(kqtheme::appGreen());
    doneButton_->setTitle(title);
    doneButton_->setTitleFont(ThemeFont::ThemeFont18());
    doneButton_->setTitleColor(Qt::white);
    // An empty action is allowed: the tap then does nothing.
    doneButton_->addTarget(ControlEvent::TouchUpInside, [action](Button*) {
        if (action)
            action();
    });
    kqbutton::addHighlightViewToButton(doneButton_);
    resize(qRound(kqtheme::screenWidth()), qRound(viewHeight()));
}

HealthBottomButtonView* HealthBottomButtonView::withImageAndTitle(const QString& title, std::function<void()> action,
                                                                  QWidget* parent) {
    auto* bar = new HealthBottomButtonView(title, std::move(action), parent);
    const QPixmap add = kqtheme::imageNamed(QStringLiteral("button_add"));
    bar->doneButton_->setImage(add, platform::ControlState::Normal);
    bar->doneButton_->setImage(add, platform::ControlState::Highlighted);
    bar->doneButton_->setImageEdgeInsets(platform::EdgeInsets::make(0, 0, 0, 5));
    bar->doneButton_->setTitleEdgeInsets(platform::EdgeInsets::make(0, 5, 0, 0));
    return bar;
}

// The button gets its geometry only here, so it follows whatever size the screen gives the bar.
void HealthBottomButtonView::resizeEvent(QResizeEvent*) { doneButton_->setGeometry(rect()); }
