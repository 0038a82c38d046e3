/*
 * Logs errors, infos and success messages, and keeps the last error and the last alert in one
 * static State that the query functions read back. An alert gets no answer until tapAlertButton
 * runs its stored block. Nothing here locks that state.
 */
#include "shell/app/KQShellUi.h"

#include <QtDebug>

namespace {
struct State {
    QString lastError;
    QString alertTitle, alertMessage;
    QStringList alertButtons;
    std::function<void(int)> alertBlock;
    bool alertShown = false;
    int alertCount = 0;
};
State& state() {
    static State s;
    return s;
}
} // namespace

namespace KQShellUi {

void dismissProgress() {}

void showError(const QString& text) {
    state().lastError = text;
    qInfo().noquote() << "error:" << text;
}

void showInfo(const QString& text) {
    qInfo().noquote() << "info:" << text;
}

void showSuccessMessage(const QString& title, const QString& text) {
    qInfo().noquote() << title << text;
}

void showAlert(const QString& title, const QString& message, const QStringList& buttons, std::function<void(int)> block) {
    // A newer alert overwrites the one on display, whose block is then dropped without being
    // called.
    State& s = state();
    s.alertTitle = title;
    s.alertMessage = message;
    s.alertButtons = buttons;
    s.alertBlock = std::move(block);
    s.alertShown = true;
    ++s.alertCount;
}

QString lastError() { return state().lastError; }
QString lastAlertTitle() { return state().alertTitle; }
QString lastAlertMessage() { return state().alertMessage; }
QStringList lastAlertButtons() { return state().alertButtons; }
int alertCount() { return state().alertCount; }

bool tapAlertButton(int index) {
    State& s = state();
    if (!s.alertShown || index < 0 || index >= s.alertButtons.size())
        return false;
    // The alert is closed and its block moved out before the call, since the block may itself call
    // showAlert; clearing afterwards would wipe the new alert.
    s.alertShown = false;
    auto block = std::move(s.alertBlock);
    s.alertBlock = nullptr;
    if (block)
        block(index);
    return true;
}

void resetForTesting() {
    state() = State{};
}

} // namespace KQShellUi
