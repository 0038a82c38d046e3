#pragma once
#include <functional>

#include "platform/ui/views/Button.h"

// A custom button that calls its block with itself on touch-up-inside.
class BlockButton : public platform::Button {
    Q_OBJECT
public:
    using ActionBlock = std::function<void(platform::Button* sender)>;
    explicit BlockButton(QWidget* parent = nullptr);

    ActionBlock actionBlock() const { return actionBlock_; }
    void setActionBlock(ActionBlock block) { actionBlock_ = std::move(block); }
    void buttonAction(platform::Button* sender);

private:
    ActionBlock actionBlock_;
};

namespace kqbutton {
// The pressed-state darkening of the house buttons: a clear background image for the normal
// state and black at 10 % alpha for the highlighted state.
void addHighlightViewToButton(platform::Button* button);
// Corner radius 4, a clear 0.5-point border, clipped.
void applyCorner(platform::Button* button);
} // namespace kqbutton
