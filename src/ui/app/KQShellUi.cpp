/*
 * Forwards the shell's messages to the platform's progress indicator, message bar and alert, so
 * callers need not include those classes. It keeps no state, and an alert's block is moved on to
 * the alert controller rather than held here.
 */
#include "ui/app/KQShellUi.h"

#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/ProgressHUD.h"

namespace KQShellUi {

void dismissProgress() {
    platform::ProgressHUD::dismiss();
}

void showError(const QString& text) {
    platform::ProgressHUD::showError(text);
}

void showInfo(const QString& text) {
    platform::ProgressHUD::showInfo(text);
}

void showSuccessMessage(const QString& title, const QString& text) {
    platform::MessageBar::showMessage(title, text, platform::MessageBar::Type::Success, 2.0);
}

void showAlert(const QString& title, const QString& message, const QString& cancel, const QStringList& others,
               std::function<void(int)> block) {
    platform::AlertController::showAlert(title, message, cancel, others, std::move(block));
}

} // namespace KQShellUi
