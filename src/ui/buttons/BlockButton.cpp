/*
 * Connects a button's touch-up-inside to one replaceable block, and gives buttons the shared
 * pressed overlay and corner style.
 */
#include "ui/buttons/BlockButton.h"

#include "ui/theme/KQTheme.h"
#include "ui/util/KQViewHelpers.h"

BlockButton::BlockButton(QWidget* parent) : platform::Button(platform::Button::ButtonType::Custom, parent) {
    // The handler looks at actionBlock_ only when tapped, so a block set or replaced later works
    // without registering again.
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
    KQUtils::addHighlightViewToButton(button, kqtheme::pressedOverlay());
}

void applyCorner(platform::Button* button) {
    KQUtils::applyCornerAndBorderToView(button, QColor(0, 0, 0, 0), 4.0f, 0.5);
}

} // namespace kqbutton
