#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

namespace platform {

// The modal progress indicator: a dark rounded card in the middle of the key window with a
// spinner, a progress ring or a success / error / info mark, and a text ("hudText").
// Success, error and info dismiss themselves after a display time that grows with the text
// (at least the minimum dismiss interval).
class ProgressHUD {
public:
    enum class Kind { None, Status, Progress, Success, Error, Info };
    enum class MaskType { None, Clear, Black };   // None lets touches through; Clear and Black block them

    static void show();
    static void show(const QString& status);
    static void showWithStatus(const QString& status) { show(status); }
    static void showProgress(double progress, const QString& status = {});   // 0..1
    static void showSuccess(const QString& text);
    static void showSuccessWithStatus(const QString& text) { showSuccess(text); }
    static void showError(const QString& text);
    static void showErrorWithStatus(const QString& text) { showError(text); }
    static void showInfo(const QString& text);
    static void showInfoWithStatus(const QString& text) { showInfo(text); }
    static void setStatus(const QString& status);
    static void dismiss(std::function<void()> completion = {});
    static void dismissWithDelay(double seconds, std::function<void()> completion = {});

    static bool isVisible();
    static QString currentText();
    static Kind currentKind();
    // Seconds a success / error / info with this text stays up.
    static double displayDurationForString(const QString& text);

    // Look and behaviour (the app sets them once at launch).
    static void setMinimumDismissTimeInterval(double seconds);   // default 1.5
    static double minimumDismissTimeInterval();
    static void setMaximumDismissTimeInterval(double seconds);   // default 5
    static void setDefaultMaskType(MaskType type);
    static MaskType defaultMaskType();
    static void setBackgroundColor(const QColor& color);         // default black at alpha 0.8
    static void setForegroundColor(const QColor& color);         // default white
    static void setFont(const QFont& font);
    // Tests: takes the indicator down at once and restores the default look.
    static void resetForTests();
};

} // namespace platform
