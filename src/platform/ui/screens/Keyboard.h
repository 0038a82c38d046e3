#pragma once
#include <QObject>
#include <QString>

class QWidget;

namespace platform {

inline const QString kKeyboardWillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
inline const QString kKeyboardDidShowNotification = QStringLiteral("UIKeyboardDidShowNotification");
inline const QString kKeyboardWillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
inline const QString kKeyboardDidHideNotification = QStringLiteral("UIKeyboardDidHideNotification");
// User-info keys: "height" and "duration" (doubles, points and seconds), plus the phone's own
// "UIKeyboardFrameEndUserInfoKey" (QRectF in window coordinates) and
// "UIKeyboardAnimationDurationUserInfoKey".

// The simulated on-screen keyboard: when an editable text input (line edit, text edit, plain text
// edit, spin box) gains focus the keyboard "shows" (will-show, then did-show after the animation);
// when focus leaves text inputs it "hides". Notifications go through platform::NotificationCenter.
class KeyboardObserver : public QObject {
    Q_OBJECT
public:
    static constexpr double kHeight = 216.0;
    static constexpr double kDuration = 0.25;

    // Installs the observer on the application once (the window does it when shown).
    static void install();
    static bool isVisible();
    static double height();
    static bool isTextInput(const QWidget* widget);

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
