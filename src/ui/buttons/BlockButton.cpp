#include "ui/buttons/BlockButton.h"

#include "ui/theme/KQTheme.h"

BlockButton::BlockButton(QWidget* parent) : platform::Button(platform::Button::ButtonType::Custom, parent) {
    addTarget(platform::ControlEvent::TouchUpInside, [this](platform::Button* b) { buttonAction(b); });
}

void BlockButton::buttonAction(platform::Button* sender) {
    if (actionBlock_) {
        auto block = actionBlock_;   // the block may replace itself or release the button's owner
        block(sender);
    }
}

namespace kqbutton {

void addHighlightViewToButton(platform::Button* button) {
    if (!button)
        return;
    button->setBackgroundImage(kqtheme::imageWithColor(QColor(0, 0, 0, 0)), platform::ControlState::Normal);
    button->setBackgroundImage(kqtheme::imageWithColor(kqtheme::pressedOverlay()), platform::ControlState::Highlighted);
}

void applyCorner(platform::Button* button) {
    if (!button)
        return;
    button->setCornerRadius(4);
    button->setBorderWidth(0.5);
    button->setBorderColor(QColor(0, 0, 0, 0));
}

} // namespace kqbutton
