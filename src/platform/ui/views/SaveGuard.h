#pragma once
// One save per change. A save or submit button is held from the moment its save starts: while held
// it takes no press (a double click, a second tap while the screen waits to close). It lets go when
// the save failed (the user may try again), when the user works another control of the same screen
// (a changed value is a new save), or when its screen shows again after being covered; a closed
// screen takes its button with it.
//
//   platform::SaveGuard::begin(button);                // before the request: disabled and held
//   ... success: platform::SaveGuard::done(button);    // enabled look, still held
//   ... failure: platform::SaveGuard::failed(button);  // enabled and free
class QAbstractButton;

namespace platform {

class SaveGuard {
public:
    // The save starts: the button is disabled and held.
    static void begin(QAbstractButton* button);
    // The save went through: the button looks enabled again but stays held.
    static void done(QAbstractButton* button);
    // The save failed: the button is enabled and takes the next press.
    static void failed(QAbstractButton* button);
    // Holds or lets go without touching the enabled state.
    static void hold(QAbstractButton* button);
    static void release(QAbstractButton* button);
    static bool isHeld(const QAbstractButton* button);
};

} // namespace platform
