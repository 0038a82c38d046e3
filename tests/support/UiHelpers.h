#pragma once
#include "support/TestHelpers.h"
// Helpers for interface tests: find what is shown, tap, type, wait, answer alerts.
#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace platform {
class NavigationController;
class ViewController;
}

namespace test {

// The text a widget shows (buttons, labels, line edits; tab buttons by accessible name).
QString widgetText(const QWidget* w);

// Finds a widget of type T under `root` (root included; every top-level widget when root is null)
// whose objectName or shown text equals `nameOrText`. Visible widgets win over hidden ones.
QWidget* findWidgetImpl(QWidget* root, const QString& nameOrText, const std::function<bool(QWidget*)>& isType);
template <typename T = QWidget>
T* findWidget(QWidget* root, const QString& nameOrText) {
    return static_cast<T*>(findWidgetImpl(root, nameOrText, [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; }));
}
// Same, in the key window.
template <typename T = QWidget>
T* findOnScreen(const QString& nameOrText) {
    return findWidget<T>(nullptr, nameOrText);
}
// Every visible text (labels, buttons) under root, in widget order.
QStringList visibleTexts(QWidget* root);

// A left click in the middle of the widget. Returns false when the widget is missing or hidden.
bool tap(QWidget* w);
// Finds by name or text in the key window and taps it.
bool tap(const QString& nameOrText);
// Focuses the field and types the text as key presses.
void typeText(QLineEdit* field, const QString& text);
// Runs the event loop until `condition` holds or `ms` pass. Returns the last value of condition.
bool waitUntil(const std::function<bool()>& condition, int ms = testsupport::kWaitMs);
// Lets queued events and deferred deletions run.
void processEvents();

// The alert on top: its title, message and button titles.
struct AlertTexts {
    bool shown = false;
    bool actionSheet = false;
    QString title;
    QString message;
    QStringList buttons;
};
AlertTexts currentAlertTexts();
// Taps a button of the alert on top by its title; false when no alert or no such button.
bool tapAlertButton(const QString& title);
// The text of the progress indicator ("" when hidden).
QString hudText();

// Makes a navigation stack with `screen` as its root, puts it in the shared window, shows the
// window and waits until the screen has appeared. Returns the stack.
platform::NavigationController* openInNavigation(platform::ViewController* screen);
// Takes every screen, alert, indicator and message bar down and turns instant animations on.
void resetUi();
// The shared window at the phone size 375 x 667, key and visible.
void showPhoneWindow();

// The font families that draw `text` in `font`, in order, each once (where a glyph falls back).
QStringList familiesDrawing(const QFont& font, const QString& text);

} // namespace test
