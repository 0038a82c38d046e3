#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The progress indicator and alerts as the shell uses them.
namespace KQShellUi {
void dismissProgress();
void showError(const QString& text);     // the progress indicator's error state
void showInfo(const QString& text);
void showSuccessMessage(const QString& title, const QString& text);   // the drop-down message bar
// An alert with buttons in order; the block gets the tapped button's index.
void showAlert(const QString& title, const QString& message, const QStringList& buttons,
               std::function<void(int)> block);

// What was shown last (tests).
QString lastError();
QString lastAlertTitle();
QString lastAlertMessage();
QStringList lastAlertButtons();
int alertCount();
// Taps a button of the alert on display (tests); false when none is shown.
bool tapAlertButton(int index);
void resetForTesting();
}
