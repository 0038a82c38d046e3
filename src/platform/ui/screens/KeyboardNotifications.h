#pragma once
#include <QMetaType>
#include <QRectF>

// What the keyboard observer (platform/ui/screens/Keyboard.h) posts as editing begins and ends.
namespace platform {

// The part of the window an on-screen keyboard covers: its height and frame in window coordinates
// (0 and an empty frame at the window's bottom without one), and the seconds its animation takes.
struct KeyboardInfo {
    double height = 0;
    double duration = 0;
    QRectF frameEnd;
};

struct KeyboardWillShow : KeyboardInfo {
    static constexpr const char* kName = "UIKeyboardWillShowNotification";
};
struct KeyboardDidShow : KeyboardInfo {
    static constexpr const char* kName = "UIKeyboardDidShowNotification";
};
struct KeyboardWillHide : KeyboardInfo {
    static constexpr const char* kName = "UIKeyboardWillHideNotification";
};
struct KeyboardDidHide : KeyboardInfo {
    static constexpr const char* kName = "UIKeyboardDidHideNotification";
};

} // namespace platform
