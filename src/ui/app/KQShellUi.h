#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The progress indicator, message bar and alerts as the shell uses them.
namespace KQShellUi {
void dismissProgress();
void showError(const QString& text);     // the progress indicator's error state
void showInfo(const QString& text);
void showSuccessMessage(const QString& title, const QString& text);   // the drop-down bar, 2 s
// An alert with a cancel button (when `cancel` is not empty, index 0) and the other buttons; the
// block gets the tapped button's index.
void showAlert(const QString& title, const QString& message, const QString& cancel, const QStringList& others,
               std::function<void(int)> block);
}
