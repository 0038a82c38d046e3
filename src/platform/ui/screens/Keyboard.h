#pragma once
#include <QObject>
#include <QString>

class QWidget;

namespace platform {

// The phone's keyboard notifications: when an editable text input (line edit, text edit, plain text
// edit, spin box) gains focus the keyboard "shows" (will-show, then did-show after the animation);
// when focus leaves text inputs it "hides" (KeyboardWillShow ... KeyboardDidHide of
// platform/ui/screens/KeyboardNotifications.h).
// Their "height" and frame are what an on-screen keyboard really covers of the window: the input
// method's keyboard where the system shows one, otherwise nothing (a desktop types on its own
// keyboard, and a screen keeps its layout while editing).
class KeyboardObserver : public QObject {
    Q_OBJECT
public:
    static constexpr double kHeight = 216.0;   // the phone's keyboard, for a simulated one
    static constexpr double kDuration = 0.25;

    // Installs the observer on the application once (the window does it when shown).
    static void install();
    // Editing is under way (a text input has the focus).
    static bool isVisible();
    // The points of the window's bottom an on-screen keyboard covers while editing (0 without one).
    static double height();
    static bool isTextInput(const QWidget* widget);
    // Simulates an on-screen keyboard of that height (tests); a negative height asks the system again.
    static void setSimulatedHeight(double height);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    KeyboardObserver() = default;
    void show(QWidget* input);
    void hide();
};

// Ends editing in a view (the phone's endEditing:): takes the focus from the text input inside it.
void endEditing(QWidget* view);

} // namespace platform
